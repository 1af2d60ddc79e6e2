// Which primitives the scenery passes call, in which order, with which
// colours and pages, per code, detail level and parity of the near index,
// checked against the recording stand-in of the primitive layer; and the
// geometry of the items where a level or a threshold changes it.
#include <gtest/gtest.h>
#include <string>
#include "bufmode.h"
#include "flat_levels.h"
#include "frame.h"
#include "frame_ring.h"
#include "race_link.h"
#include "race_setup.h"
#include "scanline.h"
#include "scenery_passes.h"
#include "scenery_recorder.h"

namespace {

const std::string R17 = "17,17,17,17,17,17,17,17";

struct Segment {
  int level;
  i16 surface, object, nearIndex;
  i16 hw = 0;
  i32 playingMode = 2, cycles = 0;
  i16 firstTmExt = 0;
};

class SceneryCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    srec::calls.clear();
    TraceRandMap = nullptr;
    LOWFLAT = 0;
  }
  // Draws one segment as the frame does (trees, then pass I with II and III)
  // and returns the calls.
  std::string Run(const Segment &s) {
    simplifie = i16(s.level);
    FLATMODE = s.level < 2 ? 1 : 0;
    Playing_Mode = s.playingMode;
    VarCycles = s.cycles;
    FirstTmExt = s.firstTmExt;
    const i16 n = s.nearIndex, f = i16(n + 1);
    for (RoadPoint &p : road) p = RoadPoint{};
    road[n].z = 10000;
    road[n].surface = s.surface;
    road[n].object = s.object;
    road[n].halfWidth = s.hw;
    road[f].z = 12500;
    road[f].halfWidth = s.hw;
    roadPoints[0] = road[n];
    roadPoints[1] = road[f];
    k = Indx = n;
    PrvIndx = f;
    TabRgn[n] = 200;
    BottomMax = 200;
    srec::calls.clear();
    ContinuOtherDisplayFirst(nullptr, n, f, road);
    if (s.level == 0)
      FLATLEVEL1ContinuOtherDisplay(nullptr, n, f, road);
    else if (s.level == 1)
      FLATLEVEL2ContinuOtherDisplay(nullptr, n, f, road);
    else
      ContinuOtherDisplay(nullptr, n, f, road);
    return srec::Texts();
  }
  RoadPoint road[ROAD_WINDOW_SLOTS];
};

std::string Times(const std::string &call, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += (i ? "; " : "") + call;
  return s;
}

struct Row {
  Segment seg;
  std::string expect;
};

TEST_F(SceneryCalls, CallsPerCodeLevelAndParity) {
  const std::string lamps = "Bloc 4; Band45N 4; Bloc 4; Band45 4";
  const std::string canopyFront = "Poly 22; Poly 21; Poly 22; Poly 21; " + Times("Line 28", 18) +
                                  "; Bloc 28; Bloc 28; Bloc 28";
  const Row rows[] = {
      // Trees and hillsides: two trees at the flat levels, six at the full ones.
      {{0, 0, 15, 4}, "Tree3 8; Tree1 7"},
      {{1, 0, 15, 4}, "Tree3 8; Tree1 7"},
      {{3, 0, 15, 4}, "Tree3 8; Tree1 7; Tree1 7; Tree1 8; Tree1 7; Tree1 7"},
      {{2, 0, 18, 4}, "Tree3 8; Tree3 7; Tree2 6; Tree2 6; Tree2 6"},
      {{2, 0, 25, 4}, ""},
      {{0, 0, 30, 4}, "Poly 68"},
      {{3, 0, 35, 5}, "Poly 69"},
      // Pass I, group A: posts 113 and 98 on code 3, a beam on code 4.
      {{3, 0, 3, 5}, "Line 98; Line 98; Bloc 113; Bloc 98; SubdvTransp 11; SubdvTransp 11"},
      {{2, 0, 2, 5}, "Line 98; Line 98; SubdvTransp 11; SubdvTransp 11"},
      {{3, 0, 4, 4}, "Line 98; Line 98; Bloc 113; Bloc 113; Bloc 113; SubdvTransp 11; SubdvTransp 11"},
      {{1, 0, 5, 4}, "Line 98; Line 98; Bloc 113; Bloc 113; Poly 11; Poly 11"},
      // Group H: barriers 12 odd at level 1, 11 odd at level 0.
      {{1, 0, 45, 5}, "Line 98; Line 98; Poly 12; Poly 12"},
      {{0, 0, 45, 5}, "Line 98; Line 98; Poly 11; Poly 11"},
      {{3, 0, 49, 5}, "Line 98; Line 98; Bloc 113; Bloc 113; Bloc 113; SubdvTransp 11; SubdvTransp 11"},
      // Group B: the building primitives pick their pages, flat below level 2.
      {{3, 36, 0, 4}, "Square 4; Square 5; Mat2 6/7"},
      {{1, 36, 0, 4}, "DrawBloc 14; DrawBloc 14; FlatPoly 12"},
      {{0, 36, 0, 4}, ""},
      {{2, 42, 0, 4}, "Square 1; Square 1; Mat2 2/2"},
      {{3, 43, 0, 4}, "Mat2 1/2; Mat2 1/2"},
      {{1, 43, 0, 4}, "FlatPoly 14; FlatPoly 13"},
      // Surface 40 with object 40: the building, then the banner bridge.
      {{3, 40, 40, 4}, "Square 6; Square 7; Mat2 4/5; Bloc 16; Poly 186; Poly 186"},
      // Mounds at the full level only.
      {{3, 0, 36, 4}, "Poly 68"},
      {{1, 0, 36, 4}, ""},
      {{0, 0, 8, 5}, ""},
      {{2, 0, 11, 5}, "Poly 69"},
      // Banner, fences, lamps and marker posts.
      {{0, 0, 6, 4}, "Bloc 27; Band45N 27; Band45 27"},
      {{3, 12, 0, 4}, "Repeated 14,17,8,16,14,17,8,16; Repeated 14,8,14,16,8,17,8,16"},
      {{1, 0, 12, 4}, "Poly 11; Poly 11"},
      {{0, 12, 12, 5}, "Poly 11; Poly 11"},
      {{3, 17, 13, 4},
       "Repeated 14,16,8,16,14,17,14,16; Repeated 14,16,8,16,8,17,8,16; " + lamps +
           "; Bloc 11; Bloc 20; Bloc 11; Bloc 20"},
      {{0, 17, 13, 5}, "Poly 11; Poly 11; " + lamps + "; Bloc 11; Bloc 20; Bloc 11; Bloc 20"},
      {{2, 0, 1, 4}, lamps},
      {{1, 0, 1, 4}, lamps},
      {{0, 0, 1, 4}, ""},
      // Sign gantry: the left sign needs a far half-width above 1000 on code 16.
      {{3, 16, 0, 4, 1000}, "Bloc 27; Bloc 27; Bloc 27; Bloc 4; Band45 11; Band45N 11"},
      {{3, 16, 0, 4, 1001},
       "Bloc 27; Bloc 27; Bloc 27; Bloc 4; Band45 11; Band45N 11; Bloc 4; Band45 11; Band45N 11"},
      {{0, 15, 0, 4, 0}, "Bloc 27; Bloc 27; Bloc 27; Bloc 4; Band45N 11; Band45 11"},
      // Canopy: roof 21 odd at the full level and level 0, 22 at level 1.
      {{3, 60, 0, 5}, "Poly 21; Poly 11; Poly 69; Bloc 27"},
      {{1, 60, 0, 5}, "Poly 22; Poly 12; Poly 69; Bloc 27"},
      {{0, 60, 0, 5}, "Poly 21; Poly 11; Poly 69; Bloc 27"},
      {{3, 60, 0, 4}, "Poly 22; Poly 12; Poly 68; Bloc 27"},
      // Sprite rows and low fences.
      {{3, 18, 0, 4}, "Sprite 10; Sprite 12; Sprite 20; Sprite 20; Sprite 13; Sprite 12"},
      {{3, 19, 0, 4}, "Sprite 13; Sprite 20; Sprite 12; Sprite 12; Sprite 13; Sprite 10"},
      {{1, 18, 0, 4}, ""},
      {{2, 61, 0, 4}, "Transp 0; Transp 0"},
      {{1, 0, 27, 5}, "Poly 12; Poly 12"},
      {{0, 0, 27, 5}, "Poly 11; Poly 11"},
      // Nothing in any pass for codes 7.
      {{3, 7, 7, 4}, ""},
      // Pass II, group L: tyres and tyre fence by side.
      {{3, 65, 0, 4}, "Repeated " + R17 + "; Tyres"},
      {{3, 66, 0, 4}, "Tyres; Repeated " + R17},
      {{2, 67, 0, 4}, "Repeated " + R17 + "; Tyres"},
      {{1, 68, 0, 5}, "Poly 11; Poly 11"},
      {{0, 68, 0, 4}, "Poly 10; Poly 10"},
      // Group M.
      {{3, 0, 53, 5},
       "Repeated 14,17,8,16,14,17,8,16; Poly 21; Bloc 11; Repeated 8,17,8,16,14,16,8,17; Poly 21; "
       "Bloc 27; Bloc 11"},
      {{2, 0, 53, 4}, "Repeated 14,17,8,16,14,17,8,16; Poly 22; Bloc 11; Repeated 8,17,8,16,14,16,8,17"},
      {{1, 0, 53, 5}, "Poly 11; Poly 21; Bloc 11; Poly 10; Poly 21; Bloc 27; Bloc 11"},
      {{0, 0, 53, 5}, ""},
      {{3, 0, 54, 4},
       "Repeated 8,8,8,8,8,8,8,8; Poly 22; Bloc 27; Bloc 27; Repeated 8,8,8,8,8,8,8,8; Poly 22; Bloc 27"},
      {{1, 0, 54, 4}, "Poly 11; Poly 22; Bloc 27; Bloc 27; Poly 10; Poly 22; Bloc 27"},
      {{3, 0, 84, 4}, "Poly 12; Repeated 14,17,8,16,14,17,8,16; Subdv 0; Subdv 0"},
      {{1, 0, 84, 4}, "Poly 12; Poly 12"},
      // Group N: the canopy over the road at levels 3 and 1 only.
      {{3, 0, 56, 5}, canopyFront},
      {{1, 0, 56, 5}, canopyFront},
      {{2, 0, 56, 5}, ""},
      {{0, 0, 56, 5}, ""},
      {{3, 0, 57, 4}, "Poly 21; Poly 22; Poly 21; Poly 22"},
      {{2, 0, 58, 4}, "Repeated 16,17,8,16,14,17,8,17; Textured g0 v2; Poly 12; Repeated 14,17,8,16,14,17,8,16"},
      {{3, 0, 58, 5},
       "Repeated 16,17,8,16,14,17,8,17; Textured g0 v3; Poly 11; Repeated 14,17,8,16,14,17,8,16; "
       "Textured g0 v3; Bloc 27; Poly 11"},
      {{1, 0, 58, 5}, "Poly 11; Poly 21; Poly 10; Poly 21; Bloc 27; Poly 11; Poly 11"},
      {{0, 0, 58, 5}, ""},
      {{3, 0, 59, 4},
       "Repeated 16,17,8,16,8,17,8,17; Textured g0 v2; Repeated 8,17,8,16,14,16,8,16; Textured g0 v2"},
      {{1, 0, 59, 4}, "Poly 11; Poly 22; Poly 10; Poly 22"},
      {{3, 0, 60, 5}, "Poly 69; Textured g1 v1; Poly 69; Textured g2 v1"},
      {{3, 0, 63, 5}, "Textured g5 v1; Textured g5 v1"},
      {{2, 0, 64, 4}, "Textured g6 v0; Textured g7 v0"},
      {{3, 0, 67, 4},
       "Poly 68; Textured g7 v0; Textured g10 v0; Poly 68; Textured g7 v0; Textured g11 v0"},
      {{1, 0, 60, 4}, ""},
      {{1, 0, 67, 5}, "Poly 69; Poly 25; Poly 25; Poly 69; Poly 25; Poly 25"},
      {{0, 0, 67, 4}, "Poly 68; Poly 26; Poly 26; Poly 68; Poly 26; Poly 26"},
      // Level 0 alone tests object 73: one left wall.
      // (Object 73 also keeps its two-tier fence of pass III at level 0.)
      {{0, 0, 73, 5}, "Poly 11; " + Times("Poly 11", 4)},
      {{0, 0, 73, 4}, "Poly 10; " + Times("Poly 12", 4)},
      {{1, 0, 73, 4}, ""},
      // Group O and the swinging walls.
      {{3, 28, 0, 4}, lamps + "; Transp 0; Transp 0; Sprite 13"},  // 28 is a sprite code too
      {{1, 0, 28, 4}, lamps + "; Poly 12; Poly 12"},
      {{3, 75, 76, 4}, "Subdv 0; Subdv 0; Subdv 0; Subdv 0"},
      {{0, 80, 0, 5}, "Poly 11; Poly 11"},
      // Pass III: the arch, the fences 85 to 88, the two-tier fences.
      {{0, 0, 41, 4}, "Bloc 18; Bloc 18; Bloc 18"},
      {{3, 85, 87, 5},
       "Repeated 14,17,14,17,14,17,14,17; Repeated 14,17,14,17,14,17,14,17; "
       "Repeated 17,16,17,16,17,16,17,16; Repeated 16,17,16,17,16,17,16,17"},
      {{2, 88, 0, 4}, "Repeated 14,16,14,16,14,16,16,14; Repeated 17,0,17,0,17,0,17,0"},
      {{1, 0, 86, 5}, "Poly 12; Poly 12"},
      {{0, 0, 86, 5}, "Poly 11; Poly 11"},
      {{3, 72, 0, 4},
       "RepTransp 22,24,26,22,22,26,22,24; RepTransp 23,21,25,23,25,25,21,23; "
       "RepTransp 25,23,21,25,23,21,25,23; RepTransp 26,24,22,26,22,22,26,24"},
      {{3, 0, 73, 5},
       "RepTransp 24,24,22,24,24,26,24,24; RepTransp 21,23,25,21,23,25,21,23; "
       "RepTransp 21,23,25,21,23,25,21,23; RepTransp 22,24,26,24,24,24,22,24"},
      {{0, 72, 0, 4}, "Poly 12; Poly 12; Poly 12; Poly 12"},
      {{1, 72, 0, 4}, ""},
      // Pass III sprites, full level only.
      {{3, 21, 0, 4}, "Sprite 13; Sprite 20; Sprite 12; Sprite 12; Sprite 13; Sprite 10"},
      {{3, 26, 0, 4}, "Sprite 20"},
      {{1, 26, 0, 4}, ""},
      // The checkpoint banner of the arcade race blinks: 233 for cycles 0..9,
      // 11 for 10..19; 160 in place of 233 at level 0.
      {{3, 11, 0, 4, 0, 1, 9}, "Bloc 233; Bloc 18; Bloc 18"},
      {{3, 4, 0, 4, 0, 1, 10}, "Bloc 11; Bloc 18; Bloc 18"},
      {{0, 5, 0, 4, 0, 1, 0}, "Bloc 160; Bloc 18; Bloc 18"},
      {{1, 5, 0, 4, 0, 1, 0}, "Bloc 233; Bloc 18; Bloc 18"},
      {{3, 11, 0, 4, 0, 2, 0}, ""},
      {{3, 11, 0, 4, 0, 1, 0, 1}, ""},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(Run(r.seg), r.expect) << "level " << r.seg.level << " surface " << r.seg.surface
                                    << " object " << r.seg.object << " near " << r.seg.nearIndex;
  }
}

// ---- Geometry where levels or thresholds differ ----------------------------

TEST_F(SceneryCalls, LevelZeroGeometryOfCode4BarrierAndCode13Lamps) {
  for (RoadPoint &p : road) p = RoadPoint{};
  road[4].z = 10000;
  road[4].object = 4;
  road[4].halfWidth = 500;
  road[5].z = 12500;
  road[5].halfWidth = 2000;
  // The flat variants draw from the records the frame copied.
  auto draw = [&](int level) {
    roadPoints[0] = road[4];
    roadPoints[1] = road[5];
    srec::calls.clear();
    simplifie = i16(level);
    if (level == 0)
      FLATLEVEL1ContinuOtherDisplay(nullptr, 4, 5, road);
    else
      FLATLEVEL2ContinuOtherDisplay(nullptr, 4, 5, road);
  };
  draw(0);
  // Right barrier (far corners with the near hw), then left (far hw).
  ASSERT_GE(srec::calls.size(), 7u);
  const srec::Call right = srec::calls[5], left = srec::calls[6];
  EXPECT_EQ(right.corners[1].x, 6000 + 500);
  EXPECT_EQ(left.corners[1].x, -6000 - 2000);
  EXPECT_EQ(left.corners[0].x, -6000 - 500);
  draw(1);
  ASSERT_GE(srec::calls.size(), 7u);
  EXPECT_EQ(srec::calls[6].corners[1].x, -6000 - 500);

  // Lamps of code 13: posts at the near hw at level 0, the far hw otherwise;
  // the arms keep the far hw.
  road[4].object = 13;
  for (int level : {0, 1}) {
    draw(level);
    ASSERT_GE(srec::calls.size(), 6u);
    const i32 postHw = level == 0 ? 500 : 2000;
    EXPECT_EQ(srec::calls[2].corners[0].x, -postHw - 8500) << level;
    EXPECT_EQ(srec::calls[3].corners[0].x, -2000 - 8000) << level;
    EXPECT_EQ(srec::calls[4].corners[0].x, postHw + 8500) << level;
    EXPECT_EQ(srec::calls[5].corners[0].x, 2000 + 8000) << level;
  }
}

TEST_F(SceneryCalls, LevelOneMovesThreeBuildingsCloser) {
  const i32 offsets[][3] = {{36, 21000, 16000}, {37, 18000, 17000}, {39, 18000, 13000}, {38, 27000, 27000}};
  for (const auto &o : offsets) {
    for (int level : {3, 1}) {
      Run({level, i16(o[0]), 0, 4, 300});
      ASSERT_FALSE(srec::calls.empty());
      // The side face's far top corner is the caller's far corner.
      const srec::Call side = srec::calls.back();
      const i32 e = level == 3 ? o[1] : o[2];
      EXPECT_EQ(side.corners[1].x, -300 - e) << o[0] << " level " << level;
    }
  }
}

TEST_F(SceneryCalls, BuildingsMoveTheCornerAndStackTheirFront) {
  simplifie = 3;
  Point3D p = {-20000, -8000, 10000}, q = {-20000, -8000, 12500};
  DrawBuildingTypeA(&p, &q, 6000, 4000, 2, 1, 2, 1);
  EXPECT_EQ(p.x, -26000);  // moved left by the width in the caller's record
  ASSERT_EQ(srec::Texts(), "Square 1; Square 1; Mat2 2/2");
  // The front: two halves of the front height stacked from the corner, at
  // depth 10000 51 columns wide (6100 across) and 67 and 135 rows down.
  EXPECT_EQ(srec::calls[0].args, (std::vector<i32>{-260, -80, -260 + 51, -80 + 67}));
  EXPECT_EQ(srec::calls[1].args, (std::vector<i32>{-260, -80 + 67, -260 + 51, -80 + 135}));
  // The side face hangs 2 x height below the top corners.
  EXPECT_EQ(srec::calls[2].corners[0].x, -20000);
  EXPECT_EQ(srec::calls[2].corners[2].y, -8000 + 8000);
  EXPECT_EQ(srec::calls[2].corners[3].z, 10000);

  // A front at depth 99 is not drawn, at 100 it is.
  for (i32 z : {99, 100}) {
    srec::calls.clear();
    Point3D c = {100, 100, z};
    DrawBuildingFront(&c, 4, 5, 1000, 1000);
    EXPECT_EQ(srec::calls.size(), z == 99 ? 0u : 2u) << z;
  }
  simplifie = 1;
  srec::calls.clear();
  Point3D c = {1000, 2000, 1000};
  DrawBuildingFront(&c, 4, 5, 1000, 1000);
  EXPECT_EQ(srec::Texts(), "DrawBloc 14; DrawBloc 14");
  // 1000 and 2000 at depth 1000: 81 and 163 rows.
  EXPECT_EQ(srec::calls[1].args, (std::vector<i32>{10, 20 + 81, 81, 163 - 81}));
}

TEST_F(SceneryCalls, BuildingFrontsAreHalvedInTheEnlargedBufferModes) {
  simplifie = 3;
  struct Case {
    i32 mode, w, h1, h2;
  } cases[] = {{0, 51, 67, 135}, {3, 51, 67, 135}, {4, 25, 33, 67}, {5, 25, 33, 67}};
  for (const Case &c : cases) {
    GraphBufMode = c.mode;
    srec::calls.clear();
    Point3D p = {-26000, -8000, 10000};
    DrawBuildingFront(&p, 1, 2, 6100, 4000 * 2);
    ASSERT_EQ(srec::calls.size(), 2u) << c.mode;
    EXPECT_EQ(srec::calls[0].args, (std::vector<i32>{-260, -80, -260 + c.w, -80 + c.h1})) << c.mode;
    EXPECT_EQ(srec::calls[1].args, (std::vector<i32>{-260, -80 + c.h1, -260 + c.w, -80 + c.h2})) << c.mode;
  }
  GraphBufMode = 0;
}

TEST_F(SceneryCalls, TreesStandOnTheRoadSurface) {
  Segment s{3, 0, 20, 4, 700};
  Run(s);
  ASSERT_EQ(srec::Texts(), "Tree1 7; Tree1 7; Tree3 7; Tree1 7; Tree1 7");
  const srec::Call first = srec::calls[0];
  EXPECT_EQ(first.corners[0].x, 700 + 16800);
  EXPECT_EQ(first.corners[0].y, 90 - 3800);
  EXPECT_EQ(first.args[0], 3800);
  Run({3, 0, 15, 4, 700});
  EXPECT_EQ(srec::calls[0].corners[0].x, -700 - 24000);
}

TEST_F(SceneryCalls, SwingingWallOffsetsAndFenceDepthsFollowTheCode) {
  Run({3, 0, 84, 4});
  // Fences 14000 out, 400 high; then the walls of 84 from 10000 to 8000.
  EXPECT_EQ(srec::calls[0].corners[0].x, -14000);
  EXPECT_EQ(srec::calls[0].corners[0].y, -310);
  const srec::Call wall = srec::calls[2];
  EXPECT_EQ(wall.corners[0].x, 10000);
  EXPECT_EQ(wall.corners[1].x, 8000);
  EXPECT_EQ(wall.corners[0].z, 10000);
  EXPECT_EQ(wall.corners[1].z, 12500);
  EXPECT_EQ(srec::calls[3].corners[0].x, -10000);
}

// ---- Tyre marks ------------------------------------------------------------

class TyreMarks : public SceneryCalls {
 protected:
  void SetUp() override {
    SceneryCalls::SetUp();
    for (int r = 0; r < kTraceRows; r++)
      for (int c = 0; c < 10; c++) table[r][c] = i16(r * 10 + c);
    TraceRandMap = table;
    for (RoadPoint &p : road) p = RoadPoint{};
    road[4].z = 3000;
    road[5].z = 5500;
  }
  void TearDown() override { TraceRandMap = nullptr; }
  i16 table[kTraceRows][10];
};

TEST_F(TyreMarks, OffsetsInsideTheRoadOnly) {
  // Half-width 0: offsets -5499 to 4999 are drawn, -5500 and 5000 are not.
  const i16 row[10] = {-5500, -5499, 0, 4999, 5000, 100, -100, 6000, -6000, 1};
  for (int c = 0; c < 10; c++) table[7][c] = row[c];
  FirstOtherDisplay(nullptr, 4, 5, 7, road);
  EXPECT_EQ(srec::Texts(), Times("Ribbon 39", 6));
  EXPECT_EQ(srec::calls[0].corners[0].x, -5499);
  EXPECT_EQ(srec::calls[0].corners[0].y, 90);
  EXPECT_EQ(srec::calls[0].corners[1].z, 5500);
  // The far half-width widens the band.
  road[5].halfWidth = 1000;
  srec::calls.clear();
  FirstOtherDisplay(nullptr, 4, 5, 7, road);
  EXPECT_EQ(srec::calls.size(), 9u);
}

TEST_F(TyreMarks, ColourIsTheRoadColourThreeStepsOnWithinItsRamp) {
  const int cases[][2] = {{0, 35}, {4, 39}, {28, 63}, {29, 32}, {30, 33}, {31, 34}};
  for (const auto &c : cases) {
    srec::calls.clear();
    road[c[0]].z = 3000;
    road[(c[0] + 1) % 32].z = 5500;
    FirstOtherDisplay(nullptr, i16(c[0]), i16((c[0] + 1) % 32), 0, road);
    ASSERT_FALSE(srec::calls.empty());
    EXPECT_EQ(srec::calls[0].text, "Ribbon " + std::to_string(c[1])) << c[0];
  }
}

TEST_F(TyreMarks, RowsBeyondTheTableWrapAndKeepTheirMarks) {
  // Row 105 draws row 5's marks; any row r draws row r mod 100.
  for (i32 row : {5, 105, 205, -95}) {
    srec::calls.clear();
    FirstOtherDisplay(nullptr, 4, 5, row, road);
    ASSERT_EQ(srec::calls.size(), 10u) << row;
    for (int c = 0; c < 10; c++) EXPECT_EQ(srec::calls[size_t(c)].corners[0].x, 50 + c) << row;
  }
  // The marks stay with the road: the segment that was the m-th nearest at
  // TraceIndx t is the (m-1)-th at t + 1, across the table's end.
  road[4].marking = 0;
  for (i32 t : {98, 99}) {
    TraceIndx = t;
    srec::calls.clear();
    FlatTyreMarks(nullptr, 4, 5, 99 - t + 1, road);
    EXPECT_EQ(srec::calls[0].corners[0].x, (101 % 100) * 10) << t;
  }
  TraceIndx = 0;
}

TEST_F(TyreMarks, RoadPatchAndLowFlat) {
  road[4].marking = 11;
  road[5].marking = 11;
  road[4].halfWidth = 200;
  road[5].z = 5500;
  FirstOtherDisplay(nullptr, 4, 5, 0, road);
  ASSERT_EQ(srec::calls.back().text, "Poly 11");
  // Even near index: the patch lies left, from 5000 to 1000 beyond the edge.
  const srec::Call even = srec::calls.back();
  EXPECT_EQ(even.corners[0].x, -200 - 5000);
  EXPECT_EQ(even.corners[2].x, -200 - 1000);
  EXPECT_EQ(even.corners[1].z, 3300);
  EXPECT_EQ(even.corners[0].y, 90);

  road[5] = road[4];
  road[5].z = 3000;
  road[6].z = 5500;
  srec::calls.clear();
  FirstOtherDisplay(nullptr, 5, 6, 0, road);
  EXPECT_EQ(srec::calls.back().corners[0].x, 200 + 1000);
  EXPECT_EQ(srec::calls.back().corners[2].x, 200 + 5000);

  // Buffer mode 1: offsets 0 and 1 only, and no patch.
  LOWFLAT = 1;
  srec::calls.clear();
  FirstOtherDisplay(nullptr, 4, 5, 0, road);
  EXPECT_EQ(srec::Texts(), "Ribbon 39; Ribbon 39");
  EXPECT_EQ(srec::calls[1].corners[0].x, 1);
}

TEST_F(TyreMarks, NoTableNoMarks) {
  TraceRandMap = nullptr;
  FirstOtherDisplay(nullptr, 4, 5, 0, road);
  EXPECT_EQ(srec::Texts(), "");
}

// ---- Flat levels: code rewrite and special surfaces ------------------------

TEST(FlatRewrite, TableOfCodes) {
  struct Case {
    int level;
    i16 surface, object, newSurface, newObject;
  };
  const Case cases[] = {
      {0, 72, 0, 85, 0},   {1, 72, 0, 75, 0},   {0, 45, 0, 8, 0},    {1, 45, 0, 8, 0},
      {0, 28, 0, 86, 0},   {1, 28, 0, 28, 0},   {0, 73, 0, 86, 0},   {1, 73, 0, 75, 0},
      {0, 45, 61, 8, 61},  {0, 1, 61, 1, 75},   {1, 9, 27, 9, 27},   {1, 1, 28, 1, 75},
      {0, 0, 53, 0, 75},   {1, 0, 53, 0, 53},   {0, 0, 59, 0, 75},   {0, 0, 56, 0, 56},
      {1, 0, 72, 0, 75},   {0, 0, 72, 0, 72},   {1, 0, 73, 0, 75},   {0, 10, 67, 10, 67},
      {0, 11, 67, 11, 75}, {1, 7, 60, 7, 75},   {0, 0, 55, 0, 75},   {1, 0, 55, 0, 55},
  };
  for (const Case &c : cases) {
    RoadPoint road[3] = {};
    road[2].surface = c.surface;
    road[2].object = c.object;
    FlatRewriteCodes(c.level, road, 2);
    EXPECT_EQ(road[2].surface, c.newSurface) << c.level << " " << c.surface << "/" << c.object;
    EXPECT_EQ(road[2].object, c.newObject) << c.level << " " << c.surface << "/" << c.object;
  }
}

class FlatSpecial : public ::testing::Test {
 protected:
  void SetUp() override {
    srec::calls.clear();
    FlatBeginFarPass();
  }
  // Segment with near point at z0, far at z0 + 2500, both with hw.
  void Segment(i16 surface, i16 nearIndex, i32 z0, i16 nearHw, i16 farHw) {
    roadPoints[0] = RoadPoint{};
    roadPoints[0].z = z0;
    roadPoints[0].surface = surface;
    roadPoints[0].halfWidth = nearHw;
    roadPoints[1] = RoadPoint{};
    roadPoints[1].z = z0 + 2500;
    roadPoints[1].halfWidth = farHw;
    Indx = nearIndex;
    PrvIndx = i16(nearIndex + 1);
  }
};

TEST_F(FlatSpecial, ColoursByCodeAndParity) {
  struct Case {
    i16 surface, nearIndex;
    const char *expect;
  };
  const Case cases[] = {
      {7, 5, "Poly 11; Poly 11"},
      {7, 4, "Poly 12; Poly 12"},
      {9, 5, "Poly 138; Poly 138; Poly 143"},
      {10, 4, "Poly 143; Poly 143; Poly 138"},
      {8, 5, "Poly 138; Poly 138; Poly 143; Poly 11; Poly 11; Bloc 11"},
      {45, 5, ""},
      {12, 5, ""},
  };
  for (const Case &c : cases) {
    srec::calls.clear();
    FlatBeginFarPass();
    Segment(c.surface, c.nearIndex, 10000, 0, 0);
    FlatSpecialSurface();
    EXPECT_EQ(srec::Texts(), c.expect) << c.surface << " at " << c.nearIndex;
  }
}

TEST_F(FlatSpecial, TunnelRunsShareTheirWallEdges) {
  // Far to near: code 9 at 15000, code 9 at 12500 joins its walls to the
  // edges saved by the first; the roof is 6000 beyond the half-width.
  Segment(9, 6, 15000, 300, 300);
  FlatSpecialSurface();
  ASSERT_EQ(srec::calls.size(), 3u);
  EXPECT_EQ(srec::calls[0].corners[1].x, 6000 + 300);  // far edge from the far point
  EXPECT_EQ(srec::calls[0].corners[1].z, 17500);
  EXPECT_EQ(srec::calls[2].corners[0].x, -6000 - 300);
  EXPECT_EQ(srec::calls[2].corners[0].y, -1410);

  srec::calls.clear();
  Segment(9, 5, 12500, 100, 300);
  FlatSpecialSurface();
  EXPECT_EQ(srec::calls[0].corners[1].z, 15000);  // the saved near edge
  EXPECT_EQ(srec::calls[0].corners[1].x, 6300);
  EXPECT_EQ(srec::calls[1].corners[1].x, -6300);
  EXPECT_EQ(srec::calls[0].corners[0].x, 6100);

  // A code 8 entrance with the run going on joins the saved edges, then
  // clears the run: the code 9 after it starts fresh walls.
  srec::calls.clear();
  Segment(8, 4, 10000, 0, 100);
  FlatSpecialSurface();
  EXPECT_EQ(srec::calls[0].corners[1].z, 12500);
  EXPECT_EQ(srec::calls[0].corners[1].x, 6100);
  srec::calls.clear();
  Segment(9, 3, 7500, 50, 0);
  FlatSpecialSurface();
  EXPECT_EQ(srec::calls[0].corners[1].z, 10000);
  EXPECT_EQ(srec::calls[0].corners[1].x, 6050);  // far point, near hw

  // Code 8 without a run: far edges at the far point with the far hw; the
  // portal stands at the near depth.
  FlatBeginFarPass();
  srec::calls.clear();
  Segment(8, 4, 10000, 100, 700);
  FlatSpecialSurface();
  EXPECT_EQ(srec::calls[0].corners[1].x, 6700);
  EXPECT_EQ(srec::calls[3].corners[2].x, -100 - 45000);
  EXPECT_EQ(srec::calls[3].corners[2].z, 10000);
  EXPECT_EQ(srec::calls[5].corners[0].x, -12000);
  EXPECT_EQ(srec::calls[5].args, (std::vector<i32>{24000, 1300}));

  // Code 10 after a run still builds its walls from its own far point.
  srec::calls.clear();
  Segment(9, 4, 10000, 0, 0);
  FlatSpecialSurface();
  srec::calls.clear();
  Segment(10, 3, 7500, 0, 900);
  FlatSpecialSurface();
  EXPECT_EQ(srec::calls[0].corners[1].z, 10000);
  EXPECT_EQ(srec::calls[0].corners[1].x, 6000);
}

}  // namespace
