// Whole frames with scenery through the real primitives at every detail
// level: random road windows with every code under the sanitizers and with
// guard bytes around the render buffer, and golden frames of a showcase of
// every scenery code in buffer modes 3 and 4 (pictures in the build tree).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "bufmode.h"
#include "flat_levels.h"
#include "frame.h"
#include "race_calls.h"
#include "race_link.h"
#include "race_setup.h"
#include "render_world.h"
#include "scanline.h"

using rtest::RenderWorld;

namespace {

// Builds synthetic road windows in tabpt, draws them with the display function of each detail
// level and checks the outcome by guard bytes, checksums or the state of a car. A test sets up a
// RenderWorld for one mode and level, fills the window, sets globals such as VarCycles, then calls
// RenderAt with that same level and the ring index the window was built with. Levels 2 and 3 share
// DisplayTheRoad, so just the level given to Setup tells them apart. The fixture lends
// TraceRandMap a fixed table for the length of a test.
void RenderAt(int level, i16 n, i32 height, i32 lateral, i32 pitch) {
  // The sky follows the horizon, which the frame keeps within its range.
  Horizon = {-700000, 20, 40000, 0};
  switch (level) {
    case 0:
      FLATLEVEL1DisplayTheRoad(OffscreenBits, n, tabpt, 0, height, 1, lateral, pitch);
      break;
    case 1:
      FLATLEVEL2DisplayTheRoad(OffscreenBits, n, tabpt, 0, height, 1, lateral, pitch);
      break;
    default:
      DisplayTheRoad(OffscreenBits, n, tabpt, 0, height, 1, lateral, pitch);
      break;
  }
}

class SceneryFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRaceCalls();
    // A fixed pattern from -5500 to 5499, so golden frames do not depend on chance: row 1, column
    // 2 gives 37 + 3862 - 5500 = -1601.
    for (int r = 0; r < kTraceRows; r++)
      for (int c = 0; c < 10; c++) marks[r][c] = i16(((r * 37 + c * 1931) % 11000) - 5500);
    savedMarks = TraceRandMap;
    TraceRandMap = marks;
    TraceIndx = 0;
    FirstTmExt = 0;
  }
  void TearDown() override {
    // The table is a member of the fixture, so the global pointer must be put back before the
    // fixture is destroyed or it would dangle.
    TraceRandMap = savedMarks;
    ResetRaceCalls();
  }
  i16 marks[kTraceRows][10];
  i16 (*savedMarks)[10] = nullptr;
};

// Every code a pass tests, for surfaces and objects alike.
std::vector<i16> AllCodes() {
  std::vector<i16> codes;
  for (i16 c = 0; c <= 90; c++) codes.push_back(c);
  return codes;
}

// A window with its nearest point at depth z0: a bend of `bend` per point,
// a hill of `slope` per point, codes and markings from the callbacks.
template <typename Codes>
void BuildWindow(i16 n, i32 z0, i32 bend, i32 slope, Codes codes) {
  // The caller must set Nbr_Points first: it fixes how many points are written, Nbr_Points + 1,
  // starting in the slot after n.
  const int last = Nbr_Points;
  i16 i = RingNext(n);
  i32 x = 0, y = 0, dx = 0, dy = 0;
  for (int c = 0; c <= last; c++, i = RingNext(i)) {
    RoadPoint &p = tabpt[i];
    // Slots are reused from window to window; zeroing them first means that fields the callback
    // leaves alone are 0.
    p = RoadPoint{};
    p.x = x;
    p.y = y;
    p.z = z0 + 2500 * c;
    p.variant = u16(1 + c % 7);
    p.step = u16(c);
    // Called once the position is filled in, so the callback may overwrite it, as the wild windows
    // do; the running x and y are not affected.
    codes(c, &p);
    // The step itself grows, so the offset is quadratic: a bend of 90 puts the points at x = 0,
    // 90, 270, 540.
    dx += bend;
    dy += slope;
    x += dx;
    y += dy;
  }
}

TEST_F(SceneryFrames, RandomWindowsStayInsideTheBuffer) {
  const unsigned seed = 911;
  std::printf("seed %u\n", seed);
  std::mt19937 rng(seed);
  // Both ends are included. All draws share one generator, so adding or moving a draw changes the
  // windows that follow it.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::vector<i16> codes = AllCodes();
  const u16 markings[] = {0, 2, 3, 4, 5, 11, 1000};
  for (int mode : {1, 3, 4}) {
    for (int level = 0; level < 4; level++) {
      RenderWorld world;
      world.Setup(mode, level);
      for (int iter = 0; iter < 40; iter++) {
        const i16 sizes[] = {16, 20, 31};
        Nbr_Points = sizes[pick(0, 2)];
        // Drawn after Nbr_Points, which is its upper bound, so that windows begin at varying
        // places in the ring.
        const i16 n = i16(pick(0, Nbr_Points));
        // True for iterations 4, 9, 14 and so on, 8 of the 40.
        const bool wild = iter % 5 == 4;
        const int segmentCodes = pick(0, 3);
        // Points lie 2500 apart, so a start at -4000 leaves the first two at negative depths,
        // -4000 and -1500, and the third at 1000.
        BuildWindow(n, pick(-4000, 2600), pick(-400, 400), pick(-60, 60), [&](int, RoadPoint *p) {
          p->surface = codes[size_t(pick(0, int(codes.size()) - 1))];
          p->object = codes[size_t(pick(0, int(codes.size()) - 1))];
          // In about a quarter of the windows each point has the same code for surface and object.
          if (segmentCodes == 0) p->object = p->surface;
          p->marking = markings[pick(0, 6)];
          p->halfWidth = i16(wild ? pick(-32768, 32767) : pick(0, 4000));
          if (wild) {
            p->x = pick(-4000000, 4000000);
            p->y = pick(-400000, 400000);
            p->z = pick(-200000, 1000000);
          }
        });
        TraceIndx = pick(0, 99);
        VarCycles = pick(-1000000, 1000000);
        Playing_Mode = pick(1, 5);
        RoadPoint before[ROAD_WINDOW_SLOTS];
        // Taken after the window is built and compared below, to show that drawing leaves the
        // positions as they were; the other fields are not compared.
        std::copy(tabpt, tabpt + ROAD_WINDOW_SLOTS, before);
        RenderAt(level, n, pick(-2000, 2000), pick(-3000, 3000), pick(-30000, 30000));
        std::string why;
        ASSERT_TRUE(world.Intact(&why)) << why << " mode " << mode << " level " << level << " iter " << iter;
        for (int i = 0; i <= Nbr_Points; i++) {
          ASSERT_EQ(tabpt[i].x, before[i].x) << i;
          ASSERT_EQ(tabpt[i].y, before[i].y) << i;
          ASSERT_EQ(tabpt[i].z, before[i].z) << i;
        }
      }
    }
  }
  Nbr_Points = 16;
  Playing_Mode = 1;
}

// ---- Showcase ---------------------------------------------------------------

const i16 kShowSurfaces[] = {4,  5,  7,  8,  9,  9,  10, 9,  11, 12, 13, 15, 16, 17, 18, 19,
                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 35, 36, 37, 38, 39, 40,
                             41, 42, 43, 44, 45, 60, 61, 65, 66, 67, 68, 72, 73, 75, 76, 77,
                             78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88};
const i16 kShowObjects[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18,
                            19, 20, 21, 22, 23, 24, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37,
                            38, 39, 40, 41, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57,
                            58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 72, 73, 75, 76, 77, 78,
                            79, 80, 81, 82, 83, 84, 85, 86, 87, 88};
// Windows advance by 15 codes, so five of them cover 75 items, enough for the 74 objects; the 59
// surfaces come round again. A longer list may need another window and its golden entries.
const int kShowWindows = 5;

// Showcase window w: 15 segments, each with its pair of codes.
void ShowcaseWindow(int w) {
  Nbr_Points = 16;
  const int ns = int(sizeof kShowSurfaces / sizeof *kShowSurfaces);
  const int no = int(sizeof kShowObjects / sizeof *kShowObjects);
  BuildWindow(16, 300, w % 2 ? 90 : -70, w == 2 ? -25 : 8, [&](int c, RoadPoint *p) {
    // A window has 17 points, so its last two carry the pairs that open the next one: item 15 is
    // point 15 of window 0 and point 0 of window 1.
    const int item = w * 15 + c;
    p->surface = kShowSurfaces[item % ns];
    p->object = kShowObjects[item % no];
    // Point 1 gets 1000, multiples of four get 11 and the others 3 to 5: point 2 gives 5, point 3
    // gives 3, point 7 gives 4.
    p->marking = u16(c == 1 ? 1000 : c % 4 == 0 ? 11 : 3 + c % 3);
    p->halfWidth = i16(c % 3 == 0 ? 1500 : 0);
  });
}

// Frames recorded after looking at the pictures; KX_RECORD_GOLDEN=1 prints
// the table anew.
const std::map<std::string, u32> kGolden = {
    {"m3l0w0", 0x54126464u},
    {"m3l0w1", 0xCA8EA213u},
    {"m3l0w2", 0x8439C828u},
    {"m3l0w3", 0x76DC683Au},
    {"m3l0w4", 0x6318F322u},
    {"m3l1w0", 0x6B88DA89u},
    {"m3l1w1", 0xCD62CF79u},
    {"m3l1w2", 0x09213BB9u},
    {"m3l1w3", 0xE317DEB8u},
    {"m3l1w4", 0x83E7F573u},
    {"m3l2w0", 0xB2440220u},
    {"m3l2w1", 0x09F5CEAAu},
    {"m3l2w2", 0xCD9F6A39u},
    {"m3l2w3", 0x7F8EDE1Eu},
    {"m3l2w4", 0xDE6FCFEBu},
    {"m3l3w0", 0x08F423DAu},
    {"m3l3w1", 0xE49DF4C3u},
    {"m3l3w2", 0xFE52FB46u},
    {"m3l3w3", 0xFE2F26EFu},
    {"m3l3w4", 0x4C758CFEu},
    {"m4l0w0", 0xCA704DB1u},
    {"m4l0w1", 0x78F26635u},
    {"m4l0w2", 0x7C0A95D9u},
    {"m4l0w3", 0xABD23CF2u},
    {"m4l0w4", 0x2F31BABFu},
    {"m4l1w0", 0xFA174FA4u},
    {"m4l1w1", 0xDB8F1A39u},
    {"m4l1w2", 0xBC5E52B6u},
    {"m4l1w3", 0x86B08B05u},
    {"m4l1w4", 0xB9E62BACu},
    {"m4l2w0", 0x8F82C610u},
    {"m4l2w1", 0x4E6A1D83u},
    {"m4l2w2", 0xEDB83C00u},
    {"m4l2w3", 0x1E6BD8D2u},
    {"m4l2w4", 0xF8A93734u},
    {"m4l3w0", 0x87E06F9Bu},
    {"m4l3w1", 0xFFB09345u},
    {"m4l3w2", 0xA8F21031u},
    {"m4l3w3", 0xD262BF8Fu},
    {"m4l3w4", 0x45A42DFAu},
};

TEST_F(SceneryFrames, ShowcaseGoldenFrames) {
  // Any value, even an empty one, turns comparing off; the guard bytes are still checked.
  const bool record = std::getenv("KX_RECORD_GOLDEN") != nullptr;
  const std::string dir = rtest::OutputDir();
  std::string cmd = "mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::printf("cannot create %s\n", dir.c_str());
  Playing_Mode = 1;
  int compared = 0;
  for (int mode : {3, 4}) {
    for (int level = 0; level < 4; level++) {
      RenderWorld world;
      world.Setup(mode, level);
      for (int w = 0; w < kShowWindows; w++) {
        ShowcaseWindow(w);
        VarCycles = 0;
        TraceIndx = 7;
        // The world is shared by the five windows of a level, so the previous picture has to go
        // before the next is drawn.
        world.Clear(0);
        RenderAt(level, 16, 0, 0, 0);
        std::string why;
        ASSERT_TRUE(world.Intact(&why)) << why;
        const std::string key = "m" + std::to_string(mode) + "l" + std::to_string(level) + "w" + std::to_string(w);
        // Written before the checksum is compared, so that a mismatch has a picture to look at.
        world.DumpPng(dir + "/showcase_" + key + ".png");
        const u32 crc = world.RoadAreaCrc();
        if (record) {
          std::printf("    {\"%s\", 0x%08Xu},\n", key.c_str(), unsigned(crc));
          continue;
        }
        auto it = kGolden.find(key);
        // A missing key ends the test, while a differing checksum lets the loop go on, so one run
        // can list several changed frames.
        ASSERT_NE(it, kGolden.end()) << key;
        EXPECT_EQ(crc, it->second) << key << ": see " << dir << "/showcase_" << key << ".png";
        compared++;
      }
    }
  }
  // Recording skips the comparison and leaves the count at 0; otherwise 2 modes, 4 levels and 5
  // windows must give 40.
  if (!record) {
    EXPECT_EQ(compared, 2 * 4 * kShowWindows);
  }
}

// Levels differ in what they draw: the flat ones draw fewer items.
TEST_F(SceneryFrames, LevelsDrawTheSameRoadWithLessScenery) {
  u32 crc[4];
  for (int level = 0; level < 4; level++) {
    RenderWorld world;
    world.Setup(3, level);
    ShowcaseWindow(1);
    VarCycles = 0;
    world.Clear(0);
    RenderAt(level, 16, 0, 0, 0);
    crc[level] = world.RoadAreaCrc();
    // Drawing the same window again gives the same picture.
    ShowcaseWindow(1);
    VarCycles = 0;
    world.Clear(0);
    RenderAt(level, 16, 0, 0, 0);
    EXPECT_EQ(world.RoadAreaCrc(), crc[level]) << level;
  }
  for (int a = 0; a < 4; a++)
    for (int b = a + 1; b < 4; b++) EXPECT_NE(crc[a], crc[b]) << a << " " << b;
}

// An off-road computer car is pushed back once a frame at every level.
TEST_F(SceneryFrames, OffRoadCarPushedBackOncePerFrame) {
  for (int level = 0; level < 4; level++) {
    RenderWorld world;
    world.Setup(3, level);
    for (i16 points : {16, 31}) {
      Nbr_Points = points;
      BuildWindow(points, 300, 0, 0, [](int, RoadPoint *) {});
      for (int c = 0; c < BNR_FORMUL; c++) TabOrder[c] = u16(c);
      // Point 4 lies at 300 + 10000 = 10300, so the car at 10310 is just past it; x = 9000 is far
      // to one side of a road that runs along x = 0.
      tabf1[2].z = 300 + 2500 * 4 + 10;  // on the fifth segment
      tabf1[2].x = 9000;
      tabf1[2].lateralSpeed = 0;
      tabf1[2].speed = 5000;
      tabf1[2].laneStep = 2;
      MultForTime = 3;
      RenderAt(level, points, 0, 0, 0);
      // The push is towards the road, hence negative for a positive x. These values hold for a
      // single push with MultForTime at 3.
      EXPECT_EQ(tabf1[2].lateralSpeed, -30) << level << " " << points;
      EXPECT_EQ(tabf1[2].speed, 5000 - 48) << level << " " << points;
      EXPECT_EQ(tabf1[2].laneStep, 0);
      tabf1[2].z = -100000;
    }
  }
  MultForTime = 1;
  Nbr_Points = 16;
}

}  // namespace
