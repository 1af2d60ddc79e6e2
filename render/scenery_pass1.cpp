// Roadside objects, pass I: raised crossings, buildings, banners, fences,
// mounds, the banner bridge, the sign gantry, lamps and marker posts, the
// canopy, sprite rows and low fences, chosen by the near record's codes. One
// body serves the three variants; the flat ones draw flat quads in place of
// the textured ones and leave some groups out. Each ends with passes II, III.
#include "scenery_passes.h"
#include "scenery_geom.h"

using namespace scenery;

namespace {

// Colour of a flat quad standing in for a textured one: level 1 and level 0
// swap the odd/even pair.
i16 FlatColour(Variant v, i16 nearIndex) {
  // Callers reach this only on the flat levels, so the FULL case needs no colour of its own. Near
  // index 4 is even and gives 11 at FLAT1 but 12 at FLAT0; index 5 gives the reverse, so
  // neighbouring segments differ in shade.
  return v == FLAT1 ? Parity(nearIndex, 12, 11) : Parity(nearIndex, 11, 12);
}

// DrawLine3D takes no points, so the two ends travel through slots 2 and 3, which must be filled
// just before the call. Both x values are absolute, while the two heights count from each record's
// own y.
void DrawRail(i64 nearX, i64 nearDy, i64 farX, i64 farDy) {
  Corner(2, nearX, NearRec(), nearDy);
  Corner(3, farX, FarRec(), farDy);
  DrawLine3D(98, 10);
}

// Edge barrier of the crossings (page 11, texel 0 see-through).
void Barrier(Variant v, i16 nearIndex, int side, i64 farHw) {
  // The strip runs from 210 above the record's y down to the road surface at 90 below it, 300 in
  // all. farHw is handed in because some crossings keep the near half-width at the far end.
  EdgeStrip(side, 6000, -210, farHw);
  if (v == FULL)
    DrawPoly3DAllTMappedSubdvTransp(P(0), P(1), P(2), P(3), 11);
  else
    DrawPoly3DAllT(FlatColour(v, nearIndex));
}

// ---- A: raised crossing, short ---------------------------------------------

struct ShortCrossing {
  // Offsets from the record's y: negative is up, and 90 is the road surface.
  i32 a, b;      // rail heights at the near and far end
  i16 cL, cR;    // post colours (0: no posts)
  // ph is twice the drop from the post top to the road: from -1910 down to 90 is 2000, so ph is
  // 4000. Change both together.
  i32 pw, ph;    // post size
};
// Indexed by object code minus 2. The far height of each row equals the near height of the next
// (90, -1910, -2910, -1910, 90), so the rails of consecutive segments join; changing one height
// means changing its neighbour too.
const ShortCrossing kShort[4] = {
    {90, -1910, 0, 0, 0, 0},
    {-1910, -2910, 113, 98, 600, 4000},
    {-2910, -1910, 113, 113, 1000, 6000},
    {-1910, 90, 113, 113, 1000, 4000},
};

// Needs an object code of 2 to 5, which PassI checks before the call, since the code indexes
// kShort directly. The rails use the near half-width at both ends, so they ignore a change of road
// width within the segment.
void GroupA(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i16 code = n.object;
  const ShortCrossing &c = kShort[code - 2];
  const i64 nhw = n.halfWidth;
  DrawRail(SideX(n, RIGHT, 6000), c.a, SideX(f, RIGHT, 6000, nhw), c.b);
  DrawRail(SideX(n, LEFT, 7000), c.a, SideX(f, LEFT, 7000, nhw), c.b);
  // The cross beam starts 6500 outside the left edge and its width carries it equally far past the
  // right one. With a half-width of 4000 it starts at x - 10500 and is 21000 wide, ending at x +
  // 10500.
  if (code == 4) DrawBloc3D(Slot0(SideX(n, LEFT, 6500), n, -2910), 113, Wrap32(2 * (nhw + 6500)), 100);
  // The left colour alone decides for both posts, so a row that wants posts must have a nonzero
  // cL.
  if (c.cL) {
    DrawBloc3D(Slot0(SideX(n, LEFT, 7000), n, c.a), c.cL, c.pw, c.ph);
    DrawBloc3D(Slot0(SideX(n, RIGHT, 6000), n, c.a), c.cR, c.pw, c.ph);
  }
  Barrier(v, nearIndex, RIGHT, nhw);
  // Level 0 takes the far half-width for the far corners of this one.
  Barrier(v, nearIndex, LEFT, (v == FLAT0 && code == 4) ? f.halfWidth : nhw);
}

// ---- B: buildings -----------------------------------------------------------

enum BuildingKind { TYPE_A, TYPE_B };
// The offset counts outward from the road edge on the given side. In the rows with a top, height
// is half the drop from top to road: from -7910 to 90 is 8000, stored as 4000.
struct Building {
  BuildingKind kind;
  int side;
  i32 offset, top, width, height;
  i32 pages[4];
};
// Indexed by surface code minus 35, so the rows must stay in code order.
const Building kBuildings[10] = {
    {TYPE_A, LEFT, 26000, -7910, 6000, 4000, {2, 1, 2, 1}},
    {TYPE_A, LEFT, 21000, -4910, 6000, 2500, {6, 4, 7, 5}},
    {TYPE_A, LEFT, 18000, -3410, 8000, 1750, {6, 4, 7, 5}},
    {TYPE_A, LEFT, 27000, -14910, 8000, 7500, {6, 4, 7, 5}},
    {TYPE_A, LEFT, 18000, -9910, 8000, 5000, {6, 4, 7, 5}},
    {TYPE_B, RIGHT, 26000, -7910, 6000, 4000, {6, 4, 7, 5}},
    {TYPE_B, RIGHT, 28000, -10910, 8000, 5500, {6, 4, 7, 5}},
    {TYPE_B, RIGHT, 28000, -9910, 8000, 5000, {1, 2, 1, 2}},
    {TYPE_B, RIGHT, 0, 0, 0, 4000, {1, 2, 1, 2}},  // 43: three corners, below
    {TYPE_B, RIGHT, 18000, -9910, 6000, 5000, {4, 6, 5, 7}},
};

// Needs a surface code of 35 to 44, checked by PassI, which also skips this group at FLAT0.
void GroupB(Variant v) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i16 code = n.surface;
  const i64 nhw = n.halfWidth;
  const Building &b = kBuildings[code - 35];
  // This building stands on a triangle of ground points: two at the far record, 17000 and 37000
  // out, and one at the near record halfway between them at 27000. Only the height and the pages
  // come from the table.
  if (code == 43) {
    Corner(0, SideX(f, RIGHT, 17000, nhw), f, 90);
    Corner(1, SideX(n, RIGHT, 27000), n, 90);
    Corner(2, SideX(f, RIGHT, 37000, nhw), f, 90);
    DrawBuildingTypeC(P(0), P(1), P(2), b.height, b.pages[0], b.pages[1], b.pages[2], b.pages[3]);
    return;
  }
  // FLAT1 moves three of the buildings closer to the road, for example code 36 from 21000 to
  // 16000. The table is left alone because FULL reads the same rows.
  i32 offset = b.offset;
  if (v == FLAT1) {
    if (code == 36) offset = 16000;
    if (code == 37) offset = 17000;
    if (code == 39) offset = 13000;
  }
  Corner(0, SideX(n, b.side, offset), n, b.top);
  Corner(1, SideX(f, b.side, offset, nhw), f, b.top);
  if (b.kind == TYPE_A)
    DrawBuildingTypeA(P(0), P(1), b.width, b.height, b.pages[0], b.pages[1], b.pages[2], b.pages[3]);
  else
    DrawBuildingTypeB(P(0), P(1), b.width, b.height, b.pages[0], b.pages[1], b.pages[2], b.pages[3]);
}

// ---- C: banner at the far point ---------------------------------------------

void GroupC() {
  // Everything here hangs at the far record. The beam reaches 9000 past both road edges; the bare
  // Slot0 calls then place the start of each slanted line, as the line calls take no point
  // themselves.
  const RoadPoint &f = FarRec();
  const i64 fhw = f.halfWidth;
  DrawBloc3D(Slot0(SideX(f, LEFT, 9000), f, -710), 27, Wrap32(2 * (fhw + 9000)), 200);
  Slot0(SideX(f, LEFT, 10200), f, -910);
  DrawLine3D45N(27, 2000);
  Slot0(SideX(f, RIGHT, 8200), f, -910);
  DrawLine3D45(27, 2000);
}

// ---- D: fences, G: lamps and marker posts -----------------------------------

void Fence(Variant v, i16 nearIndex, int side, i32 offset, const i32 *pages) {
  // Slots are passed as 1, 0, 3, 2, so the mapper gets the far top corner first and the page list
  // is laid out from that end. The fence keeps each record's own half-width.
  EdgeStrip(side, offset, -410);
  if (v == FULL)
    DrawPoly3DAllTMappedRepeated(P(1), P(0), P(3), P(2), pages);
  else
    DrawPoly3DAllT(FlatColour(v, nearIndex));
}

// The lamp pair: posts at postHw + 8500 out, arms at the far hw + 8000.
void LampPair(i64 postHw) {
  // Posts and arms stand at the near record's x and depth, but the arms take the far half-width.
  // When postHw equals it, each post is 500 outside the start of its arm; a different postHw
  // shifts the posts alone.
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i64 fhw = f.halfWidth;
  DrawBloc3D(Slot0(SideX(n, LEFT, 8500, postHw), n, -2160), 4, 200, 4500);
  Slot0(SideX(n, LEFT, 8000, fhw), n, -2410);
  DrawLine3D45N(4, 500);
  DrawBloc3D(Slot0(SideX(n, RIGHT, 8500, postHw), n, -2160), 4, 200, 4500);
  Slot0(SideX(n, RIGHT, 8000, fhw), n, -2410);
  DrawLine3D45(4, 500);
}

const i32 kFence12Right[8] = {14, 17, 8, 16, 14, 17, 8, 16};
const i32 kFence12Left[8] = {14, 8, 14, 16, 8, 17, 8, 16};
const i32 kFence13Right[8] = {14, 16, 8, 16, 14, 17, 14, 16};
const i32 kFence13Left[8] = {14, 16, 8, 16, 8, 17, 8, 16};

// Both blocks share one corner, so the order matters: the small one comes second and overlays the
// taller post, which would otherwise cover it.
void MarkerPosts() {
  const RoadPoint &n = NearRec(), &f = FarRec();
  for (int side : {LEFT, RIGHT}) {
    const i64 x = SideX(n, side, 8500, f.halfWidth);
    DrawBloc3D(Slot0(x, n, -160), 11, 100, 500);
    DrawBloc3D(Slot0(x, n, -160), 20, 100, 100);
  }
}

// ---- E: mounds and banner bridge ------------------------------------------

struct Mound {
  // When set, x counts outward from the left road edge and follows the road width; otherwise it is
  // a signed distance from the centre and ignores the width.
  bool fromEdge;  // left e of the near record, else offsets from near.x
  i32 x[4], dy[4];
};
// Rows 0 to 3 serve object codes 8 to 11 and rows 4 to 7 serve 36 to 39, so code 37 picks row 5.
// Corners go round the outline: two at the top, then two on the road surface.
const Mound kMounds[8] = {
    {false, {-168000, -66200, -28700, -195500}, {-6710, -4710, 90, 90}},
    {false, {-80000, -76200, -18700, -150500}, {-5710, -6710, 90, 90}},
    {false, {46000, 86200, 185700, 15500}, {-5710, -6710, 90, 90}},
    {false, {66000, 75200, 190700, 25500}, {-5710, -6710, 90, 90}},
    {true, {32000, 30200, 16700, 85500}, {-1110, -1110, 90, 90}},
    {true, {30000, 25200, 18700, 85500}, {-2710, -1710, 90, 90}},
    {true, {25000, 19200, 14700, 55500}, {-2210, -2110, 90, 90}},
    {true, {120000, 98200, 18700, 145500}, {-1910, -2510, 90, 90}},
};

// TabRgn has 33 entries, so an index outside 0 to 32 leaves BottomMax as it was. The previous
// limit is not saved or put back here.
void ClipAtNear(i16 nearIndex) {
  if (nearIndex >= 0 && nearIndex < TABRGN_SLOTS) BottomMax = TabRgn[nearIndex];
}

void GroupE(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec();
  const i16 code = n.object;
  if (code == 40) {
    // The beam is drawn before the clip limit is set, so only the two banks below are sure to get
    // the near row's limit.
    DrawBloc3D(Slot0(SideX(n, LEFT, 8000), n, -1010), 16, Wrap32(2 * (i64(n.halfWidth) + 8000)), 200);
    ClipAtNear(nearIndex);
    Corner(0, SideX(n, LEFT, 8000), n, -1410);
    Corner(1, SideX(n, LEFT, 7000), n, -1410);
    Corner(2, SideX(n, LEFT, 6500), n, 90);
    Corner(3, SideX(n, LEFT, 15500), n, 90);
    DrawPoly3DAllT(186);
    // Set again so that the second bank gets the same limit whatever the first draw left in
    // BottomMax.
    ClipAtNear(nearIndex);
    // The right bank mirrors the left, yet its corners still run left to right along the top and
    // back along the bottom, which keeps the same winding.
    Corner(0, SideX(n, RIGHT, 7000), n, -1410);
    Corner(1, SideX(n, RIGHT, 8000), n, -1410);
    Corner(2, SideX(n, RIGHT, 15500), n, 90);
    Corner(3, SideX(n, RIGHT, 6500), n, 90);
    DrawPoly3DAllT(186);
    return;
  }
  if (v != FULL) return;
  // Code 40 has returned by now, so the index stays within 0 to 7.
  const Mound &m = kMounds[code <= 11 ? code - 8 : code - 36 + 4];
  ClipAtNear(nearIndex);
  for (int c = 0; c < 4; c++)
    Corner(c, m.fromEdge ? SideX(n, LEFT, m.x[c]) : i64(n.x) + m.x[c], n, m.dy[c]);
  DrawPoly3DAllT(i16(64 + nearIndex));
}

// ---- F: sign gantry ----------------------------------------------------------

void Sign(i64 sx, bool pointsLeft) {
  // The two arrow strokes start 500 apart in height. Turning the arrow round swaps both the
  // starting x values and the two slanted line calls; changing just one of these would break the
  // shape.
  const RoadPoint &f = FarRec();
  DrawBloc3D(Slot0(sx, f, -2610), 4, 2000, 2000);
  if (pointsLeft) {
    Slot0(sx + 1000, f, -2610);
    DrawLine3D45N(11, 1000);
    Slot0(sx, f, -2110);
    DrawLine3D45(11, 1000);
  } else {
    Slot0(sx, f, -2610);
    DrawLine3D45(11, 1000);
    Slot0(sx + 1000, f, -2110);
    DrawLine3D45N(11, 1000);
  }
}

void GroupF() {
  const RoadPoint &f = FarRec();
  const i64 fhw = f.halfWidth;
  // 35700 is 18000 on the left plus 17700 on the right, so the beam ends exactly at the x of the
  // right post.
  DrawBloc3D(Slot0(SideX(f, LEFT, 18000), f, -1910), 27, Wrap32(2 * fhw + 35700), 200);
  DrawBloc3D(Slot0(SideX(f, LEFT, 18000), f, -1910), 27, 300, 4000);
  DrawBloc3D(Slot0(SideX(f, RIGHT, 17700), f, -1910), 27, 300, 4000);
  // Boards are 2000 wide and start at the two road edges, 2 * fhw apart. At a half-width of 1000
  // or less they would touch or overlap, so only one stays: the left for surface 15, the right for
  // 16.
  const i64 leftX = i64(f.x) - fhw, rightX = i64(f.x) + fhw;
  if (NearRec().surface == 15) {
    Sign(leftX, true);
    if (fhw > 1000) Sign(rightX, true);
  } else {
    if (fhw > 1000) Sign(leftX, false);
    Sign(rightX, false);
  }
}

// ---- H: raised crossing, long -------------------------------------------------

struct LongCrossing {
  // p is the post top, held apart from the rail height because code 49 has posts up to -9910 while
  // its rail starts at -5410. As with the short crossing, ph is twice the drop to the road.
  i32 a, b, p, ph;  // ph 0: no posts
};
// Indexed by object code minus 45. Again each far height equals the next row's near height,
// climbing from 90 to -5410 and back.
const LongCrossing kLong[8] = {
    {90, -410, 0, 0},         {-410, -1410, -410, 1000},  {-1410, -2910, -1410, 3000},
    {-2910, -5410, -2910, 6000}, {-5410, -2910, -9910, 20000}, {-2910, -1410, -2910, 6000},
    {-1410, -410, -1410, 3000}, {-410, 90, -410, 1000},
};

// Unlike the short crossing, rails and barriers follow each record's own half-width, so they bend
// with a widening road.
void GroupH(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i16 code = n.object;
  const LongCrossing &c = kLong[code - 45];
  DrawRail(SideX(n, RIGHT, 6500), c.a, SideX(f, RIGHT, 6500), c.b);
  DrawRail(SideX(n, LEFT, 7000), c.a, SideX(f, LEFT, 7000), c.b);
  if (c.ph) {
    DrawBloc3D(Slot0(SideX(n, LEFT, 7000), n, c.p), 113, 1000, c.ph);
    DrawBloc3D(Slot0(SideX(n, RIGHT, 6500), n, c.p), 113, 1000, c.ph);
  }
  if (code == 49)
    DrawBloc3D(Slot0(SideX(n, LEFT, 7000), n, -6410), 113, Wrap32(2 * (i64(n.halfWidth) + 7000)), 600);
  Barrier(v, nearIndex, RIGHT, f.halfWidth);
  Barrier(v, nearIndex, LEFT, f.halfWidth);
}

// ---- I: canopy on the right ------------------------------------------------

void GroupI(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i64 nhw = n.halfWidth;
  // FULL shares the FLAT0 colour order here, as the canopy is drawn flat at every level.
  const i16 roof = v == FLAT1 ? Parity(nearIndex, 22, 21) : Parity(nearIndex, 21, 22);
  const i16 wall = v == FLAT1 ? Parity(nearIndex, 12, 11) : Parity(nearIndex, 11, 12);
  Corner(0, SideX(n, RIGHT, 8000), n, -1110);
  Corner(1, SideX(f, RIGHT, 8000, nhw), f, -1110);
  Corner(2, SideX(f, RIGHT, 0, nhw), f, -910);
  Corner(3, SideX(n, RIGHT, 0), n, -910);
  DrawPoly3DAllT(roof);
  Corner(0, SideX(n, RIGHT, 8000), n, -1110);
  Corner(1, SideX(f, RIGHT, 8000, nhw), f, -1110);
  Corner(2, SideX(f, RIGHT, 8000, nhw), f, 90);
  Corner(3, SideX(n, RIGHT, 8000), n, 90);
  DrawPoly3DAllT(wall);
  // A ground strip from 500 to 1500 beyond the edge; the post drawn last stands in its middle at
  // 1000.
  Corner(0, SideX(n, RIGHT, 500), n, 90);
  Corner(1, SideX(f, RIGHT, 500, nhw), f, 90);
  Corner(2, SideX(f, RIGHT, 1500, nhw), f, 90);
  Corner(3, SideX(n, RIGHT, 1500), n, 90);
  DrawPoly3DAllT(i16(64 + nearIndex));
  DrawBloc3D(Slot0(SideX(n, RIGHT, 1000), n, -910), 27, 200, 2000);
}

// ---- J: sprite rows ----------------------------------------------------------

struct Sprite {
  int side;
  i32 offset, page;
};
// The first row is for surface 18, the second for 19. Entries are drawn in the listed order, so
// where sprites overlap the later one wins.
const Sprite kRows[2][6] = {
    {{LEFT, 18000, 10}, {LEFT, 20000, 12}, {LEFT, 21500, 20}, {RIGHT, 16500, 20}, {RIGHT, 17500, 13},
     {RIGHT, 19000, 12}},
    {{LEFT, 19500, 13}, {LEFT, 18000, 20}, {LEFT, 23500, 12}, {RIGHT, 17500, 12}, {RIGHT, 18800, 13},
     {RIGHT, 21200, 10}},
};

void GroupJ() {
  const RoadPoint &n = NearRec();
  for (const Sprite &s : kRows[n.surface == 18 ? 0 : 1])
    DrawBloc3DMappedTransp(Slot0(SideX(n, s.side, s.offset), n, -910), s.page, 2000, 2000);
}

// ---- K: low fences ------------------------------------------------------------

void GroupK(Variant v, i16 nearIndex) {
  // The mapped call takes no points and relies on the four slots EdgeStrip has just filled.
  for (int side : {RIGHT, LEFT}) {
    EdgeStrip(side, 8000, -210);
    if (v == FULL)
      DrawPoly3DAllTMappedTransp(0);
    else
      DrawPoly3DAllT(FlatColour(v, nearIndex));
  }
}

// Only FULL copies the two records here; the flat variants work on what roadPoints already holds,
// so their caller must have loaded it for this segment.
void PassI(Variant v, u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  if (v == FULL) {
    roadPoints[0] = road[nearIndex];
    roadPoints[1] = road[farIndex];
  }
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i16 s = n.surface, o = n.object;
  // The tests are independent, so a surface code and an object code can each add a group, in this
  // fixed drawing order. Where one group accepts either code, having both still draws it once.
  if (o >= 2 && o <= 5) GroupA(v, nearIndex);
  if (s >= 35 && s <= 44 && v != FLAT0) GroupB(v);
  if (o == 6) GroupC();
  if (o == 12 || s == 12) {
    Fence(v, nearIndex, RIGHT, 14000, kFence12Right);
    Fence(v, nearIndex, LEFT, 14000, kFence12Left);
  }
  if (o == 13 || s == 13) {
    Fence(v, nearIndex, RIGHT, 8000, kFence13Right);
    Fence(v, nearIndex, LEFT, 8000, kFence13Left);
    LampPair(v == FLAT0 ? n.halfWidth : f.halfWidth);
  }
  if ((o >= 8 && o <= 11) || (o >= 36 && o <= 40)) GroupE(v, nearIndex);
  if (s == 15 || s == 16) GroupF();
  if (o == 1 && v != FLAT0) LampPair(f.halfWidth);
  if (s == 17) MarkerPosts();
  if (o >= 45 && o <= 52) GroupH(v, nearIndex);
  if (s == 60) GroupI(v, nearIndex);
  if ((s == 18 || s == 19) && v == FULL) GroupJ();
  if (s == 61 || o == 27) GroupK(v, nearIndex);

  // Passes II and III come last and must match the variant, since each level has its own pair of
  // entry points.
  switch (v) {
    case FULL:
      ContinuOtherDisplayII(bits, nearIndex, farIndex, road);
      ContinuOtherDisplayIII(bits, nearIndex, farIndex, road);
      break;
    case FLAT1:
      FLATLEVEL2ContinuOtherDisplayII(bits, nearIndex, farIndex, road);
      FLATLEVEL2ContinuOtherDisplayIII(bits, nearIndex, farIndex, road);
      break;
    case FLAT0:
      FLATLEVEL1ContinuOtherDisplayII(bits, nearIndex, farIndex, road);
      FLATLEVEL1ContinuOtherDisplayIII(bits, nearIndex, farIndex, road);
      break;
  }
}

}  // namespace

void ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassI(FULL, bits, nearIndex, farIndex, road);
}

// The number in the name is one above the variant: level 2 here is FLAT1, and level 1 below is
// FLAT0.
void FLATLEVEL2ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassI(FLAT1, bits, nearIndex, farIndex, road);
}

void FLATLEVEL1ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassI(FLAT0, bits, nearIndex, farIndex, road);
}
