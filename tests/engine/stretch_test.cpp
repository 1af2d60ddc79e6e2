// Stretch and rotate blit: the zoom, size and trigonometric tables, sizes and
// rotated rectangles, and scaled, clipped, transparent and turned blits
// checked pixel by pixel against the source.
#include "extras_testlib.h"
#include "kx_stretch.h"

#include <utility>
#include <vector>

using kxtest::ExtrasTest;

namespace {

class StretchTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    // Counted after the base set-up and before the tables are built, so TearDown compares against
    // the base blocks alone.
    baseBlocks_ = KX_NbAlloc_Var;
    KX_InitStretchSystem(0);
  }
  void TearDown() override {
    // The tables must go before the count is compared, and before the base class takes down what
    // they were allocated from.
    KX_ShutStretchSystem();
    EXPECT_EQ(baseBlocks_, KX_NbAlloc_Var) << "every table released";
    ExtrasTest::TearDown();
  }
  // Source pixel (x, y) holds a value no other nearby pixel holds, never 0.
  static u8 Value(int x, int y) { return u8(1 + (x * 7 + y * 13) % 251); }
  // Rows are addressed through bytesPerRow, which need not equal the width. The caller frees the
  // bitmap.
  KX_Bmap *Source(int w, int h) {
    KX_Bmap *b = Make(i16(w), i16(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->pixels[y * b->bytesPerRow + x] = Value(x, y);
    return b;
  }
  i16 baseBlocks_ = 0;
};

TEST_F(StretchTest, ZoomSizeAndTrigonometricTables) {
  // There is one table for every second percent, so 50 is found at index 24. Entry 0 holds the
  // number of steps, 320 * 50 / 100 = 160, and the source offsets follow from entry 1.
  const u16 *half = KX_Zoom_Table[50 / 2 - 1];
  ASSERT_EQ(160, half[0]);
  for (int k = 0; k < 160; ++k) ASSERT_EQ(2 * k, half[1 + k]);
  // At 200 percent each source offset appears twice: 0, 0, 1, 1 and so on up to 319 in entry 640.
  const u16 *dbl = KX_Zoom_Table[200 / 2 - 1];
  ASSERT_EQ(640, dbl[0]);
  EXPECT_EQ(0, dbl[1]);
  EXPECT_EQ(0, dbl[2]);
  EXPECT_EQ(1, dbl[3]);
  EXPECT_EQ(319, dbl[640]);
  // 320 * 2 / 100 is 6.4, cut to 6.
  EXPECT_EQ(6, KX_Zoom_Table[0][0]) << "zoom 2: 6 entries";
  EXPECT_EQ(0, KX_Zoom_Calc);
  EXPECT_EQ(nullptr, KX_Zoom_Size);

  // Values are fixed point with 16384 for 1.0, cut toward zero: the cosine of 30 degrees is
  // 14188.9 and stored as 14188, the sine of 359 degrees is -285.9 and stored as -285.
  const struct {
    int degrees;
    i16 cos, sin;
  } trig[] = {{0, 16384, 0},     {30, 14188, 8192},   {45, 11585, 11585}, {60, 8192, 14188},
              {90, 0, 16384},    {120, -8192, 14188}, {180, -16384, 0},   {210, -14188, -8192},
              {270, 0, -16384},  {359, 16381, -285}};
  for (const auto &t : trig) {
    EXPECT_EQ(t.cos, KX_CosTab_Var[t.degrees]) << t.degrees;
    EXPECT_EQ(t.sin, KX_SinTab_Var[t.degrees]) << t.degrees;
  }
}

TEST_F(StretchTest, StretchSizeWithAndWithoutTheSizeTable) {
  // Both ways of finding a size must agree, so the same checks run with and without the size
  // table. The old tables are released before each new set-up.
  for (u8 withTable : {0, 1}) {
    KX_ShutStretchSystem();
    KX_InitStretchSystem(withTable);
    EXPECT_EQ(withTable, KX_Zoom_Calc);
    i16 w, h;
    KX_GetStretchSize(320, 200, 50, 50, &w, &h);
    EXPECT_EQ(160, w);
    EXPECT_EQ(100, h);
    // Fractions are dropped: 33 * 150 / 100 = 49.5 gives 49, and 7 * 101 / 100 = 7.07 gives 7.
    KX_GetStretchSize(33, 7, 150, 101, &w, &h);
    EXPECT_EQ(49, w);
    EXPECT_EQ(7, h);
    KX_GetStretchSize(1000, 1000, 100, 100, &w, &h);
    EXPECT_EQ(1000, w) << "100 % gives the size itself";
    if (withTable) {
      // The table has 321 entries per percent, for sizes 0 to 320, and is indexed by the full
      // zoom, not half of it. Size 320 / 3 = 106 at 200 percent gives 212.
      EXPECT_EQ(212, KX_Zoom_Size[200 * 321 + 320 / 3]);
    }
  }
}

TEST_F(StretchTest, RotationOfPointsAndRectangles) {
  i16 x, y;
  KX_GetRot(37, -4, 10, 20, 0, &x, &y);
  EXPECT_EQ(37, x);
  EXPECT_EQ(-4, y);
  // A positive angle turns the point from the right of the centre to a smaller y: the offset (10,
  // 0) becomes (0, -10).
  KX_GetRot(60, 50, 50, 50, 90, &x, &y);
  EXPECT_EQ(50, x);
  EXPECT_EQ(40, y);
  KX_GetRot(60, 50, 50, 50, 180, &x, &y);
  EXPECT_EQ(40, x);
  EXPECT_EQ(50, y);
  i16 r[4];
  // The inclusive corner 9 counts as the edge 10, and the result lies one further: 100 + 10 + 1 =
  // 111.
  KX_GetStretchRotRect(0, 0, 9, 9, 100, 100, 100, 100, 5, 5, 0, r);
  EXPECT_EQ(100, r[0]);
  EXPECT_EQ(100, r[1]);
  EXPECT_EQ(111, r[2]);
  EXPECT_EQ(111, r[3]);
  KX_GetStretchRotRect(0, 0, 19, 9, 0, 0, 50, 200, 0, 0, 90, r);
  // Corners (0,0) (20,0) (20,10) (0,10) turned 90 degrees around (0, 0):
  // x from 0 to 10, y from -20 to 0.
  EXPECT_EQ(0, r[0]);
  // The zoom applies after the turn, so the x zoom acts on what was the height. y runs from -20 *
  // 2 = -40 to 0 + 1, and x ends at 10 / 2 + 1 = 6.
  EXPECT_EQ(-40, r[1]);
  EXPECT_EQ(6, r[2]);
  EXPECT_EQ(1, r[3]);
}

// Scaled and turned blits: every pixel of the area drawn holds the source
// pixel it maps back to; the listed pixels around it are left alone.
struct Blit {
  const char *name;
  int sourceW, sourceH, destW, destH;
  // Source rectangle with inclusive corners, destination start, zooms in percent, then the centre
  // and angle of the turn. The centre is relative to the rectangle's corner.
  i16 x1, y1, x2, y2, dx, dy, zoomX, zoomY, cx, cy, angle;
  int left, top, right, bottom;             // destination area drawn, inclusive
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*from)(int x, int y, int *sx, int *sy);  // the source pixel of (x, y)
  std::vector<std::pair<int, int>> blank;
};

TEST_F(StretchTest, ScaledAndTurnedBlitsMapEachPixelBackToTheSource) {
  // Areas follow from the sizes: 100 pixels at 50 percent from 5 on cover 5 to 54. With a start of
  // -10 the first 10 columns fall off, so destination column 0 shows source column 20. In the
  // quarter turn the source corner (10, 10) lands on (0, 10).
  const Blit blits[] = {
      {"half zoom takes every second pixel", 100, 100, 120, 120, 0, 0, 99, 99, 5, 5, 50, 50, 0, 0,
       0, 5, 5, 54, 54,
       [](int x, int y, int *sx, int *sy) { *sx = 2 * (x - 5), *sy = 2 * (y - 5); },
       {{55, 5}, {5, 55}, {4, 5}}},
      {"double zoom repeats every pixel both ways", 30, 20, 100, 60, 10, 5, 19, 9, 0, 0, 200, 200,
       0, 0, 0, 0, 0, 19, 9,
       [](int x, int y, int *sx, int *sy) { *sx = 10 + x / 2, *sy = 5 + y / 2; },
       {{20, 0}, {0, 10}}},
      {"negative start skips destination columns and rows, cut at the edge", 100, 100, 40, 40,
       0, 0, 99, 99, -10, -4, 50, 50, 0, 0, 0, 0, 0, 39, 39,
       [](int x, int y, int *sx, int *sy) { *sx = 2 * (x + 10), *sy = 2 * (y + 4); },
       {}},
      {"half turn around (5, 5)", 40, 40, 40, 40, 10, 10, 19, 19, 0, 0, 100, 100, 5, 5, 180,
       1, 1, 10, 10,
       [](int x, int y, int *sx, int *sy) { *sx = 20 - x, *sy = 20 - y; },
       {{0, 0}, {11, 5}}},
      {"quarter turn around (5, 5)", 40, 40, 40, 40, 10, 10, 19, 19, 0, 0, 100, 100, 5, 5, 90,
       0, 1, 9, 10,
       [](int x, int y, int *sx, int *sy) { *sx = 20 - y, *sy = 10 + x; },
       {{10, 5}}},
  };
  for (const Blit &b : blits) {
    SCOPED_TRACE(b.name);
    KX_Bmap *s = Source(b.sourceW, b.sourceH);
    KX_Bmap *d = Make(i16(b.destW), i16(b.destH));
    KX_StretchBmap(s, d, b.x1, b.y1, b.x2, b.y2, b.dx, b.dy, 0, b.zoomX, b.zoomY, b.cx, b.cy,
                   b.angle);
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) {
        int sx, sy;
        b.from(x, y, &sx, &sy);
        ASSERT_EQ(Value(sx, sy), At(d, x, y)) << x << "," << y;
      }
    // Source never writes a 0, so a 0 here means the blit did not reach the pixel.
    for (const auto &p : b.blank) EXPECT_EQ(0, At(d, p.first, p.second)) << p.first << "," << p.second;
    KX_FreeBmap(d);
    KX_FreeBmap(s);
  }
}

TEST_F(StretchTest, ZoomOneHundredAndOneDrawsLikeOneHundredButThroughTheScaledPath) {
  KX_Bmap *s = Source(40, 30);
  KX_Bmap *scaled = Make(64, 64);
  KX_Bmap *plain = Make(64, 64);
  // 101 / 2 - 1 and 100 / 2 - 1 are both 49, so the odd zoom uses the table for 100, and the sizes
  // 40.4 and 30.3 are cut back to 40 and 30.
  KX_StretchBmap(s, scaled, 0, 0, 39, 29, 3, 4, 0, 101, 101, 0, 0, 0);
  KX_BitMove(s, plain, 0, 0, 39, 29, 3, 4, 0);
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(plain->pixels[i], scaled->pixels[i]) << i;
  KX_FreeBmap(plain);
  KX_FreeBmap(scaled);
  KX_FreeBmap(s);
}

TEST_F(StretchTest, TransparentSkipsZeroPixelsAndCopiesTheOthersAsTheyAre) {
  KX_Bmap *s = Make(4, 2, {0, 5, 0, 6, 7, 0, 8, 0});
  KX_Bmap *d = Make(8, 4);
  // With a background of 99, a copied 0 can be told from a skipped one.
  for (int i = 0; i < 32; ++i) d->pixels[i] = 99;
  // The 1 after the destination position turns transparency on; the other blits here pass 0.
  KX_StretchBmap(s, d, 0, 0, 3, 1, 0, 0, 1, 200, 200, 0, 0, 0);
  const u8 row0[] = {99, 99, 5, 5, 99, 99, 6, 6};
  const u8 row2[] = {7, 7, 99, 99, 8, 8, 99, 99};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(row0[x], At(d, x, 0)) << x;
    EXPECT_EQ(row0[x], At(d, x, 1)) << x;
    EXPECT_EQ(row2[x], At(d, x, 2)) << x;
  }
  KX_FreeBmap(d);
  KX_FreeBmap(s);
}

TEST_F(StretchTest, ClipRectangleLimitsOneBlitAndIsUsedUp) {
  KX_Bmap *s = Source(100, 100);
  KX_Bmap *d = Make(100, 100);
  // The clip corners are inclusive and global. The blit sets KX_ClipX1_Var back to KX_NONE, so
  // they have to be given again for the next one.
  KX_ClipX1_Var = 20;
  KX_ClipY1_Var = 10;
  KX_ClipX2_Var = 29;
  KX_ClipY2_Var = 14;
  KX_StretchBmap(s, d, 0, 0, 99, 99, 0, 0, 0, 50, 50, 0, 0, 0);
  EXPECT_EQ(KX_NONE, KX_ClipX1_Var);
  int drawn = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (At(d, x, y) != 0) {
        ++drawn;
        ASSERT_TRUE(x >= 20 && x <= 29 && y >= 10 && y <= 14) << x << "," << y;
        // Clipping must not shift the picture: the first visible pixel (20, 10) still shows source
        // pixel (40, 20).
        ASSERT_EQ(Value(2 * x, 2 * y), At(d, x, y));
      }
  // The clip lies inside the 50 by 50 area, so exactly 10 columns by 5 rows are drawn.
  EXPECT_EQ(50, drawn);
  // A clip wholly outside the area draws nothing and is used up too.
  KX_ClearBmap(d);
  // The scaled area ends at column 49, so a clip starting at column 60 cannot meet it.
  KX_ClipX1_Var = 60;
  KX_ClipY1_Var = 0;
  KX_ClipX2_Var = 99;
  KX_ClipY2_Var = 99;
  KX_StretchBmap(s, d, 0, 0, 99, 99, 0, 0, 0, 50, 50, 0, 0, 0);
  EXPECT_EQ(KX_NONE, KX_ClipX1_Var);
  for (int i = 0; i < 100 * 100; ++i) ASSERT_EQ(0, d->pixels[i]);
  KX_FreeBmap(d);
  KX_FreeBmap(s);
}

TEST_F(StretchTest, WithoutTablesOnlyThePlainBlitDraws) {
  KX_ShutStretchSystem();
  KX_Bmap *s = Source(10, 10);
  KX_Bmap *d = Make(20, 20);
  KX_StretchBmap(s, d, 0, 0, 9, 9, 0, 0, 0, 50, 50, 0, 0, 0);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(0, d->pixels[i]);
  // At 100 percent without a turn no table is needed, so this blit still copies.
  KX_StretchBmap(s, d, 0, 0, 9, 9, 0, 0, 0, 100, 100, 0, 0, 0);
  EXPECT_EQ(Value(9, 9), At(d, 9, 9));
  KX_FreeBmap(d);
  KX_FreeBmap(s);
  // TearDown shuts the system down again, so the tables are rebuilt to keep set-up and shutdown
  // paired.
  KX_InitStretchSystem(0);
}

}  // namespace
