// Polygons, near-plane cuts, lines, trees, blocks and the texture mappers.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "mappers.h"
#include "poly3d.h"
#include "race_link.h"
#include "render_world.h"
#include "scanline.h"

using rtest::RenderWorld;

namespace {

const TexUV kUVs[4] = {{240, 720}, {400, 720}, {400, 880}, {240, 880}};

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override { world.Setup(3, 3); }
  void TearDown() override {
    std::string why;
    EXPECT_TRUE(world.Intact(&why)) << why;
  }
  int Count(u8 colour) const {
    int n = 0;
    for (int y = 0; y <= world.height; y++)
      for (int x = 0; x < world.width; x++) n += world.At(x, y) == colour;
    return n;
  }
  RenderWorld world;
};

TEST_F(Primitives, FlatQuadLeavesTheRightColumnUnfilled) {
  for (int r = 0; r < 240; r++) tabBorderA[r] = 100, tabBorderB[r] = 110;
  DrawThePoly(200, 10, 20);
  const u8 c = u8(PatternOf(200));
  for (int x = 95; x < 115; x++) EXPECT_EQ(world.At(x, 15), (x >= 100 && x < 110) ? c : 0) << x;
  EXPECT_EQ(world.At(105, 20), 0);  // bottom row excluded
  EXPECT_EQ(world.At(105, 10), c);
}

TEST_F(Primitives, FlatPolygonSameAreaWhateverTheCornerOrder) {
  Point3D a[4] = {{-3000, 90, 5000}, {-3000, 90, 9000}, {3000, 90, 9000}, {3000, 90, 5000}};
  Point3D b[4] = {a[3], a[2], a[1], a[0]};
  FlatPolygon(&a[0], &a[1], &a[2], &a[3], 150);
  const int first = Count(150);
  EXPECT_GT(first, 100);
  world.Clear(0);
  FlatPolygon(&b[0], &b[1], &b[2], &b[3], 150);
  EXPECT_EQ(Count(150), first);
}

TEST_F(Primitives, NearPlaneCut) {
  // All corners behind: nothing drawn, nothing moved.
  Point3D behind[4] = {{-3000, 90, 0}, {-3000, 90, -10}, {3000, 90, -10}, {3000, 90, 0}};
  FlatPolygon(&behind[0], &behind[1], &behind[2], &behind[3], 150);
  EXPECT_EQ(Count(150), 0);
  EXPECT_EQ(behind[0].z, 0);
  // One corner behind is moved toward its partner (form A: x + C d (x - xp)).
  Point3D one[4] = {{-3000, 90, -500}, {-3100, 90, 2000}, {3000, 90, 2000}, {3000, 90, 100}};
  FlatPolygon(&one[0], &one[1], &one[2], &one[3], 150);
  EXPECT_EQ(one[0].z, 1);
  EXPECT_EQ(one[0].x, -3000 + int(0.0004 * -500 * 100));
  EXPECT_GT(Count(150), 0);
}

// Pixels whose ray meets a roof quad: its near and far edges across the
// depth (x at xin and xout, y at yin and yout, from zNear to zFar), solved
// exactly for the projection without its small far-curvature term.
std::vector<char> RoofReference(int w, int h, double xin, double yin, double xout, double yout, double zNear,
                                double zFar) {
  std::vector<char> ref(size_t(w) * h, 0);
  const double scale = GraphBufMode >= 4 ? 0.5 : 1.0, k = (yout - yin) / (xout - xin);
  for (int py = 0; py < h; py++)
    for (int px = 0; px < w; px++) {
      // x = a (1.5 z + 64) / 128 and y = b (1.5 z + 64) / 256 + 3 z on the plane y = yin + k (x - xin).
      const double a = (px + 0.5 - DecalX) / scale, b = (py + 0.5 - DecalY) / scale;
      const double A = b * 1.5 / 256 + 3 - k * a * 1.5 / 128, B = b * 64 / 256 - yin - k * (a * 64 / 128 - xin);
      if (std::fabs(A) < 1e-12) continue;
      const double z = -B / A, x = a * (1.5 * z + 64) / 128;
      if (z < 0.5 || z < zNear || z > zFar || (x - xin) * (x - xout) > 0) continue;
      ref[size_t(py) * w + px] = 1;
    }
  return ref;
}

// The roofs of the stands beside the start pass over the car: their near
// corners lie behind the camera and are cut. What is drawn is the roof where
// it lies, within two pixels: nothing across the sky beside it.
TEST_F(Primitives, RoofsOverTheCameraCoverTheirOwnGeometry) {
  struct Case {
    int mode, lateral, side, zNear;
  };
  std::vector<Case> cases;
  for (int lateral : {-7000, 0, 7000})
    for (int side : {-1, 1})
      for (int zNear : {-2400, -1250, -300, -1, 0, 1, 600}) cases.push_back({3, lateral, side, zNear});
  for (int zNear : {-2000, -600, 0}) cases.push_back({4, 5000, -1, zNear});
  const int kWithin = 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " lateral " << c.lateral << " side " << c.side
                                      << " near depth " << c.zNear);
    world.Setup(c.mode, 3);
    world.Clear(0);
    // Object 53's roof: from 7000 out, 2000 above the road, to 22000 out, 1500 above.
    const i32 hw = 1500, y = 40, zFar = c.zNear + 2500;
    const i32 xin = -c.lateral + c.side * (hw + 7000), xout = -c.lateral + c.side * (hw + 22000);
    Point3D q[4] = {{xin, y - 1910, c.zNear}, {xin, y - 1910, zFar}, {xout, y - 1410, zFar}, {xout, y - 1410, c.zNear}};
    FlatPolygon(&q[0], &q[1], &q[2], &q[3], 150);
    const u8 roof = u8(PatternOf(150));
    const int w = world.width, h = world.height;
    const std::vector<char> ref = RoofReference(w, h, xin, y - 1910, xout, y - 1410, c.zNear, zFar);
    auto around = [&](int px, int py, auto test) {
      for (int dy = -kWithin; dy <= kWithin; dy++)
        for (int dx = -kWithin; dx <= kWithin; dx++) {
          const int x = px + dx, yy = py + dy;
          if (x >= 0 && yy >= 0 && x < w && yy < h && test(x, yy)) return true;
        }
      return false;
    };
    int stray = 0, missing = 0, covered = 0;
    for (int py = 0; py < h; py++)
      for (int px = 0; px < w; px++) {
        const bool drawn = world.At(px, py) == roof, inRoof = ref[size_t(py) * w + px];
        covered += inRoof;
        if (drawn && !inRoof && !around(px, py, [&](int x, int yy) { return ref[size_t(yy) * w + x] != 0; }))
          stray++;
        if (inRoof && !drawn && !around(px, py, [&](int x, int yy) { return world.At(x, yy) == roof; }))
          missing++;
      }
    EXPECT_EQ(0, stray) << "pixels drawn away from the roof";
    // The cut puts the near edge at depth 1: a sliver in the corner may stay open.
    EXPECT_LE(missing, 16) << "of " << covered;
  }
}

TEST_F(Primitives, WallsNeedVerticalEdges) {
  Point3D w[4] = {{5000, -500, 4000}, {5000, -500, 6500}, {5000, 90, 6500}, {5000, 90, 4000}};
  for (int i = 0; i < 4; i++) points[i].p = w[i];
  DrawPoly3DAllTMapped(3);
  const int drawn = world.width * (world.height + 1) - Count(0);
  EXPECT_GT(drawn, 100);
  world.Clear(0);
  w[3].x = 5200;  // left edge no longer vertical on screen
  for (int i = 0; i < 4; i++) points[i].p = w[i];
  DrawPoly3DAllTMapped(3);
  EXPECT_EQ(Count(0), world.width * (world.height + 1));
}

TEST_F(Primitives, DrawLineRowsAndClipRow) {
  BottomMax = 100;
  DrawLine(10, 90, 10, 150, PatternOf(150), 5, 5);
  const u8 c = u8(PatternOf(150));
  EXPECT_EQ(world.At(12, 90), c);
  EXPECT_EQ(world.At(12, 100), c);  // the clip row itself
  EXPECT_EQ(world.At(12, 101), 0);
  world.Clear(0);
  DrawLine(10, 50, 100, 50, PatternOf(150), 5, 5);  // horizontal: nothing
  EXPECT_EQ(Count(c), 0);
}

TEST_F(Primitives, FinishLineFillsHalfItsCells) {
  // A square on screen: 64 cells of which 32 are filled in colour 24.
  Point3D q[4] = {{-4000, 90, 3000}, {-4000, 90, 5500}, {4000, 90, 5500}, {4000, 90, 3000}};
  DrawFinish(&q[0], &q[1], &q[2], &q[3], 0, 0, 0);
  const u8 c = u8(PatternOf(24));
  const int filled = Count(c);
  EXPECT_GT(filled, 0);
  // Rows alternate between the two halves of the chequer.
  int y = 0;
  for (int r = 0; r < world.height; r++)
    for (int x = 0; x < world.width; x++)
      if (world.At(x, r) == c) y = r;
  y -= 1;
  int changes = 0;
  for (int x = 1; x < world.width; x++) changes += (world.At(x, y) == c) != (world.At(x - 1, y) == c);
  EXPECT_GE(changes, 4);
}

TEST_F(Primitives, SmallTreesBlocksAndBands) {
  DrawArbre(100, 50, 150, 2);  // one step of three rows, width 3
  const u8 c = u8(PatternOf(150));
  for (int y = 50; y < 53; y++)
    for (int x = 98; x <= 102; x++) EXPECT_EQ(world.At(x, y), (x >= 99 && x <= 101) ? c : 0);
  EXPECT_EQ(world.At(100, 53), 0);
  world.Clear(0);
  DrawBloc(10, 10, 150, 0, 0);  // width and height 0: two columns, two rows
  EXPECT_EQ(Count(c), 4);
  world.Clear(0);
  DrawLine45(-5, 230, 150, 30);  // clipped at the left and at the clip row
  EXPECT_GT(Count(c), 0);
}

TEST_F(Primitives, TreesAndTyresFarOutsideDrawNothing) {
  // Apex far up and left, at any detail: nothing reaches the buffer.
  for (i16 detail : {0, 1, 2, 3}) {
    simplifie = detail;
    Point3D p = {-2000000000, -2000000000, 100};
    DrawArbre3D(&p, 150, 2000000000);
    DrawArbre3D2(&p, 150, 2000000000);
    DrawArbre3D3(&p, 150, 2000000000);
    EXPECT_EQ(Count(0), world.width * (world.height + 1)) << "detail " << detail;
  }
  // Tyres all behind the camera, and a row of them far off to the right.
  Point3D a = {0, 0, -5000}, b = {0, 0, -2600};
  DrawSome3DTyres(&a, &b);
  a = {2000000000, 0, 1};
  b = {2000000000, 0, 100};
  DrawSome3DTyres(&a, &b);
  EXPECT_EQ(Count(0), world.width * (world.height + 1));
}

TEST_F(Primitives, HugeTreesAreClippedToTheBuffer) {
  // A tree of enormous height with its apex in the upper part of the
  // picture: each flat shape runs from its apex down to the clip row, one
  // span a row centred on the apex, never narrower further down while it
  // widens, and nothing above the apex (the fixture checks the guards).
  simplifie = 1;
  void (*const trees[])(Point3D *, i16, i32) = {DrawArbre3D, DrawArbre3D2, DrawArbre3D3};
  const u8 c = u8(PatternOf(150));
  for (int kind = 0; kind < 3; kind++) {
    world.Clear(0);
    Point3D p = {0, -200, 100};
    LongPoint2D apex;
    Point3D q = p;
    Longpt3dto2d(&apex, &q);
    ASSERT_GE(apex.y, 1);
    ASSERT_LT(apex.y, BottomMax / 2);
    trees[kind](&p, 150, 2000000000);
    for (int x = 0; x < world.width; x++) EXPECT_EQ(world.At(x, apex.y - 1), 0) << kind << " " << x;
    int last = 0;
    for (int y = apex.y; y < BottomMax; y++) {
      int left = apex.x, right = apex.x;
      while (left > 0 && world.At(left - 1, y) == c) left--;
      while (right < world.width - 1 && world.At(right + 1, y) == c) right++;
      ASSERT_EQ(world.At(apex.x, y), c) << kind << " row " << y;
      EXPECT_EQ(apex.x - left, right - apex.x) << kind << " row " << y;
      EXPECT_GE(right - left, last) << kind << " row " << y;
      last = right - left;
      int outside = 0;
      for (int x = 0; x < world.width; x++) outside += (x < left || x > right) && world.At(x, y) != 0;
      EXPECT_EQ(outside, 0) << kind << " row " << y;
    }
    EXPECT_GT(last, 100) << kind;
  }
}

TEST_F(Primitives, TyresInViewAreDrawnBelowTheNearestTop) {
  // A row of tyres ahead of the camera, the nearest the highest on the
  // screen: its sprite pixels appear, none above that tyre's top.
  Point3D a = {-400, -200, 100}, b = {400, -200, 1000};
  Point3D nearest = {-400 + 800 / 15, -200, 256};
  LongPoint2D top;
  Longpt3dto2d(&top, &nearest);
  ASSERT_GT(top.y, 0);
  DrawSome3DTyres(&a, &b);
  int drawn = 0, above = 0;
  for (int y = 0; y < world.height; y++)
    for (int x = 0; x < world.width; x++)
      if (world.At(x, y) != 0) (y < top.y ? above : drawn)++;
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(above, 0);
}

// ---- Mappers ----------------------------------------------------------

TEST_F(Primitives, ColumnStartsAtTheClippedTexel) {
  BottomMax = 240;
  CurText = 4;
  Column(5, 100, -10, 53);
  const u8 *page = world.pages.data() + 4 * 4096 + 5 * 64;
  const i32 step = 0x3FFFFF / 63;
  EXPECT_EQ(world.At(100, 0), page[(10 * step) >> 16]);
  EXPECT_EQ(world.At(100, 53), page[((10 + 53) * step) >> 16]);
  EXPECT_EQ(world.At(100, 54), 0);
  world.Clear(0);
  TranspColumn(5, 100, -10, 53);
  EXPECT_EQ(world.At(100, 53), 0);
  EXPECT_NE(world.At(100, 52), 0);
}

TEST_F(Primitives, MappingColumns) {
  CurText = 0;
  Mapping(100, 10, 100, 10, 50, 50, 2, 0, 0, 0);  // x1 = x0: nothing
  EXPECT_EQ(Count(0), world.width * (world.height + 1));
  // Mirrored: the first column shows texture column 62.
  Mapping(100, 10, 200, 10, 50, 50, 2, 0, 0, 1);
  const u8 *page = world.pages.data() + 2 * 4096;
  const i32 step = 0x3FFFFF / 40;
  EXPECT_EQ(world.At(100, 20), page[62 * 64 + ((10 * step) >> 16)]);
  EXPECT_EQ(world.At(199, 20), page[1 * 64 + ((10 * step) >> 16)]);
  EXPECT_EQ(world.At(200, 20), 0);
}

TEST_F(Primitives, MappingOffsetShowsItsColumnRange) {
  MappingOffset(100, 10, 200, 10, 50, 50, 3, 7, 8);
  const u8 *page = world.pages.data() + 3 * 4096;
  const i32 step = 0x3FFFFF / 40, v = (5 * step) >> 16;
  // u runs from 55 down by 0.08 per column.
  EXPECT_EQ(world.At(100, 15), page[55 * 64 + v]);
  EXPECT_EQ(world.At(199, 15), page[47 * 64 + v]);
}

TEST_F(Primitives, SpritesUpsideDownAndClipped) {
  SquareMapping(100, 20, 164, 84, 65536 + 5);
  const u8 *page = world.pages.data() + 5 * 4096;
  EXPECT_EQ(world.At(100, 20), page[63 * 64 + 0]);
  EXPECT_EQ(world.At(100, 83), page[0 * 64 + 0]);
  world.Clear(0);
  TransparentSquareMapping(100, 20, 164, 84, 65536 + 12);  // never upside down
  const u8 *sprite = world.pages.data() + 12 * 4096;
  EXPECT_EQ(world.At(132, 60), sprite[((40 * 4095) >> 12) * 64 + ((32 * 4095) >> 12)]);
  world.Clear(0);
  // 10 columns, left half outside: columns 0..4 show the right half.
  SquareMapping(-5, 100, 5, 110, 5);
  EXPECT_EQ(world.At(0, 100), page[(0x1FFFF >> 12)]);
  EXPECT_EQ(world.At(5, 100), 0);
}

TEST_F(Primitives, RightVergeBorder) {
  CopyMappLinePatDroite(720, 50, 600, 1000);
  const u8 *row = world.strip.data() + 720 * 400;
  for (int c = 600; c < 640; c++) EXPECT_EQ(world.At(c, 50), row[((c - 600) * ((240 * 16384) / 400)) >> 14]);
  EXPECT_EQ(world.At(599, 50), 0);
  EXPECT_EQ(world.At(639, 50), row[23]);
}

TEST_F(Primitives, TexturedRowWidensByOne) {
  tabBorderA[60] = 5;
  tabBorderB[60] = 9;
  tabBorderAText[60] = {0, 100};
  tabBorderBText[60] = {40, 100};
  DrawTextLineMapped(60);
  for (int x = 0; x < 14; x++) EXPECT_EQ(world.At(x, 60) != 0, x >= 4 && x <= 10) << x;
}

TEST_F(Primitives, TexturedQuadSlices) {
  // Level 3, near depth 5001: drawn whole; level 2: always seven slices, the
  // low-detail rows restarting for each.
  Point3D q[4] = {{-5000, -2000, 5001}, {-5000, -2000, 7501}, {5000, -2000, 7501}, {5000, -2000, 5001}};
  Point3D keep[4] = {q[0], q[1], q[2], q[3]};
  DrawPoly3DAllTTexturedSubdv(&q[0], &q[1], &q[2], &q[3], kUVs, 1);
  EXPECT_EQ(LowTexture, 1);
  const int whole = world.width * (world.height + 1) - Count(0);
  EXPECT_GT(whole, 0);
  simplifie = 2;
  world.Clear(0);
  for (int i = 0; i < 4; i++) q[i] = keep[i];
  DrawPoly3DAllTTexturedSubdv(&q[0], &q[1], &q[2], &q[3], kUVs, 2);
  EXPECT_GT(world.width * (world.height + 1) - Count(0), 0);
}

}  // namespace
