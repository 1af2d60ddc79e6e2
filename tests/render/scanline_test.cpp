// Projection, LongPal, span fills and edge tracers.
#include <gtest/gtest.h>
#include "render_world.h"
#include "scanline.h"
#include "race_link.h"

using rtest::RenderWorld;

namespace {

// Compares the low-level drawing routines with worked numbers. The fixture builds a RenderWorld in
// mode 3 for each test, and some tests call Setup again to compare with mode 4. Span tests read
// pixels back through world.At, while tracer tests fill the edge tables with markers, trace an
// edge and let Written list the rows that changed. BottomMax is a shared global, so tests that
// depend on a particular clip row set it before drawing.
class Scanline : public ::testing::Test {
 protected:
  void SetUp() override { world.Setup(3, 3); }
  RenderWorld world;
};

// Holds the expected point as well as the screen position, because pt3dto2d writes to its input:
// zero coordinates come back as 1.
struct ProjCase {
  int mode;
  Point3D in;
  i16 x, y;
  Point3D rewritten;
};

TEST_F(Scanline, ProjectionExamples) {
  // In mode 3 the centre column is 320. With a divisor of 1, x 100 lands 100 * 128 = 12800 columns
  // to its right; the all-zero point becomes {1, 1, 1} and lands 128 / 65 = 1 column right. Mode 4
  // halves the first case's offset from 33 to 16.
  const ProjCase cases[] = {
      {3, {1000, 0, 2500}, 353, 156, {1000, 1, 2500}},
      {4, {1000, 0, 2500}, 176, 153, {1000, 1, 2500}},
      {3, {1, 20, 40000}, 320, 134, {1, 20, 40000}},
      {3, {0, 0, 0}, 321, 657, {1, 1, 1}},
      // Depth -42 still gives a positive divisor of 1.
      {3, {100, -200, -42}, 320 + 12800, 660 - 74 * 256, {100, -200, -42}},
  };
  for (const ProjCase &c : cases) {
    world.Setup(c.mode, 3);
    Point3D p = c.in;
    Point2D s;
    pt3dto2d(&s, &p);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " z " << c.in.z);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(p.x, c.rewritten.x);
    EXPECT_EQ(p.y, c.rewritten.y);
    EXPECT_EQ(p.z, c.rewritten.z);
  }
}

TEST_F(Scanline, ProjectionOfNegativeAndExtremeDepths) {
  // Behind the camera the divisor turns negative; nothing overflows and the
  // 32-bit form stays within its clamp.
  const Point3D cases[] = {{1000, 500, -43},        {1000, 500, -100000},     {2147483647, 2147483647, 1},
                           {-2147483647, 5, 2147483647}, {5, -2147483647, -2147483647}};
  // Copied by value because the projection takes a pointer it may write through. Within the clamp,
  // the difference of two coordinates still fits in 32 bits.
  for (Point3D c : cases) {
    LongPoint2D l;
    Longpt3dto2d(&l, &c);
    EXPECT_LE(l.x, 0x3FFFFFFF);
    EXPECT_GE(l.x, -0x3FFFFFFF);
    EXPECT_LE(l.y, 0x3FFFFFFF);
    EXPECT_GE(l.y, -0x3FFFFFFF);
  }
  // Depth -43 is one step past -42, the depth that still has a positive divisor, so a point with
  // positive x must now land left of centre.
  Point3D behind = {1000, 500, -43};
  LongPoint2D l;
  Longpt3dto2d(&l, &behind);
  EXPECT_LT(l.x, 320);  // mirrored to the left
}

TEST_F(Scanline, Sizes) {
  // The vertical scale is twice the horizontal one and is truncated once, hence 127 and not 2 * 63
  // = 126.
  EXPECT_EQ(SizeIn3D(1900, 2500), 63);
  EXPECT_EQ(SizeIn3DV(1900, 2500), 127);
  // Depth 0 is sized with divisor 65 and so does not divide by zero: 243200 / 65 gives 3741.
  EXPECT_EQ(SizeIn3D(1900, 0), 1900 * 128 / 65);
  // The numbers the scenery tests' recorder gives the passes.
  EXPECT_EQ(SizeIn3D(6100, 10000), 51);
  EXPECT_EQ(SizeIn3D(16000, 10000), 135);
  EXPECT_EQ(SizeIn3D(1000, 1000), 81);
  // Mode 4 halves the sizes, rounding down: 63 to 31, 51 to 25, 135 to 67.
  world.Setup(4, 3);
  EXPECT_EQ(SizeIn3D(1900, 2500), 31);
  EXPECT_EQ(SizeIn3D(6100, 10000), 25);
  EXPECT_EQ(SizeIn3D(16000, 10000), 67);
}

TEST(LongPal, TableWithoutAndWithReservedColours) {
  u32 t[256];
  struct Entry {
    int colour, shows;
  };
  const Entry plain[] = {{0, 1},   {34, 35}, {35, 35}, {47, 47}, {48, 47},  {60, 35},  {61, 35},
                         {62, 34}, {63, 33}, {64, 48}, {79, 63}, {80, 48},  {81, 63},  {95, 49},
                         {96, 96}, {200, 200}, {255, 255}};
  BuildLongPal(t, 0);
  // The multiplication repeats the index in all four bytes, so 35 becomes 0x23232323 and one
  // 32-bit write colours four pixels.
  for (const Entry &e : plain) EXPECT_EQ(t[e.colour], u32(e.shows) * 0x01010101u) << e.colour;
  // Rebuilding over the same table also shows that old entries are replaced: colour 0 goes from 1
  // to 10.
  BuildLongPal(t, 1);
  const Entry reserved[] = {{0, 10}, {35, 44}, {80, 57}, {81, 72}, {246, 255}, {247, 255}, {250, 255}, {255, 255}};
  for (const Entry &e : reserved) EXPECT_EQ(t[e.colour], u32(e.shows) * 0x01010101u) << e.colour;
}

TEST_F(Scanline, InitLongPalSetsTheDrawingOrder) {
  // The order is reversed first, so an ascending result can only come from InitLongPal.
  for (int i = 0; i < 20; i++) TabOrder[i] = u16(19 - i);
  InitLongPal();
  for (int i = 0; i < 20; i++) EXPECT_EQ(TabOrder[i], i);
}

struct SpanCase {
  i32 x, length, y;
  int firstCol, lastCol;  // -1: nothing drawn
};

TEST_F(Scanline, TransfertClipsToTheRowAndTheClipRow) {
  // The clip row itself is drawn: the cases expect pixels on row 200 and none on 201.
  BottomMax = 200;
  // Columns cut off at the left shorten the span instead of shifting it: x -10 with length 20
  // leaves columns 0 to 9.
  const SpanCase cases[] = {
      {-10, 700, 10, 0, 639}, {-10, 20, 10, 0, 9},     {640, 5, 10, -1, -1}, {10, 5, 201, -1, -1},
      {10, 5, 200, 10, 14},   {10, 0, 10, -1, -1},     {-20, 10, 10, -1, -1}, {630, 100, 10, 630, 639},
      {5, 5, -1, -1, -1},     {-5, 645, 10, 0, 639},
  };
  for (const SpanCase &c : cases) {
    world.Clear(0);
    Transfert(RowPtr(c.y), c.length, 0x07070707, c.x, c.y);
    SCOPED_TRACE(testing::Message() << "x " << c.x << " length " << c.length << " y " << c.y);
    // The loop includes row height, the extra row below the road area that Clear also resets, so a
    // spill into it shows up.
    for (int y = 0; y <= world.height; y++)
      for (int x = 0; x < world.width; x++) {
        const bool in = y == c.y && c.firstCol >= 0 && x >= c.firstCol && x <= c.lastCol;
        ASSERT_EQ(world.At(x, y), in ? 7 : 0) << "at " << x << "," << y;
      }
  }
  std::string why;
  EXPECT_TRUE(world.Intact(&why)) << why;
}

TEST_F(Scanline, TransfertPatternBytesFollowTheSpan) {
  // The lowest byte of the pattern goes to the span's first column, wherever that is: column 5
  // gets 1, and after four pixels the pattern repeats.
  Transfert(RowPtr(3), 6, 0x04030201, 5, 3);
  const u8 expect[] = {1, 2, 3, 4, 1, 2};
  for (int i = 0; i < 6; i++) EXPECT_EQ(world.At(5 + i, 3), expect[i]);
  EXPECT_EQ(world.At(4, 3), 0);
  EXPECT_EQ(world.At(11, 3), 0);
  IndirectTransfert(RowPtr(4), 3, 0, 0, 4);  // colour 0 shows index 1
  EXPECT_EQ(world.At(2, 4), 1);
}

// Rows written by a tracer into a table that starts out as a marker.
template <typename T>
std::vector<std::pair<int, long long>> Written(const T *table, T marker) {
  // Rows come out in ascending order, so front and back are the first and last rows written. A
  // traced value equal to the marker would count as unwritten.
  std::vector<std::pair<int, long long>> out;
  for (int r = 0; r < SCAN_ROWS; r++)
    if (table[r] != marker) out.push_back({r, (long long)table[r]});
  return out;
}

// Call this before each trace, or rows from the previous one count as written. The road tables
// hold 16-bit values, which -77777 would not fit, hence their smaller marker.
void ResetTables() {
  for (int r = 0; r < SCAN_ROWS; r++) {
    tabBorderA[r] = tabBorderB[r] = -77777;
    tab2d1[r] = tab2d2[r] = -7777;
  }
}

struct EdgeCase {
  const char *what;
  i32 x1, y1, x2, y2;
  i16 bottom;
  int polyFirst, polyLast;  // rows written by EnterPointBorderA (-1: none)
  int roadFirst, roadLast;  // rows written by EnterPoint1
  long long firstX, lastX;  // polygon values at the first and last row
};

TEST_F(Scanline, EdgeTracerRowRanges) {
  // Polygon edges leave out their lower end row: from 10 to 20 they write 10 to 19. They still
  // include the clip row when cut there, while road edges stop one row before it. The flat edge
  // moves 10 columns a row and stores the last column of each run, 109 on row 10. Values off the
  // right become 640, one past the last column.
  const EdgeCase cases[] = {
      {"left of the buffer", -5, 10, -1, 50, 240, 10, 50, 10, 49, 0, 0},
      {"clamped at the clip row", -5, 10, -1, 50, 30, 10, 30, 10, 29, 0, 0},
      {"right of the buffer", 700, 10, 650, 50, 240, 10, 50, 10, 49, 640, 640},
      {"horizontal", 10, 20, 300, 20, 240, -1, -1, -1, -1, 0, 0},
      {"vertical inside", 100, 10, 100, 20, 240, 10, 19, 10, 20, 100, 100},
      {"steep inside", 100, 10, 105, 30, 240, 10, 29, 10, 30, 100, 104},
      {"flat inside", 100, 10, 200, 20, 240, 10, 19, 10, 19, 109, 199},
      {"wholly below the clip row", 10, 250, 30, 300, 240, -1, -1, -1, -1, 0, 0},
      {"wholly above the buffer", 10, -50, 30, -10, 240, -1, -1, -1, -1, 0, 0},
      {"running off the right", 600, 0, 700, 80, 240, 0, 80, 0, 79, 601, 640},
      {"running off the right, low clip", 600, 0, 700, 80, 60, 0, 59, 0, 59, 601, 640},
      {"from far above", 100, -100000, 100, 10, 240, 0, 9, 0, 10, 100, 100},
  };
  for (const EdgeCase &c : cases) {
    SCOPED_TRACE(c.what);
    BottomMax = c.bottom;
    ResetTables();
    EnterPointBorderA(c.x1, c.y1, c.x2, c.y2);
    auto poly = Written(tabBorderA, -77777);
    if (c.polyFirst < 0) {
      EXPECT_TRUE(poly.empty());
    } else {
      ASSERT_FALSE(poly.empty());
      EXPECT_EQ(poly.front().first, c.polyFirst);
      EXPECT_EQ(poly.back().first, c.polyLast);
      // With rows in ascending order, a count equal to the span proves that there are no gaps.
      EXPECT_EQ(int(poly.size()), c.polyLast - c.polyFirst + 1);
      EXPECT_EQ(poly.front().second, c.firstX);
      EXPECT_EQ(poly.back().second, c.lastX);
    }
    ResetTables();
    EnterPoint1(c.x1, c.y1, c.x2, c.y2, 40, 70);
    auto road = Written(tab2d1, i16(-7777));
    if (c.roadFirst < 0) {
      EXPECT_TRUE(road.empty());
    } else {
      ASSERT_FALSE(road.empty());
      EXPECT_EQ(road.front().first, c.roadFirst);
      EXPECT_EQ(road.back().first, c.roadLast);
      // The first value passed must appear in tabC at the top row and the second in tabCC at the
      // bottom row.
      EXPECT_EQ(tabC[road.front().first], 40);
      EXPECT_EQ(tabCC[road.back().first], 70);
    }
  }
}

TEST_F(Scanline, EdgeTracersAgreeInEitherDirection) {
  BottomMax = 240;
  // Polygons that share an edge may trace it from opposite ends; a rounding difference would leave
  // gaps or overlaps between them.
  const i32 ends[][4] = {{10, 5, 300, 200}, {300, 5, 10, 200}, {-900, -40, 2000, 300}, {320, 100, 321, 239}};
  for (const auto &e : ends) {
    ResetTables();
    EnterPointBorderB(e[0], e[1], e[2], e[3]);
    auto forward = Written(tabBorderB, -77777);
    ResetTables();
    EnterPointBorderB(e[2], e[3], e[0], e[1]);
    EXPECT_EQ(Written(tabBorderB, -77777), forward);
  }
}

TEST_F(Scanline, RoadEdgeValuesStayIn16Bits) {
  BottomMax = 240;
  ResetTables();
  EnterPoint2(100, 0, 2000000000, 239);  // leaves the buffer to the right
  // Row 239 is left out because a road edge may stop before its end row. An unwritten row would
  // still hold -7777 and fail the lower bound.
  for (int r = 0; r < 239; r++) {
    EXPECT_GE(tab2d2[r], 0);
    EXPECT_LE(tab2d2[r], 640);
  }
  ResetTables();
  EnterPoint2(-2000000000, 0, 2000000000, 239);
  for (int r = 0; r < 240; r++) {
    // Two values within 16000 of zero differ by at most 32000, which still fits in 16 bits.
    EXPECT_GE(tab2d2[r], -16000);
    EXPECT_LE(tab2d2[r], 16000);
  }
}

}  // namespace
