// Whole races in the headless harness on the generated circuits: the arcade
// race's two ends, a championship race that all ten cars finish, practice
// without opponents, a jump over the crest and the demonstration replay; and
// every car state those races make passes the network's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cars.h"
#include "data_files.h"
#include "net_format.h"
#include "net_transport.h"
#include "network.h"
#include "race_harness.h"
#include "kx_arena.h"
#include "race_hooks.h"
#include "race_setup.h"
#include "road_window.h"

namespace {

using raceharness::Driver;
using raceharness::Options;
using raceharness::Result;

class Harness : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char *data = getenv("KX_WIN_DATA");
    if (!data) data = getenv("KX_DATA_DIR");
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(raceharness::Startup(data)) << data;
  }
  static void TearDownTestSuite() { raceharness::Shutdown(); }
};

// Circuit 3 holds the crest.
const int kCrestCircuit = 3;

TEST_F(Harness, ArcadeRaceEndsInTimeOut) {
  Options o;
  o.mode = PLAY_ARCADE;
  o.circuit = 5;
  o.driver = Driver::Idle;
  Result r = raceharness::Run(o, nullptr);
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(3, r.endScreen);
  EXPECT_EQ(1, r.defeatScreens);
  EXPECT_EQ(0, r.winScreens);
  EXPECT_LT(r.lapsDone, 1);
}

TEST_F(Harness, ArcadeRaceEndsAtTheFinishWithExtensions) {
  Options o;
  o.mode = PLAY_ARCADE;
  o.circuit = 4;
  Result r = raceharness::Run(o, nullptr);
  EXPECT_TRUE(r.ended);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(3, r.lapsDone);
  EXPECT_GE(r.timeBonusMessages, 3);
  EXPECT_EQ(1, r.winScreens + r.defeatScreens);
}

TEST_F(Harness, ChampionshipRaceAllCarsFinishAndPlacesFollowDistances) {
  Options o;
  o.mode = PLAY_CHAMPIONSHIP;
  o.circuit = 1;
  o.speedLimit = 3000;  // the player finishes behind the field
  Result r = raceharness::Run(o, nullptr);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(1, r.classifications);
  EXPECT_EQ(3, r.lapsDone);
  for (int laps : r.carLaps) EXPECT_GE(laps, 3);
  // The classification order is by distance, largest first.
  SetOtherF1Position();
  for (int i = 0; i + 1 < BNR_FORMUL; ++i)
    EXPECT_GE(tabf1[TabPositions[i]].distance, tabf1[TabPositions[i + 1]].distance);
  // Slowed down, the player is last: every car is farther, the place is 10.
  for (int c = 0; c < BNR_FORMUL; ++c) EXPECT_GT(tabf1[c].distance, MyDistanceFromStart) << c;
  EXPECT_EQ(0, GetPosition());
  EXPECT_EQ(3, r.endScreen);
}

TEST_F(Harness, PracticeHasNoOpponents) {
  Options o;
  o.mode = PLAY_PRACTICE;
  o.circuit = 6;
  o.practiceLaps = 1;
  std::string trace;
  Result r = raceharness::Run(o, &trace);
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(1, r.lapsDone);
  for (int laps : r.carLaps) EXPECT_EQ(-1, laps);
  // The opponents never move: every frame shows the grid's distances.
  std::string first = trace.substr(trace.find('|'), trace.find('\n') - trace.find('|'));
  std::string last = trace.substr(trace.rfind('|', trace.size() - 2));
  last.pop_back();
  EXPECT_EQ(first, last);
}

TEST_F(Harness, TheCarJumpsOverTheCrest) {
  Options o;
  o.mode = PLAY_PRACTICE;
  o.circuit = kCrestCircuit;
  o.practiceLaps = 1;
  Result r = raceharness::Run(o, nullptr);
  EXPECT_GE(r.jumps, 1);
}

TEST_F(Harness, OpponentsFinishLapsOnEveryCircuit) {
  for (int circuit = 0; circuit < 15; ++circuit) {
    Options o;
    o.mode = PLAY_CHAMPIONSHIP;
    o.circuit = circuit;
    o.speedLimit = 2600;
    Result r = raceharness::Run(o, nullptr);
    ASSERT_TRUE(r.ended) << circuit;
    EXPECT_GE(*std::min_element(r.carLaps.begin(), r.carLaps.end()), 1) << circuit;
  }
}

TEST_F(Harness, TheDemonstrationReplaysIdenticallyTwice) {
  static const int kCircuits[3] = {4, 9, 11};
  for (int d = 0; d < 3; ++d) {
    if (MyAutoPlay) KX_Release(MyAutoPlay);
    MyAutoPlay = LoadDATA_Alloc_Ptr_AutoPlay("Auto", 128 + d);
    ASSERT_NE(nullptr, MyAutoPlay);
    Options o;
    o.mode = PLAY_DEMO;
    o.circuit = kCircuits[d];
    o.driver = Driver::Demo;
    std::string a, b;
    Result ra = raceharness::Run(o, &a);
    Result rb = raceharness::Run(o, &b);
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    size_t line = a.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    EXPECT_EQ(a.size(), at) << "demonstration " << d + 1 << " differs at\n"
                            << a.substr(line, 200) << "\n" << b.substr(line, 200);
    // The recorded drive stays on the road for its 800 frames.
    EXPECT_EQ(801, ra.frames) << d;
    EXPECT_EQ(0, ra.barrierHits) << d;
    EXPECT_EQ(1, ra.titleScreens);
    EXPECT_EQ(ra.frames, rb.frames);
  }
}

// Every car state the game makes passes the checks of the player who
// receives it: races at the network race's four ticks a frame, driven on the
// road, along its edge, far out on the grass on either side and not at all;
// after each frame the player's message 1 is made as a network race makes it
// and checked.
struct Drive {
  int circuit;
  int mode;
  Driver driver;
  int lane;  // the autopilot's aim beside the road centre
};

TEST_F(Harness, EveryStateARaceMakesPassesTheNetworkChecks) {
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
      netfmt::Frame f;
      i32 size = server.Receive(f.bytes, netfmt::kShort);
      ASSERT_EQ(netfmt::kShort, size);
      if (!F1_NetMessageValid(f, size, netfmt::kShort)) {
        netfmt::CarMessage m = netfmt::GetCarMessage(f);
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
