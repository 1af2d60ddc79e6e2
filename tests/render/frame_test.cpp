// Buffer modes and the zoom copy, car drawing, and the frame pipeline: its
// calls into the race game, code rewrites, shear round trip, hill rows and sky.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "bufmode.h"
#include "car_draw.h"
#include "frame.h"
#include "mappers.h"
#include "race_calls.h"
#include "race_link.h"
#include "render_world.h"
#include "scanline.h"

using rtest::RenderWorld;

namespace {

// Asking for 1 shows that the earlier mode matters: LOWFLAT is expected to be 1 when mode 1 was
// already set, but 0 when coming from mode 3. Requests 0, 1, 2 and 9 all end up as mode 3, while 4
// and 5 are kept as asked.
TEST(BufMode, Table) {
  struct Case {
    int asked, before, kept, w, h, dx, dy, cockpit, lowflat;
  };
  const Case cases[] = {
      {1, 1, 3, 640, 240, 320, 660, 1, 1}, {1, 3, 3, 640, 240, 320, 660, 1, 0},
      {2, 2, 3, 640, 240, 320, 660, 1, 0}, {3, 3, 3, 640, 240, 320, 660, 1, 0},
      {4, 4, 4, 320, 210, 160, 405, 0, 0}, {5, 5, 5, 320, 210, 160, 405, 0, 0},
      {9, 9, 3, 640, 240, 320, 660, 1, 0}, {0, 0, 3, 640, 240, 320, 660, 1, 0},
  };
  for (const Case &c : cases) {
    GraphBufMode = c.before;
    simplifie = 1;
    EXPECT_EQ(ApplyBufMode(c.asked), c.kept);
    EXPECT_EQ(GraphBufMode, c.kept);
    EXPECT_EQ(Buffer_Largeure, c.w);
    EXPECT_EQ(Buffer_Hauteur, c.h);
    EXPECT_EQ(DecalX, c.dx);
    EXPECT_EQ(DecalY, c.dy);
    EXPECT_EQ(drawCockpit, c.cockpit);
    EXPECT_EQ(LOWFLAT, c.lowflat) << c.asked << " after " << c.before;
    EXPECT_EQ(FLATMODE, 1);
  }
}

TEST(BufMode, ZoomTableAndCopy) {
  std::vector<u32> table(65536);
  FillZOOMTable(table.data());
  speedTable = table.data();
  // The index packs two neighbouring pixels, low byte first, and the entry holds each of them
  // doubled: 0x1234 becomes 34 34 12 12 in memory.
  const u8 *entry = reinterpret_cast<const u8 *>(&table[0x1234]);
  EXPECT_EQ(entry[0], 0x34);
  EXPECT_EQ(entry[1], 0x34);
  EXPECT_EQ(entry[2], 0x12);
  EXPECT_EQ(entry[3], 0x12);

  std::vector<u8> src(320 * 272), dst(640 * 480, 0xEE);
  // Each row starts 193 above the previous one modulo 256. Without the i / 320 term the step would
  // be 192 and the rows would repeat every four, so a copy from the wrong row could pass.
  for (size_t i = 0; i < src.size(); i++) src[i] = u8(i * 7 + i / 320);
  src[0] = 10, src[1] = 200, src[2] = 30;
  CopyZoom(src.data(), dst.data(), 160);
  const u8 expect[] = {10, 10, 200, 200, 30, 30};
  for (int i = 0; i < 6; i++) EXPECT_EQ(dst[i], expect[i]);

  for (int mode : {4, 5}) {
    std::fill(dst.begin(), dst.end(), 0xEE);
    ZoomBufferInto(src.data(), dst.data(), mode);
    const u8 *row7 = &src[320 * 7];
    for (int x = 0; x < 640; x++) {
      // Source row 7 lands on row 42 at two output rows per source row, so the picture starts at
      // row 28 and its 210 rows end at 447. That is why rows 27 and 449 must keep the 0xEE fill.
      // Mode 5 writes each row twice; mode 4 leaves the second one alone.
      ASSERT_EQ(dst[640 * 42 + x], row7[x / 2]) << mode;
      if (mode == 5) {
        ASSERT_EQ(dst[640 * 43 + x], row7[x / 2]);
      } else {
        ASSERT_EQ(dst[640 * 43 + x], 0xEE);
      }
    }
    EXPECT_EQ(dst[640 * 27], 0xEE);
    EXPECT_EQ(dst[640 * 449], 0xEE);
  }
  // The table is a local vector, so the global must not keep pointing at it after the test
  // returns.
  speedTable = nullptr;
}

TEST(CarDraw, ListBySize) {
  // Larger sizes pick lower list numbers, and both ends are held: 500 and above give list 0, while
  // 1, 0 and negative sizes give list 53.
  const int cases[][2] = {{668, 0}, {501, 0}, {500, 0}, {480, 1}, {200, 15}, {199, 15}, {81, 26},
                          {80, 27}, {66, 31}, {59, 34}, {1, 53},  {0, 53},   {-5, 53}};
  for (const auto &c : cases) EXPECT_EQ(CarListForSize(c[0]), c[1]) << c[0];
  // The expected values agree with 1900 * 128 / (1.5 * z + 64), cut to a whole number: at depth
  // 2700 that is 243200 / 4114 = 59.1, so 59.
  EXPECT_EQ(SizeIn3D(1900, 2700), 59);
  EXPECT_EQ(SizeIn3D(1900, 2400), 66);
  EXPECT_EQ(SizeIn3D(1900, 200), 668);
}

// Builds a fresh world and a straight 16-segment window for each test, with hooks that log the
// renderer's calls by name. Tests change the window or globals afterwards, then render and compare
// the log, the window or the pixels.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Setup(3, 3);
    Nbr_Points = 16;
    rtest::StraightWindow(tabpt, Nbr_Points, 0, 1, 0, 0);
    ResetRaceCalls();
    calls.clear();
    // The hooks capture nothing, so they reach the running fixture through this static pointer,
    // which must be set before the first frame.
    self = this;
    RenderRaceCalls.DoBarrieresCollisions = [](i16 n, RoadPoint *road) {
      self->calls.push_back("barriers");
      // Samples the window at the moment of the call, so a test can tell what had already been
      // done to it by then.
      self->seenAtBarriers = road[3].surface;
      self->seenZ = road[n].z;
    };
    RenderRaceCalls.ManageAllF1 = [] { self->calls.push_back("cars"); };
    RenderRaceCalls.RangerParOrdre = [] { self->calls.push_back("sort"); };
    RenderRaceCalls.Error_Debug = [](const char *t) { self->calls.push_back(t); };
  }
  void TearDown() override {
    // Removes the hooks first, so that none of them can write to this fixture once it is
    // destroyed.
    ResetRaceCalls();
    std::string why;
    EXPECT_TRUE(world.Intact(&why)) << why;
  }
  void Render(i32 height = 0, i32 lateral = 0, i32 pitch = 0) {
    DisplayTheRoad(OffscreenBits, Nbr_Points, tabpt, 0, height, 1, lateral, pitch);
  }
  static Frame *self;
  RenderWorld world;
  std::vector<std::string> calls;
  i16 seenAtBarriers = 0;
  i32 seenZ = 0;
};
Frame *Frame::self = nullptr;

TEST_F(Frame, RaceCallsInOrderAndPracticeSkipsTheCars) {
  Render();
  EXPECT_EQ(calls, (std::vector<std::string>{"barriers", "cars", "sort"}));
  // The log keeps growing from frame to frame, so it is emptied before the second one.
  calls.clear();
  Playing_Mode = 3;
  Render();
  EXPECT_EQ(calls, (std::vector<std::string>{"barriers", "sort"}));
  EXPECT_EQ(seenZ, tabpt[Nbr_Points].z);  // unsheared when the race game looks
}

TEST_F(Frame, CodeRewriteAtLevelTwoOnly) {
  tabpt[3].surface = 73;
  tabpt[4].object = 72;
  Render();
  EXPECT_EQ(tabpt[3].surface, 73);
  EXPECT_EQ(seenAtBarriers, 73);
  simplifie = 2;
  Render();
  // The rewrite changes the window itself and is not undone after the frame. The barrier hook saw
  // 75 too, so it happens before that call.
  EXPECT_EQ(tabpt[3].surface, 75);
  EXPECT_EQ(tabpt[4].object, 75);
  EXPECT_EQ(seenAtBarriers, 75);
}

TEST_F(Frame, ShearRoundTripIsExact) {
  // A fixed seed makes a failing run repeatable.
  const unsigned seed = 20240611;
  std::mt19937 rng(seed);
  RecordProperty("seed", std::to_string(seed));
  auto any = [&](i32 lo, i32 hi) { return std::uniform_int_distribution<i32>(lo, hi)(rng); };
  for (int run = 0; run < 200; run++) {
    // Sizes 16, 20 and 31 each come up about a third of the time.
    Nbr_Points = i16(any(0, 2) == 0 ? 16 : any(0, 1) ? 20 : 31);
    for (int i = 0; i <= Nbr_Points; i++) {
      // Nearly the full 32-bit range, so that sums in the shear can pass its limits and must still
      // come back exactly. Odd runs do the same for z; even runs keep depths like those of a real
      // window.
      tabpt[i].x = any(-2147483647, 2147483647);
      tabpt[i].y = any(-2147483647, 2147483647);
      tabpt[i].z = run % 2 ? any(-2147483647, 2147483647) : any(-3000, 80000);
    }
    const HorizonPoint h = Horizon = {any(-2000000, 2000000), any(-50000, 50000), 40000, 0};
    std::vector<RoadPoint> before(tabpt, tabpt + Nbr_Points + 1);
    const i32 xo = any(-5000, 5000), he = any(-100000, 100000), zo = any(-10, 10);
    const i32 pitch = any(-28000, 28000), lateral = any(-2147483647, 2147483647);
    // CUT_4 has to undo CUT_2 from the same arguments alone, for the window points and for the
    // horizon's x and y.
    CUT_2(xo, he, zo, pitch, lateral, tabpt);
    CUT_4(xo, he, zo, pitch, lateral, tabpt);
    for (int i = 0; i <= Nbr_Points; i++) {
      ASSERT_EQ(tabpt[i].x, before[i].x) << "seed " << seed << " run " << run;
      ASSERT_EQ(tabpt[i].y, before[i].y);
      ASSERT_EQ(tabpt[i].z, before[i].z);
    }
    ASSERT_EQ(Horizon.x, h.x);
    ASSERT_EQ(Horizon.y, h.y);
  }
}

TEST_F(Frame, WholeFrameRestoresTheWindowAndClampsThePitch) {
  rtest::StraightWindow(tabpt, Nbr_Points, -1200, 1, 0, 5);
  std::vector<RoadPoint> before(tabpt, tabpt + Nbr_Points + 1);
  Render(-300, 1234, 30000);
  for (int i = 0; i <= Nbr_Points; i++) {
    EXPECT_EQ(tabpt[i].x, before[i].x);
    EXPECT_EQ(tabpt[i].y, before[i].y);
    EXPECT_EQ(tabpt[i].z, before[i].z);
  }
  // The pitch is clamped to 28000: a frame at 30000 equals one at 28000.
  const u32 crc = world.RoadAreaCrc();
  // The comparison relies on the first frame having restored the window; otherwise this one would
  // start from different points.
  Render(-300, 1234, 28000);
  EXPECT_EQ(world.RoadAreaCrc(), crc);
  EXPECT_EQ(BottomMax, Buffer_Hauteur);
}

TEST_F(Frame, HillRowsNeverRiseBehindACrest) {
  // A crest at point 5: the points behind it lie lower and are hidden.
  for (int i = 0; i <= Nbr_Points; i++) tabpt[i].y = i <= 5 ? -300 * i : -1500 + 900 * (i - 5);
  // Puts the first point behind the camera, so its row is the bottom of the buffer.
  tabpt[0].z = -100;
  Render();
  EXPECT_EQ(TabRgn[0], Buffer_Hauteur);
  // Rows count downward, and so does y: beyond the crest at -1500 come -600 and 300. A farther
  // point may keep the row or move it up, never down, so the hidden points hold the crest's row,
  // as point 9 does.
  for (int i = 2; i <= Nbr_Points; i++) EXPECT_LE(TabRgn[i], TabRgn[i - 1]) << i;
  EXPECT_EQ(TabRgn[9], TabRgn[5]);
}

TEST_F(Frame, SkyWrapAndFill) {
  Horizon.x = 5000;
  DrawSky(0, 200);
  // The wrap jumps to the exact opposite end and drops the overshoot: 5000 gives -1440000, and
  // -1500000 gives 0.
  EXPECT_EQ(Horizon.x, -1440000);
  Horizon.x = -1500000;
  DrawSky(0, 200);
  EXPECT_EQ(Horizon.x, 0);
  // Horizon (1, 20, 40000): top = 19; rows 0..19 take the sky colour.
  Horizon = {1, 20, 40000, 0};
  TheCielClr = 150;
  world.Clear(0);
  DrawSky(0, 200);
  EXPECT_EQ(world.At(10, 19), u8(PatternOf(150)));
  // Buffer column c shows panorama column 320 + c (the horizon's x).
  EXPECT_EQ(world.At(10, 20), world.sky[1 * SKY_WIDTH + 330]);
  // Panorama row is buffer row minus 19, so row 132 shows row 113.
  EXPECT_EQ(world.At(5, 132), world.sky[113 * SKY_WIDTH + 325]);
  // From panorama row 114 (buffer row 133) down to the ground the rows take
  // colour n + 64.
  EXPECT_EQ(world.At(5, 133), u8(PatternOf(64)));
  EXPECT_EQ(world.At(5, 180), u8(PatternOf(64)));
  EXPECT_EQ(world.At(5, 199), u8(PatternOf(64)));
  EXPECT_EQ(world.At(5, 203), 0);
  EXPECT_TRUE(calls.empty());
  StopDebug = 1;
  DrawSky(0, 200);
  // With StopDebug set, DrawSky reports once through the error hook and clears the flag itself.
  EXPECT_EQ(calls, (std::vector<std::string>{"DispRoad"}));
  EXPECT_EQ(StopDebug, 0);
}

TEST_F(Frame, CarsBySegment) {
  rtest::StraightWindow(tabpt, Nbr_Points, -1000, 1, 0, 0);
  for (int i = 0; i < BNR_FORMUL; i++) TabOrder[i] = u16(i);
  // A segment includes its near point but not its far one. Here points 2 and 3 lie at 4000 and
  // 6500, so car 3 belongs to this segment and car 4 to the next.
  tabf1[3].z = tabpt[2].z;      // on segment 2-3
  tabf1[4].z = tabpt[3].z;      // the next one out
  tabf1[5].z = 0;               // never drawn
  tabf1[6].x = 7000;            // off the road, but not on this segment
  tabf1[6].speed = 1000;
  tabf1[6].laneStep = 3;
  MultForTime = 2;
  world.Clear(0);
  ManageF1(OffscreenBits, 2, 3);
  // Counts the non-zero bytes of the visible rows, leaving out the guards and the spare row below.
  const int drawn = world.width * world.height - int(std::count(world.buffer.begin() + rtest::kGuardBytes,
                                                                world.buffer.begin() + rtest::kGuardBytes +
                                                                    world.width * world.height,
                                                                u8(0)));
  EXPECT_GT(drawn, 0);
  // Pushed back only by the segment that holds it.
  EXPECT_EQ(tabf1[6].lateralSpeed, 0);
  EXPECT_EQ(tabf1[6].speed, 1000);
  EXPECT_EQ(tabf1[6].laneStep, 3);

  // Only car 3 lies on segment 2-3: the same picture with car 3 alone.
  const u32 crc = world.RoadAreaCrc();
  // Moving the other cars away must leave the CRC unchanged, which proves they added nothing to
  // the first picture.
  for (int c : {4, 5, 6}) tabf1[c].z = -100000;
  world.Clear(0);
  ManageF1(OffscreenBits, 2, 3);
  EXPECT_EQ(world.RoadAreaCrc(), crc);

  // Practice: nothing drawn, nobody pushed back.
  Playing_Mode = 3;
  tabf1[6].lateralSpeed = 0;
  world.Clear(0);
  ManageF1(OffscreenBits, 2, 3);
  EXPECT_EQ(tabf1[6].lateralSpeed, 0);
  EXPECT_EQ(world.At(320, 200), 0);
}

TEST_F(Frame, CarSurfaceStepWrapsIntoTheCircuit) {
  std::vector<u8> block(sizeof(CircuitRoad), 0);
  CircuitRoad *road = reinterpret_cast<CircuitRoad *>(block.data());
  road->stepCount = 40;
  // Each step stores its own number, so the returned surface tells which step was read.
  for (int s = 0; s < kRoadSteps; s++) road->steps[s].surface = i16(s);
  CircuitRoad *saved = TheEdit;
  TheEdit = road;
  EXPECT_EQ(CircuitStepSurface(2), 2);
  EXPECT_EQ(CircuitStepSurface(40), 40);
  // Steps are numbered from 1 to stepCount, not from 0: 40 stays 40, 41 wraps to 1 and 0 becomes
  // 40. 400000 is a multiple of 40, so it also gives 40.
  EXPECT_EQ(CircuitStepSurface(41), 1);
  EXPECT_EQ(CircuitStepSurface(42), 2);
  EXPECT_EQ(CircuitStepSurface(0), 40);
  EXPECT_EQ(CircuitStepSurface(400000), 400000 % 40 == 0 ? 40 : 400000 % 40);
  TheEdit = nullptr;
  // With no circuit loaded the surface is 0.
  EXPECT_EQ(CircuitStepSurface(5), 0);
  TheEdit = saved;
}

TEST_F(Frame, CarColourCodesOutsideTheBodyAreSkipped) {
  static u8 bytes[2 + 8 * 4];
  LineList *list = reinterpret_cast<LineList *>(bytes);
  list->count = 4;
  list->pas[1] = {0, 0, 7, 10};    // no colour: skipped
  list->pas[2] = {0, 1, 300, 10};  // masked to the table
  list->pas[3] = {0, 2, 3, 10};    // body colour 1
  LineList *saved = TabLinG[27];
  // Size 80 selects list 27, so the call below draws this list. The old pointer is put back at the
  // end.
  TabLinG[27] = list;
  Point2D pos = {100, 50};
  DrawHere(OffscreenBits, pos, 1, 80, 2, 0);
  EXPECT_EQ(world.At(100, 51), 0);
  EXPECT_EQ(world.At(100, 52), u8(PatternOf(300 & 255)));
  // Code 3 picks body colour 1, stored 32 too high: for car 2 that is 87, drawn as 55.
  EXPECT_EQ(world.At(100, 53), u8(PatternOf(tabcolorsF1[2].body[1] - 32)));
  TabLinG[27] = saved;
}

}  // namespace
