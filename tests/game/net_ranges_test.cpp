// Every car state the game makes passes the checks of the player who
// receives it: whole races of the headless harness on the generated circuits,
// at the network race's four ticks a frame, driven on the road, along its
// edge, far out on the grass on either side and not at all; after each frame
// the player's message 1 is made as a network race makes it and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cars.h"
#include "data_files.h"
#include "net_format.h"
#include "net_transport.h"
#include "network.h"
#include "race_harness.h"
#include "race_hooks.h"
#include "race_setup.h"
#include "road_window.h"

using namespace netfmt;
using raceharness::Driver;
using raceharness::Options;

namespace {

class NetRanges : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char *data = getenv("KX_WIN_DATA");
    if (!data) data = getenv("KX_DATA_DIR");
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(raceharness::Startup(data)) << data;
  }
  static void TearDownTestSuite() { raceharness::Shutdown(); }
};

struct Drive {
  int circuit;
  int mode;
  Driver driver;
  int lane;  // the autopilot's aim beside the road centre
};

TEST_F(NetRanges, EveryStateARaceMakesPassesTheChecks) {
  MemNetHub hub;
  MemNetTransport server(hub, "BOSS"), me(hub, "ALPHA");
  ASSERT_EQ(1, server.Init(4, 0));
  ASSERT_EQ(1, me.Init(4, 0));
  ASSERT_NE(KXNET_FAILED, server.Connect(KXNET_CREATE, "Boss", 0));
  ASSERT_EQ(1u, me.Connect(KXNET_JOIN, "Me", 0));
  KXNetSetTransport(&me);

  const Drive drives[] = {
      {0, PLAY_CHAMPIONSHIP, Driver::Autopilot, 0},     {1, PLAY_CHAMPIONSHIP, Driver::Autopilot, -20000},
      {1, PLAY_PRACTICE, Driver::Autopilot, 60000},     {3, PLAY_CHAMPIONSHIP, Driver::Autopilot, 5500},
      {6, PLAY_PRACTICE, Driver::Autopilot, -200000},   {9, PLAY_CHAMPIONSHIP, Driver::Idle, 0},
      {14, PLAY_CHAMPIONSHIP, Driver::Autopilot, 9000}, {12, PLAY_PRACTICE, Driver::Autopilot, 0},
  };
  for (const Drive &d : drives) {
    Options o;
    o.circuit = d.circuit;
    o.mode = d.mode;
    o.driver = d.driver;
    o.lane = d.lane;
    o.ticks = 4;
    o.practiceLaps = 3;
    raceharness::StartRace(o);
    F1_NetStatus = NET_JOINED;
    i32 minX = 0, maxX = 0, minZ = rltvZ, maxZ = rltvZ, maxV = 0;
    int frames = 0, refused = 0;
    for (; frames < 6000; ++frames) {
      bool running = raceharness::Frame(o, nullptr);
      F1_SendToServerMyF1(1);
      Frame f;
      i32 size = server.Receive(f.bytes, kShort);
      ASSERT_EQ(kShort, size);
      if (!F1_NetMessageValid(f, size, kShort)) {
        CarMessage m = GetCarMessage(f);
        if (++refused <= 3)
          ADD_FAILURE() << "circuit " << d.circuit << " lane " << d.lane << " frame " << frames << ": x "
                        << m.state.x << " track " << m.state.trackPos << " of " << F1_CircuitLength()
                        << " speed " << m.state.speed << " revs " << m.state.revs << " bump "
                        << m.bumpSpeed << "/" << int(m.bumpedCar);
      }
      minX = std::min(minX, MyX);
      maxX = std::max(maxX, MyX);
      minZ = std::min(minZ, rltvZ);
      maxZ = std::max(maxZ, rltvZ);
      maxV = std::max(maxV, vt);
      if (!running || (d.mode == PLAY_PRACTICE && MyNBRTours >= o.practiceLaps)) break;
    }
    std::printf("circuit %d mode %d lane %d: %d frames, laps %d, MyX %d to %d, track %d to %d of %d, top %d\n",
                d.circuit, d.mode, d.lane, frames, int(MyNBRTours), int(minX), int(maxX), int(minZ),
                int(maxZ), int(F1_CircuitLength()), int(maxV));
    EXPECT_EQ(0, refused) << "circuit " << d.circuit << " lane " << d.lane;
    F1_NetStatus = NET_NOTCONNECTED;
  }
  KXNetSetTransport(nullptr);
}

}  // namespace
