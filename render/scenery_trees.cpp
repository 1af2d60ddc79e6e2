// Trees and hillsides planted by the near object code (all levels), the tyre
// marks and painted road patch of the flat levels, and the building drawers
// that pass I calls.
#include "frame_ring.h"
#include "scenery_passes.h"
#include "scenery_geom.h"
#include "bufmode.h"
#include "mappers.h"
#include "race_link.h"
#include "race_setup.h"

using namespace scenery;

namespace {

struct Tree {
  // Selects the drawer in PlantTrees: 1 and 2 have their own, other nonzero values share the
  // third.
  i8 kind;
  i32 distance;
  i16 colour;
  i32 height;
};

// Per object code 15 to 24: the trees of every level, then those of the full
// level only. Kind 0 ends a list.
struct TreeGroup {
  // A list shorter than four ends at a zero-filled entry; a list of four, as code 17 has here, is
  // ended by the loop limit in PlantTrees.
  Tree always[4];
  Tree full[4];
};

const TreeGroup kTrees[10] = {
    {{{3, 24000, 8, 3800}, {1, 28000, 7, 2000}},
     {{1, 55000, 7, 2000}, {1, 32000, 8, 2500}, {1, 39000, 7, 2400}, {1, 89000, 7, 2100}}},
    {{{1, 29500, 7, 2000}, {3, 25000, 8, 2900}}, {{1, 36000, 7, 2300}, {1, 50000, 8, 2400}}},
    {{{1, 41500, 7, 2400}, {3, 353500, 7, 2200}, {3, 23000, 9, 3200}, {1, 26000, 8, 2000}},
     {{1, 32000, 8, 2800}, {1, 29000, 7, 1900}, {1, 59000, 8, 1900}}},
    {{{3, 25000, 8, 2900}, {3, 37000, 7, 3000}, {2, 31500, 6, 3100}},
     {{2, 45000, 6, 2100}, {2, 55000, 6, 2400}}},
    {{{1, 28000, 7, 1900}, {3, 39000, 8, 3200}, {1, 24000, 7, 2600}},
     {{1, 43500, 7, 2400}, {1, 33000, 8, 1900}}},
    {{{1, 16800, 7, 3800}, {1, 21800, 7, 3600}, {3, 26000, 7, 3900}},
     {{1, 81000, 7, 1800}, {1, 34000, 7, 1900}}},
    {{{1, 20000, 7, 3500}, {3, 25000, 7, 3200}, {3, 16900, 7, 3300}},
     {{1, 45000, 8, 1800}, {1, 35000, 8, 2500}}},
    {{{1, 23500, 6, 2500}, {3, 19000, 7, 3500}, {1, 34000, 7, 3300}, {3, 28000, 8, 2000}},
     {{1, 44000, 7, 1800}, {1, 38000, 7, 1900}, {1, 94000, 7, 2100}}},
    {{{3, 19000, 7, 3200}, {1, 23000, 8, 2800}, {1, 28000, 7, 3500}, {1, 24000, 9, 2200}},
     {{1, 27000, 8, 1900}, {1, 59500, 7, 2500}, {1, 61000, 7, 1700}, {1, 43000, 7, 2000}}},
    {{{1, 20500, 7, 3000}, {3, 17000, 8, 3500}, {1, 28000, 7, 2200}},
     {{1, 31500, 7, 1700}, {1, 41500, 7, 1800}}},
};

// Hillsides of object codes 30 to 35: lateral offsets d0..d3 and the heights
// u0, u1 of the two upper corners.
struct Hill {
  // d0 and d3 are the top and foot of one end, d1 and d2 those of the other. The heights are
  // positive here and negated when the corners are set.
  i32 d0, u0, d1, u1, d2, d3;
};
const Hill kHills[6] = {
    {20000, 1910, 88200, 2910, 158700, 14500}, {45000, 910, 68200, 1210, 88700, 12500},
    {29000, 2410, 38200, 2710, 248700, 18500}, {34000, 2010, 38200, 1710, 88700, 16500},
    {36000, 1710, 88200, 1010, 188700, 15500}, {138000, 3010, 126200, 2010, 15700, 185500},
};

void PlantTrees(const Tree *trees, int side) {
  const RoadPoint &n = NearRec();
  for (int t = 0; t < 4 && trees[t].kind; t++) {
    const Tree &tree = trees[t];
    // Height 3800 gives 90 - 3800 = -3710: the corner is the top of the tree, and its foot comes
    // to 90, the level the hillsides also stand on.
    Point3D corner = At(SideX(n, side, tree.distance), n, 90 - i64(tree.height));
    switch (tree.kind) {
      case 1:
        DrawArbre3D(&corner, tree.colour, tree.height);
        break;
      case 2:
        DrawArbre3D2(&corner, tree.colour, tree.height);
        break;
      default:
        DrawArbre3D3(&corner, tree.colour, tree.height);
        break;
    }
  }
}

}  // namespace

// Only the near index is taken from the arguments; the segment itself comes from NearRec(), so the
// near road point must be loaded before this call.
void ContinuOtherDisplayFirst(u8 *, i16 nearIndex, i16, RoadPoint *) {
  const RoadPoint &n = NearRec();
  const i16 code = n.object;
  if (code >= 15 && code <= 24) {
    const TreeGroup &g = kTrees[code - 15];
    const int side = code <= 19 ? LEFT : RIGHT;
    PlantTrees(g.always, side);
    if (FLATMODE == 0) PlantTrees(g.full, side);
  } else if (code >= 30 && code <= 35) {
    const Hill &h = kHills[code - 30];
    const int side = code == 35 ? LEFT : RIGHT;
    // Outside the table BottomMax keeps its previous value.
    if (nearIndex >= 0 && nearIndex < TABRGN_SLOTS) BottomMax = TabRgn[nearIndex];
    Corner(0, SideX(n, side, h.d0), n, -i64(h.u0));
    Corner(1, SideX(n, side, h.d1), n, -i64(h.u1));
    Corner(2, SideX(n, side, h.d2), n, 90);
    Corner(3, SideX(n, side, h.d3), n, 90);
    DrawPoly3DAllT(i16(k + 64));
  }
}

void FirstOtherDisplay(u8 *, i16 nearIndex, i16 farIndex, i32 row, RoadPoint *road) {
  roadPoints[0] = road[nearIndex];
  roadPoints[1] = road[farIndex];
  const RoadPoint &n = NearRec(), &f = FarRec();
  // The row runs ahead of TraceIndx; the table's rows repeat every 100 so a
  // segment keeps its marks while the road advances.
  const i32 r = ((row % kTraceRows) + kTraceRows) % kTraceRows;

  // Three steps on, wrapping from 63 to 32: near index 10 gives 45, and 30 goes 63, 32, 33. From
  // 31 upwards the result is 34.
  i32 colour = nearIndex + 32;
  for (int a = 0; a < 3; a++) {
    colour++;
    if (colour > 63) colour = 32;
  }

  // Without a table there are no marks, but the road patch below is still drawn.
  if (TraceRandMap) {
    const int count = LOWFLAT ? 2 : 10;
    for (int m = 0; m < count; m++) {
      const i64 d = TraceRandMap[r][m];
      // Marks too far beside the road are skipped, judged by the far half width. With 6000, d must
      // lie strictly between -11500 and 11000.
      if (!(d > -5500 - i64(f.halfWidth) && d < i64(f.halfWidth) + 5000)) continue;
      // The same d at both ends keeps the mark parallel to the road's centre line; the line drawer
      // takes no points and relies on the corners set here.
      Corner(1, i64(n.x) + d, n, 90);
      Corner(2, i64(f.x) + d, f, 90);
      DrawLine3DPLargeure(i16(colour));
    }
  }
  if (LOWFLAT) return;

  if (road[nearIndex].marking == 11) {
    // Odd segments get the patch on the right and even ones on the left, so it alternates along
    // the road.
    const int side = (nearIndex & 1) ? RIGHT : LEFT;
    // The offsets are exchanged on the left so that from is the smaller x on both sides and the
    // corners run the same way round.
    const i64 from = side == RIGHT ? SideX(n, RIGHT, 1000) : SideX(n, LEFT, 5000);
    const i64 to = side == RIGHT ? SideX(n, RIGHT, 5000) : SideX(n, LEFT, 1000);
    const i64 y = i64(n.y) + 90;
    SetPoint(0, from, y, n.z);
    SetPoint(1, from, y, i64(n.z) + 300);
    SetPoint(2, to, y, i64(n.z) + 300);
    SetPoint(3, to, y, n.z);
    DrawPoly3DAllT(11);
  }
}

// ---- Buildings ------------------------------------------------------------

void DrawBuildingFront(Point3D *p, i32 upperPage, i32 lowerPage, i32 width, i32 height) {
  // Points nearer than 100 or behind the eye are dropped before the projection.
  if (p->z < 100) return;
  Point2D s;
  pt3dto2d(&s, p);
  const i32 w = i16(SizeIn3D(width, p->z));
  const i32 h1 = i16(SizeIn3D(height, p->z));
  // The double height is projected by itself instead of doubling h1, so rounding does not add up.
  // With h1 = 40 and h2 = 81 the lower part runs from 40 to 81, and DrawBloc, which takes a
  // height, gets 41.
  const i32 h2 = i16(SizeIn3D(Wrap32(2 * i64(height)), p->z));
  if (simplifie >= 2) {
    SquareMapping(s.x, s.y, s.x + w, s.y + h1, upperPage);
    SquareMapping(s.x, s.y + h1, s.x + w, s.y + h2, lowerPage);
  } else {
    DrawBloc(s.x, s.y, 14, w, h1);
    DrawBloc(s.x, s.y + h1, 14, w, h2 - h1);
  }
}

namespace {

// Larger y is lower, so a negative dy moves the point up, as type C does.
Point3D Down(const Point3D &p, i64 dy) { return {p.x, Wrap32(i64(p.y) + dy), p.z}; }

// A face of a building: two stacked pages at the full levels, flat below.
void Face(Point3D a, Point3D b, Point3D c, Point3D d, i32 upperPage, i32 lowerPage, i16 flat) {
  if (simplifie >= 2)
    Draw2MaterialsPolygon(&a, &b, &c, &d, upperPage, lowerPage);
  else
    FlatPolygon(&a, &b, &c, &d, flat);
}

}  // namespace

void DrawBuildingTypeA(Point3D *p, Point3D *q, i32 width, i32 height, i32 a5, i32 a6, i32 a7, i32 a8) {
  // The corner is saved before p->x is moved, because the side face starts from the original
  // place. The caller's point stays moved afterwards.
  const Point3D c0 = *p;
  const i64 tall = 2 * i64(height);
  p->x = Wrap32(i64(p->x) - width);
  // The front runs from the moved point to 100 past the old corner, overlapping the edge where the
  // side face begins.
  DrawBuildingFront(p, a6, a8, Wrap32(i64(width) + 100), Wrap32(tall));
  Face(c0, *q, Down(*q, tall), Down(c0, tall), a5, a7, 12);
}

// Here the front starts at p, which stays unchanged, and the side face runs from q to p. The page
// pairs are exchanged against type A: a5 and a7 for the front, a6 and a8 for the side.
void DrawBuildingTypeB(Point3D *p, Point3D *q, i32 width, i32 height, i32 a5, i32 a6, i32 a7, i32 a8) {
  const i64 tall = 2 * i64(height);
  DrawBuildingFront(p, a5, a7, width, Wrap32(tall));
  Face(*q, *p, Down(*p, tall), Down(*q, tall), a6, a8, 11);
}

void DrawBuildingTypeC(Point3D *p0, Point3D *p1, Point3D *p2, i32 height, i32 a5, i32 a6, i32 a7,
                       i32 a8) {
  // The points passed in are the foot of the walls, so the tops are found by going up, unlike
  // types A and B, which go down from the top.
  const Point3D t0 = Down(*p0, -i64(height)), t1 = Down(*p1, -i64(height)), t2 = Down(*p2, -i64(height));
  Face(t1, t2, *p2, *p1, a7, a8, 14);
  // Both faces share the edge at p1. This one is drawn last and covers the other where they
  // overlap. The pages go in pairs per face, a5 over a6 here.
  Face(t0, t1, *p1, *p0, a5, a6, 13);
}
