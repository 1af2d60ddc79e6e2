// Safety: every primitive and whole frames over random data, in both buffer
// sizes, under the sanitizers: nothing is written outside the render buffer
// (guard bytes around it and below its road area) and no texel is read
// outside its texture (the textures sit in blocks of their exact size).
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "bufmode.h"
#include "car_draw.h"
#include "frame.h"
#include "mappers.h"
#include "poly3d.h"
#include "race_calls.h"
#include "race_link.h"
#include "render_world.h"
#include "scanline.h"

namespace {

// Drives the drawing routines with seeded random input in buffer modes 3 and 4 and asks
// RenderWorld::Intact whether the guard bytes survived. Random supplies the values,
// RandomPrimitive spends them on one switch case per step, and the second test fills the road, car
// and horizon globals and draws whole frames with DisplayTheRoad. One generator runs through both
// modes of a test, so adding, removing or reordering a draw changes all that follows it. Globals
// set by one step stay set for the next. The picture itself is not checked.
const unsigned kSeed = 0x5EED2024;

class Random {
 public:
  explicit Random(unsigned seed) : rng(seed) {}
  // Both ends are included, lo must not exceed hi, and the range must fit in 32 bits because the
  // result is cast to i32. The standard does not fix the distribution's algorithm, so a seed
  // repeats a run only with the same standard library.
  i32 In(i64 lo, i64 hi) { return i32(std::uniform_int_distribution<i64>(lo, hi)(rng)); }
  // Mostly near the buffer, sometimes anywhere in 32 bits.
  i32 Coord() {
    // Four draws in six fall in -50 to 700, which straddles both edges of a 640-column row. The
    // full range starts at -2147483647, leaving out the one i32 value whose negation overflows.
    switch (In(0, 5)) {
      case 0: return In(-2147483647, 2147483647);
      case 1: return In(-100000, 100000);
      default: return In(-50, 700);
    }
  }
  // One value in five spans the 32-bit range; the rest stay within 60000 of the origin.
  i32 Space() { return In(0, 4) == 0 ? In(-2147483647, 2147483647) : In(-60000, 60000); }
  // Two draws in three are positive depths; the others bring in zero, negative and extreme depths,
  // where a projection's divisor can shrink or change sign.
  i32 Depth() {
    switch (In(0, 5)) {
      case 0: return In(-2147483647, 2147483647);
      case 1: return In(-3000, 1);
      default: return In(1, 90000);
    }
  }
  Point3D P() { return {Space(), Space(), Depth()}; }
  // The first coordinate is either wide or divided by 40 to within 1000 of zero. Wide values can
  // exceed 16 bits and wrap in the cast: 40000 becomes -25536.
  TexUV UV() { return {i16(In(-40000, 40000) / (In(0, 1) ? 1 : 40)), i16(In(-2000, 2000))}; }
  std::mt19937 rng;
};

// Draws the shared inputs before the switch, whether or not the chosen case uses them. The global
// points is refilled too, since calls such as DrawPoly3DAllT(colour) are handed no corners.
void RandomPrimitive(Random &r) {
  // The clip row is random as well, from above the buffer to 40 past Buffer_Hauteur, so a
  // primitive cannot rely on BottomMax alone to stay inside.
  BottomMax = i16(r.In(-5, Buffer_Hauteur + 40));
  simplifie = i16(r.In(0, 3));
  Point3D q[4] = {r.P(), r.P(), r.P(), r.P()};
  for (auto &p : points) p.p = r.P();
  TexUV t[4] = {r.UV(), r.UV(), r.UV(), r.UV()};
  const i32 pages[8] = {r.In(-3, 40), 1, 2, 3, 4, 5, 6, r.In(-3, 40)};
  const i32 a = r.Coord(), b = r.Coord(), c = r.Coord(), d = r.Coord(), e = r.Coord(), f = r.Coord();
  const i16 colour = i16(r.In(-32768, 32767));
  // The 45 outcomes are cases 0 to 43 plus 44, which lands in default. A new case needs this upper
  // bound raised, or it is never chosen.
  switch (r.In(0, 44)) {
    // The same b gives both the row pointer and the row number, so the two agree even when the row
    // lies far outside the buffer.
    case 0: Transfert(RowPtr(b), c, 0x01020304, a, b); break;
    case 1: IndirectTransfert(RowPtr(b), c, colour, a, b); break;
    case 2: EnterPointBorderA(a, b, c, d); DrawThePoly(colour, r.Coord(), r.Coord()); break;
    case 3: EnterPoint1(a, b, c, d, colour, colour); EnterPoint2(c, d, e, f); break;
    case 4: DrawPoly3DAllT(colour); break;
    case 5: FlatPolygon(&q[0], &q[1], &q[2], &q[3], colour); break;
    case 6: DrawPoly3DRoad(colour, colour, colour); break;
    case 7: DrawPoly3DAllTMapped(i16(r.In(-3, 40))); break;
    case 8: DrawPoly3DAllTMappedTransp(i16(r.In(-3, 40))); break;
    case 9: Draw2MaterialsPolygon(&q[0], &q[1], &q[2], &q[3], r.In(-3, 40), r.In(-3, 40)); break;
    case 10: DrawPoly3DAllTMappedOffset(&q[0], &q[1], &q[2], &q[3], r.In(0, 31), r.In(-80, 80), r.In(-80, 80)); break;
    case 11: DrawPoly3DAllTMappedOffsetTransp(&q[0], &q[1], &q[2], &q[3], r.In(0, 31), r.In(-80, 80), r.In(-80, 80)); break;
    case 12: DrawPoly3DAllTMappedSubdv(&q[0], &q[1], &q[2], &q[3], r.In(-3, 40)); break;
    case 13: DrawPoly3DAllTMappedSubdvTransp(&q[0], &q[1], &q[2], &q[3], r.In(-3, 40)); break;
    case 14: DrawPoly3DAllTMappedRepeated(&q[0], &q[1], &q[2], &q[3], pages); break;
    case 15: DrawPoly3DAllTMappedRepeatedTransp(&q[0], &q[1], &q[2], &q[3], pages); break;
    case 16: DrawPoly3DAllTMappedHrztl(r.In(-5, 100), r.In(-100, 2100), r.In(-5, 5)); break;
    case 17: DrawPoly3DAllTMappedHrztlPat(r.In(-5, 100), r.In(-100, 2100), r.In(-5, 5), r.In(0, 1)); break;
    case 18: DrawFinish(&q[0], &q[1], &q[2], &q[3], r.In(0, 3), 0, 0); break;
    case 19: DrawLine3D(colour, r.In(-100000, 100000)); break;
    case 20: DrawLine3DPLargeure(colour); break;
    case 21: DrawLine3D45(colour, r.Coord()); DrawLine3D45N(colour, r.Coord()); break;
    case 22: DrawLine(a, b, c, d, 0x0A0B0C0D, e, f); break;
    case 23: DrawLine45(a, b, colour, r.In(-10, 300)); DrawLine45N(a, b, colour, r.In(-10, 300)); break;
    case 24: DrawLinePL(a, b, c, d, 0x0A0B0C0D, r.Coord(), r.Coord()); break;
    case 25: DrawArbre3D(&q[0], colour, r.Coord()); DrawArbre3D2(&q[1], colour, r.Coord()); DrawArbre3D3(&q[2], colour, r.Coord()); break;
    case 26: DrawArbre(a, b, colour, r.In(-10, 600)); DrawArbre2(a, b, colour, r.In(-10, 600)); DrawArbre3(a, b, colour, r.In(-10, 600)); break;
    case 27: DrawPneu3D(&q[0], r.Coord(), r.In(0, 1)); DrawSome3DTyres(&q[1], &q[2]); break;
    case 28: DrawBloc3D(&q[0], colour, r.Coord(), r.Coord()); break;
    case 29: DrawBloc3DMapped(&q[0], r.In(-3, 40), r.Coord(), r.Coord()); DrawBloc3DMappedTransp(&q[1], r.In(-3, 40), r.Coord(), r.Coord()); break;
    case 30: DrawBloc(a, b, colour, c, d); break;
    // The column calls take no page argument, so the current pages are set through the globals
    // first.
    case 31: CurText = i16(r.In(-3, 40)); CurText2 = i16(r.In(-3, 40)); Column(r.In(-100, 100), a, b, c); TranspColumn(r.In(-100, 100), a, b, c); DoubleColumn(r.In(-100, 100), a, b, c); break;
    case 32: Mapping(a, b, c, d, e, f, r.In(-3, 40), r.In(-3, 40), r.In(0, 1), r.In(0, 1)); break;
    case 33: MappingTransp(a, b, c, d, e, f, r.In(-3, 40)); break;
    case 34: MappingOffset(a, b, c, d, e, f, r.In(-3, 40), r.In(-100, 100), r.In(-100, 100)); MappingOffsetTransp(a, b, c, d, e, f, r.In(-3, 40), r.In(-100, 100), r.In(-100, 100)); break;
    case 35: SquareMapping(a, b, c, d, r.In(-3, 200000)); TransparentSquareMapping(a, b, c, d, r.In(-3, 200000)); break;
    case 36: MappingHrztl(a, b, c, d, e, f, r.In(-5, 100), r.In(-100, 2100)); break;
    case 37: MappingHrztlPat(a, b, c, d, e, f, r.In(-5, 100), r.In(-100, 2100), r.In(0, 1)); break;
    case 38: CopyMappLine(r.In(-100, 2100), b, a, c); CopyMappLinePatDroite(r.In(-100, 2100), b, a, c); CopyMappLinePatGauche(r.In(-100, 2100), b, a, c); break;
    case 39: DrawPoly3DAllTTextured(&q[0], &q[1], &q[2], &q[3], t); break;
    case 40: DrawPoly3DAllTTexturedSubdv(&q[0], &q[1], &q[2], &q[3], t, r.In(-5, 5)); break;
    case 41: {
      // Both edges are traced before the fill, and they share the point (c, d). LowTexture keeps
      // its value for later steps.
      EnterPointBorderAText(a, b, c, d, &t[0], &t[1]);
      EnterPointBorderBText(c, d, e, f, &t[2], &t[3]);
      LowTexture = r.In(-9, 9);
      DrawTheTextPolyz(r.Coord(), r.Coord());
      break;
    }
    case 42: {
      // These tables have exactly TEXT_ROWS entries and lie outside the render buffer, so a write
      // past them is for the sanitizers to catch, not Intact.
      static i32 xs[TEXT_ROWS];
      static TexUV uvs[TEXT_ROWS];
      // Starting with first above last makes an untouched pair read as an empty range.
      i32 first = 1000, last = -1000;
      EnterTexturedLine(a, b, c, d, r.In(-999, 999), r.In(-999, 999), r.In(-999, 999), r.In(-999, 999), xs, uvs, &first, &last);
      break;
    }
    case 43: MapPolygone(&q[0], &q[1], &q[2], &q[3], &t[0], &t[1], &t[2], &t[3]); break;
    default: {
      Point2D pos = {i16(r.In(-32768, 32767)), i16(r.In(-400, 700))};
      DrawHere(OffscreenBits, pos, u16(r.In(1, 2)), r.Coord(), i16(r.In(-5, 12)), r.In(0, 1) * 32);
      break;
    }
  }
}

TEST(Safety, RandomPrimitivesStayInsideTheBuffer) {
  RecordProperty("seed", std::to_string(kSeed));
  Random r(kSeed);
  std::vector<u8> material(256 * 64);
  for (int mode : {3, 4}) {
    rtest::RenderWorld world;
    world.Setup(mode, 3);
    // The globals borrow the vector's memory; it is declared outside the mode loop and so outlives
    // both worlds.
    MaterialBits = material.data();
    MaterialRows = 64;
    for (int i = 0; i < 40000; i++) {
      RandomPrimitive(r);
      // Checks fall on steps 999, 1999 and so on, so a failure at step i puts the damage somewhere
      // in steps i - 999 to i.
      if (i % 1000 == 999) {
        std::string why;
        ASSERT_TRUE(world.Intact(&why)) << "seed " << kSeed << " mode " << mode << " step " << i << ": " << why;
      }
    }
    std::string why;
    EXPECT_TRUE(world.Intact(&why)) << why;
    // The vector is freed when the test returns, so the pointer is dropped before another test
    // could draw through it.
    MaterialBits = nullptr;
    MaterialRows = 0;
  }
}

TEST(Safety, RandomFramesStayInsideTheBuffer) {
  RecordProperty("seed", std::to_string(kSeed + 1));
  Random r(kSeed + 1);
  for (int mode : {3, 4}) {
    rtest::RenderWorld world;
    world.Setup(mode, 3);
    ResetRaceCalls();
    for (int frame = 0; frame < 300; frame++) {
      simplifie = i16(r.In(2, 3));
      // The three window lengths are equally likely: 16 in one case of three, and the remaining
      // two thirds split evenly between 20 and 31.
      Nbr_Points = i16(r.In(0, 2) == 0 ? 16 : r.In(0, 1) ? 20 : 31);
      // About one frame in four scatters its points at random; the others follow a smooth road.
      const bool wild = r.In(0, 3) == 0;
      i32 x = 0, dx = 0, y = 40, dy = 0;
      // The end is inclusive: with Nbr_Points at 31, slots 0 to 31 are filled.
      for (int i = 0; i <= Nbr_Points; i++) {
        RoadPoint &p = tabpt[i];
        p.x = wild ? r.Space() : x;
        p.y = wild ? r.Space() : y;
        // A tame point i lies between 2500 * i - 2499 and 2500 * i, so depths strictly increase
        // although the spacing varies from 1 to 4999. Point 0 is at or behind depth 0.
        p.z = wild ? r.Depth() : -r.In(0, 2499) + 2500 * i;
        p.surface = i16(r.In(0, 4) ? r.In(0, 12) : r.In(-5, 100));
        p.object = i16(r.In(-5, 80));
        p.marking = u16(r.In(0, 3) == 0 ? 1000 : r.In(0, 6));
        p.halfWidth = i16(r.In(-7000, 7000));
        p.variant = u16(r.In(0, 12));
        // The slopes wander and the position sums them, which bends the road gradually. Stepping
        // after the store leaves tame point 0 at x 0, y 40.
        dx += r.In(-400, 400);
        dy += r.In(-80, 80);
        x += dx;
        y += dy;
      }
      for (int c = 0; c < F1_CARS; c++) {
        tabf1[c].z = r.In(-3000, 80000);
        tabf1[c].x = r.In(-9000, 9000);
        tabf1[c].trackPos = r.In(0, 2000000);
        tabf1[c].control = u16(r.In(0, 1) ? F1_CONTROL_LOCAL : F1_CONTROL_NETWORK);
        // One entry in four is random, so the order may name a car twice and omit another.
        TabOrder[c] = u16(r.In(0, 3) ? c : r.In(0, 19));
      }
      Horizon = {r.Coord(), r.Coord(), r.Depth(), 0};
      TheCielClr = u8(r.In(0, 255));
      MultForTime = r.In(1, 6);
      Playing_Mode = r.In(1, 5);
      // Drawn after Nbr_Points, so n names a slot filled in this frame.
      const i16 n = i16(r.In(0, Nbr_Points));
      DisplayTheRoad(OffscreenBits, n, tabpt, r.In(-3000, 3000), r.In(-5000, 5000), r.In(-5, 5),
                     r.Coord(), r.Coord());
      std::string why;
      ASSERT_TRUE(world.Intact(&why)) << "seed " << kSeed + 1 << " frame " << frame << ": " << why;
    }
  }
}

}  // namespace
