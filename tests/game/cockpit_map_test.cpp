// Cockpit wheels (tables, clip table, shifts, scrolling, drawing and the copy
// of the extra rows) and the mini-map and radar (turtle, projection of the
// outline into the buffer, dots, flag, radar ranges and frame).
#include <algorithm>

#include "cars.h"
#include "cockpit_testlib.h"
#include "road_window.h"

namespace {

using namespace cockpittest;

// ---- wheels ----

TEST(CockpitWheels, Tables) {
  // The cosine covers half a turn in 256 entries, scaled to 16384, so entry 128 is a quarter turn
  // and near 0 but for rounding.
  InitWheelTables();
  EXPECT_EQ(16384, WheelCos[0]);
  EXPECT_LE(std::abs(int(WheelCos[128])), 1);
  EXPECT_LE(WheelCos[255], -16380) << "all 256 entries are filled";
  // A strict fall from each entry to the next also rules out entries left unset.
  for (int i = 1; i < kWheelCos; ++i) EXPECT_LT(WheelCos[i], WheelCos[i - 1]) << i;
  // The bounce rises to 14 over 119 rows, its holes filled, then stays 0.
  EXPECT_EQ(14, WheelBounce[118]);
  for (int i = 0; i <= 118; ++i) {
    // A row skipped while filling would show as 0 between rising values.
    EXPECT_GT(WheelBounce[i], 0) << i;
    if (i) {
      EXPECT_GE(WheelBounce[i], WheelBounce[i - 1]) << i;
    }
  }
  for (int i = 119; i < kWheelBounce; ++i) EXPECT_EQ(0, WheelBounce[i]) << i;
}

// The shift is base + ((((speed >> 4) x r1 x r2) - 32) >> 3) / 300. In the third case 100 x 12 -
// 32 = 1168 and 1168 >> 3 = 146, which is less than 300, so the base 2 stays as it is.
TEST(CockpitWheels, ShiftOfOneWheel) {
  struct Case {
    i32 base, speed, r1, r2, shift;
  } cases[] = {
      {0, 0, 0, 0, 0},         // (-32 >> 3) / 300 rounds to 0
      {-5, 22400, 8, 8, 32},   // (1400 x 64 - 32) >> 3 = 11196; / 300 = 37
      {2, 1600, 3, 4, 2},
      {-5, 16000, 8, 1, -2},   // 1000 x 8 - 32 = 7968 >> 3 = 996; / 300 = 3
  };
  for (const Case &c : cases) EXPECT_EQ(c.shift, F1_WheelShift(c.base, c.speed, c.r1, c.r2)) << c.speed;
}

using Wheels = Cockpit;

// The scan records the opaque limits of each row and ends at the first row that is opaque in both
// border columns. That row counts towards the height: row 47 makes 48. The result is 1 when such a
// row was found.
TEST_F(Wheels, ClipTableStopsAtTheFirstRowOpaqueAcross) {
  EXPECT_EQ(1, BuildTheWheelsClipTable());
  EXPECT_EQ(48, cockpitTrueHeight);  // row 47 is opaque at columns 0 and 639
  EXPECT_EQ(140, WheelClipLeft[0]);
  EXPECT_EQ(511, WheelClipRight[0]);
  EXPECT_EQ(23, WheelClipLeft[39]);
  EXPECT_EQ(628, WheelClipRight[39]);
  // Never opaque at column 639: all 200 rows are scanned.
  for (int r = 0; r < KX_BMap2->height; ++r) KX_BMap2->pixels[r * 640 + 639] = 0;
  EXPECT_EQ(0, BuildTheWheelsClipTable());
  EXPECT_EQ(200, cockpitTrueHeight);
}

// The wheels turn back by vt >> 4 a frame, at most 70: 480 gives 30, and 22400 would give 1400 but
// is held. The enlarged modes leave the rotation alone.
TEST_F(Wheels, ScrollWithTheSpeed) {
  BuildTheWheelsClipTable();
  struct Case {
    int mode;
    i32 vt;
    u32 step;
  } cases[] = {{3, 0, 0}, {3, 480, 30}, {3, 1120, 70}, {3, 22400, 70}, {4, 22400, 0}, {5, 800, 0}};
  for (const Case &c : cases) {
    Mode(c.mode);
    vt = c.vt;
    // Set again for each case because the rotation carries over from one drawing to the next.
    WheelRotation = 1000;
    DisplayWheels();
    EXPECT_EQ(1000 - c.step, WheelRotation) << c.mode << " " << c.vt;
  }
}

TEST_F(Wheels, DrawnOnlyInTheCockpitModes) {
  BuildTheWheelsClipTable();
  // None of these modes shows wheels, so the buffer must stay empty.
  for (int mode : {1, 4, 5}) {
    Mode(mode);
    DisplayWheels();
    EXPECT_EQ(0, BufferCount()) << mode;
  }
  Mode(2);
  DisplayWheels();
  EXPECT_GT(BufferCount(), 0);
}

TEST_F(Wheels, Resting_Jumping_AndTheExtraRows) {
  BuildTheWheelsClipTable();
  // With no vibration and no vertical speed, only the random part of the shift is left.
  Vibrations = 0;
  VY = 0;
  DisplayWheels();  // random draws 0: both shifts -5, so rows from 175
  EXPECT_EQ(0, Buf(0, 174));
  EXPECT_NE(0, Buf(0, 175));
  EXPECT_NE(0, Buf(639, 175));
  // Extra rows: the bands stop at the cockpit's clips of rows 39 on.
  EXPECT_NE(0, Buf(22, 240));
  // Buffer row 240 lies over cockpit row 39, whose clips are 23 and 628, so the bands end one
  // column outside them.
  EXPECT_EQ(0, Buf(23, 240));
  EXPECT_NE(0, Buf(629, 240));
  EXPECT_EQ(0, Buf(628, 240));
  // The right wheel leans out (s > 0): its flank shows before the band.
  bool flank = false;
  // The flank's exact columns are not fixed here; one pixel of its value anywhere in the stretch
  // is enough.
  for (int x = 540; x < 600; ++x) flank = flank || Buf(x, 239) == 143;
  EXPECT_TRUE(flank);

  // The buffer must be empty again for the check at row 194, since the resting wheels had been
  // drawn from row 175 on.
  Mode(3);
  Decole = 1;
  DisplayWheels();
  EXPECT_EQ(0, Buf(0, 194)) << "in a jump both wheels drop by 15 rows";
  EXPECT_NE(0, Buf(0, 195));
  EXPECT_NE(0, Buf(639, 195));
}

TEST_F(Wheels, ExtraRowsGoToTheScreenAroundTheCockpit) {
  BuildTheWheelsClipTable();
  // A flat colour in the extra rows, so that only the columns and rows of the copy matter.
  Fill(KX_BMap0, 0, 240, 639, 301, 9);
  // Buffer rows 240 to 301 go to screen rows 265 to 326, 25 further down. The copy includes the
  // clip columns themselves: up to 23 on the left and from 628 on the right.
  DisplaySubWheels();
  EXPECT_EQ(9, Screen(0, 265));
  EXPECT_EQ(9, Screen(23, 326));
  EXPECT_EQ(0, Screen(24, 265));
  EXPECT_EQ(9, Screen(628, 300));
  EXPECT_EQ(0, Screen(627, 300));
  EXPECT_EQ(0, Screen(0, 264));
  EXPECT_EQ(0, Screen(0, 327));
}

// ---- mini-map ----

TEST(CockpitMap, TurtleHeadingWraps) {
  // The heading is corrected by 360 once, when it is above 360 or below 0. So exactly 360 stays,
  // and -400 becomes -40 rather than 320.
  struct Case {
    i32 start, turn, heading;
  } cases[] = {{0, 370, 10}, {350, 20, 10}, {10, -20, 350}, {0, 360, 360}, {0, -400, -40}, {90, 90, 180}};
  for (const Case &c : cases) {
    TurtleHeading = c.start;
    RotateTurtle(c.turn);
    EXPECT_EQ(c.heading, TurtleHeading) << c.start << " " << c.turn;
  }
  TurtleHeading = 0;
  TurtleX = TurtleY = 0;
  // Heading 0 points along x, so the whole distance goes there.
  MoveTurtle(10.0f);
  EXPECT_FLOAT_EQ(10.0f, TurtleX);
  EXPECT_FLOAT_EQ(0.0f, TurtleY);
}

// Adds an empty circuit to the cockpit fixture and takes every car off both map and radar. Each
// test then places just the cars it looks at.
class Map : public Cockpit {
 protected:
  void SetUp() override {
    Cockpit::SetUp();
    TheEdit = static_cast<CircuitRoad *>(KX_GetMem(sizeof(CircuitRoad)));
    // All zero means no curvature anywhere: a circuit is straight until Course sets corners.
    memset(TheEdit, 0, sizeof(CircuitRoad));
    // The map's drawing counts these on, so blink and flag tests need them to start at 0.
    RoadImageBlink = 0;
    DrapeauCounter = 0;
    Playing_Mode = PLAY_ARCADE;
    MyNBRTours = -1;
    MyX = 0;
    TimeExtdF1Nmr = 0;
    for (int k = 0; k < F1_CARS; ++k) {
      tabf1[k] = F1Car();
      // -1 gives no dot on the map, and 100000 ahead is beyond the radar's range.
      tabf1[k].trackPos = -1;
      tabf1[k].z = 100000;
      // A colour of its own for each entry makes a dot or icon traceable to its car.
      tabcolorsF1[k].body[2] = u16(100 + k);
    }
    // Car k uses colour entry k + 1; entry 0 is the player's.
    for (int k = 0; k < BNR_FORMUL; ++k) TabAtribF1Colors[k] = u16(k + 1);
  }
  // The circuit goes first and the base fixture last, the reverse of SetUp.
  void TearDown() override {
    KX_Release(TheEdit);
    TheEdit = nullptr;
    Cockpit::TearDown();
  }
  // A course of n steps turning by 90 degrees at every step listed.
  void Course(int n, std::initializer_list<int> corners) {
    TheEdit->stepCount = u16(n);
    // A curvature of 45 makes the quarter turn, so four such steps close a square.
    for (int k : corners) TheEdit->steps[k].curvature = 45;
  }
  // The value the library writes for a game colour into a memory bitmap.
  static u8 LibraryColour(i32 colour) {
    KX_Bmap *b = KX_InitBmap(4, 1, KX_BMAP_MEMORY);
    KX_RectFill(b, 0, 0, 0, 0, u16(colour & 0xFF));
    u8 v = b->pixels[0];
    KX_FreeBmap(b);
    return v;
  }
};

TEST_F(Map, StraightCircuitIsOneLine150PixelsLong) {
  Course(31, {});
  InitRoadImage();
  EXPECT_EQ(31, RoadImageSteps);
  EXPECT_EQ(0, RoadImagePoints[0].x);
  // The 30 gaps between 31 steps share 150 pixels, so each step is worth 5.
  EXPECT_EQ(150, RoadImagePoints[30].x);
  EXPECT_EQ(0, RoadImagePoints[30].y);
  // Two rows of 152 pixels (the line and its shifts) make 76 runs of 4.
  EXPECT_EQ(76, RoadImageRuns[0]);
  // Each row's 152 pixels divide evenly into 38 runs of 4, so nothing is left for the other two
  // lists.
  EXPECT_EQ(0, RoadImageRuns[1]);
  EXPECT_EQ(0, RoadImageRuns[2]);
  DrawRoadImagePixels();
  // The map's corner lies at 485,26 in the buffer; 152 columns end at 636.
  EXPECT_EQ(10, Buf(485, 26));
  EXPECT_EQ(10, Buf(636, 27));
  EXPECT_EQ(0, Buf(637, 26));
  EXPECT_EQ(0, Buf(484, 26));
  EXPECT_EQ(0, Buf(485, 28));
  EXPECT_EQ(2 * 152, BufferCount());
}

TEST_F(Map, HalfScaleInTheEnlargedModes) {
  Mode(4);
  // The same circuit at half size: 152 columns become 76 and the two rows become one.
  Course(31, {});
  InitRoadImage();
  DrawRoadImagePixels();
  EXPECT_EQ(10, Buf(240, 14));
  EXPECT_EQ(10, Buf(315, 14));
  EXPECT_EQ(0, Buf(316, 14));
  EXPECT_EQ(76, BufferCount());
  // Back in a full-size mode the list is made again for that buffer.
  Mode(3);
  DrawRoadImagePixels();
  EXPECT_EQ(10, Buf(485, 26));
  EXPECT_EQ(2 * 152, BufferCount());
}

TEST_F(Map, SquareCircuitFillsTheMapBothWays) {
  Course(40, {0, 10, 20, 30});
  InitRoadImage();
  i32 maxX = 0, maxY = 0;
  for (int i = 0; i < RoadImageSteps; ++i) {
    maxX = std::max<i32>(maxX, RoadImagePoints[i].x);
    maxY = std::max<i32>(maxY, RoadImagePoints[i].y);
  }
  // Whichever way is longer is fitted to 150 pixels; the margins leave room for rounding.
  EXPECT_GE(std::max(maxX, maxY), 148);
  EXPECT_LE(std::max(maxX, maxY), 150);
  EXPECT_GE(std::min(maxX, maxY), 140);
  DrawRoadImagePixels();
  // Every pixel lies in the map's square of the buffer, and all four sides
  // are there.
  for (int y = 0; y < KX_BMap0->height; ++y)
    for (int x = 0; x < 640; ++x)
      if (Buf(x, y)) {
        EXPECT_TRUE(x >= 485 && x <= 637 && y >= 26 && y <= 178) << x << "," << y;
      }
  // The line is two pixels thick, so the sum of two neighbouring rows is non-zero when either
  // holds it.
  EXPECT_NE(0, Buf(485 + maxX / 2, 26 + 0) + Buf(485 + maxX / 2, 26 + 1));
  EXPECT_NE(0, Buf(485 + maxX / 2, 26 + maxY) + Buf(485 + maxX / 2, 26 + maxY + 1));
}

TEST_F(Map, LargeCircuitNeedsOnlyAMapSizedScratch) {
  // A square of 499 steps a side spans 4990 units each way.
  Course(1996, {0, 499, 998, 1497});
  InitRoadImage();
  EXPECT_GT(RoadImageRuns[0] + RoadImageRuns[1] + RoadImageRuns[2], 200);
}

TEST_F(Map, DotsBlinkAndFlagWaves) {
  Course(31, {});
  InitRoadImage();
  MyNBRTours = 0;
  // Step 3 lies 3 x 5 = 15 pixels along the line.
  tabf1[0].trackPos = 3 * kStepDepth;
  tabf1[1].trackPos = 31 * kStepDepth;  // beyond the last step: no dot
  // The 100 beyond step 5 is dropped, so the player's dot belongs 25 pixels along.
  rltvZ = 5 * kStepDepth + 100;
  const u8 opponent = LibraryColour(100 + 1 - 32), player = LibraryColour(100 + 0);
  DisplayRoadImage();  // blink counter even: no player dot
  EXPECT_EQ(opponent, Buf(15 + 483, 27));
  EXPECT_EQ(opponent, Buf(15 + 486, 27));
  EXPECT_EQ(10, Buf(25 + 485, 26));
  EXPECT_EQ(kFlag + 0, Buf(486, 10));
  EXPECT_EQ(0, Buf(485, 10)) << "the flag's zero pixels are transparent";
  // The second call makes the blink counter odd, which shows the player, and moves the flag on by
  // one picture.
  DisplayRoadImage();
  EXPECT_EQ(player, Buf(25 + 486, 27));
  EXPECT_EQ(kFlag + 1, Buf(486, 10));
  // A fresh buffer is needed, or the player's dot from the call before would still be there.
  Mode(3);
  DisplayRoadImage();
  EXPECT_NE(player, Buf(25 + 486, 27)) << "the player's dot blinks";
  EXPECT_EQ(opponent, Buf(15 + 483, 27)) << "opponents' dots do not";
  Mode(3);
  Playing_Mode = PLAY_PRACTICE;
  // This is the fourth call, so the blink shows the player again.
  DisplayRoadImage();
  EXPECT_EQ(10, Buf(15 + 485, 26)) << "no opponents in practice";
  EXPECT_EQ(player, Buf(25 + 486, 27));
  Mode(3);
  MyNBRTours = -1;
  DisplayRoadImage();
  EXPECT_EQ(10, Buf(25 + 485, 26)) << "no dots before the line";
}

// ---- radar ----

TEST(CockpitRadar, Ranges) {
  // At full size a column is 200 units and a row 180 around the centre 550,150: z 9000 is 50 rows
  // up, row 100. Enlarged, they are 400 and 360 around 280,100. Column and row are given even when
  // nothing is to be drawn.
  struct Case {
    i32 x, z;
    bool enlarged, drawn;
    i32 column, row;
  } cases[] = {
      {0, -9000, false, false, 550, 200},  // behind: off the radar
      {0, 9000, false, true, 550, 100},
      {0, 17999, false, true, 550, 51},
      {0, 18000, false, false, 550, 50},
      {8000, 0, false, false, 590, 150},
      {7999, 0, false, true, 589, 150},
      {-9800, 0, false, true, 501, 150},
      {-10000, 0, false, false, 500, 150},
      {0, 9000, true, true, 280, 75},
      {0, -9000, true, false, 280, 125},
      {8000, 0, true, true, 300, 100},
      {8400, 0, true, false, 301, 100},
  };
  MyX = 0;
  for (const Case &c : cases) {
    i32 column, row;
    EXPECT_EQ(c.drawn, F1_RadarPlace(c.x, c.z, c.enlarged, &column, &row)) << c.x << " " << c.z;
    EXPECT_EQ(c.column, column) << c.x << " " << c.z;
    EXPECT_EQ(c.row, row) << c.x << " " << c.z;
  }
  // MyX is added to x before scaling: 1000 / 200 moves the icon 5 columns right.
  MyX = 1000;  // the road moved 1000 left under the player
  i32 column, row;
  F1_RadarPlace(0, 0, false, &column, &row);
  EXPECT_EQ(555, column);
}

TEST_F(Map, RadarIconsAndFrame) {
  tabf1[2].z = 9000;
  // As far behind as car 2 is ahead, which would be row 200; the last check before the next mode
  // looks for it there.
  tabf1[3].z = -9000;
  DisplayRadar();
  const u8 line = u8(PatternOf(10));
  EXPECT_EQ(line, Buf(500, 50));
  EXPECT_EQ(line, Buf(599, 51));
  EXPECT_EQ(0, Buf(499, 50));
  EXPECT_EQ(line, Buf(600, 201)) << "the right side reaches row 201";
  EXPECT_EQ(0, Buf(600, 202));
  EXPECT_EQ(line, Buf(501, 199));
  EXPECT_EQ(kRadarIcon + 0, Buf(550, 158)) << "the player";
  EXPECT_EQ(kRadarIcon + 3, Buf(557, 109)) << "car 2 ahead, colour entry 3";
  EXPECT_EQ(0, Buf(550, 200 + 5));

  Mode(3);
  Playing_Mode = PLAY_PRACTICE;
  DisplayRadar();
  EXPECT_EQ(0, Buf(550, 100)) << "no cars in practice";
  EXPECT_EQ(kRadarIcon + 0, Buf(550, 158));

  Mode(3);
  Playing_Mode = PLAY_NETWORK;
  // In network play the player has a record among the cars, here number 2. It must be skipped, as
  // the player already has the centre icon.
  TimeExtdF1Nmr = 2;
  DisplayRadar();
  EXPECT_EQ(0, Buf(550, 100)) << "the player's own record in network play";

  Mode(5);
  Playing_Mode = PLAY_ARCADE;
  TimeExtdF1Nmr = 0;
  // At half scale car 2 stands on row 100 - 9000 / 360 = 75. Icons are 4 columns wide, so 283
  // still belongs to the player and 284 does not.
  DisplayRadar();
  EXPECT_EQ(kSmallIcon + 0, Buf(280, 104));
  EXPECT_EQ(kSmallIcon + 0, Buf(283, 106));
  EXPECT_EQ(0, Buf(284, 104));
  EXPECT_EQ(kSmallIcon + 3, Buf(280, 75));
  EXPECT_EQ(line, Buf(255, 50));
  EXPECT_EQ(0, Buf(260, 51)) << "one row in the enlarged modes";
  EXPECT_EQ(line, Buf(305, 125));
  EXPECT_EQ(0, Buf(305, 126));
}

}  // namespace
