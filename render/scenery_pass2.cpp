// Roadside objects, pass II: tyre walls, grandstands, the canopy over the
// road, terraces, earth banks, lamps with low fences and the swinging walls.
// One body serves the three variants; the full one leaves some items out at
// detail level 2, the flat ones draw flat quads and leave groups out.
#include "scenery_passes.h"
#include "scenery_geom.h"
#include "mappers.h"
#include "race_link.h"

using namespace scenery;

namespace {

// Edge strip with each corner at its own record's half-width.
void Strip(int side, i64 e, i64 top) { EdgeStrip(side, e, top); }

// Works on whatever the four slots hold, so a strip must be built first. The far top corner is
// passed first, as for the fences of pass I.
void Repeated(const i32 *pages) { DrawPoly3DAllTMappedRepeated(P(1), P(0), P(3), P(2), pages); }

// Quad from the near to the far point at offsets e0 (near) and e1 (far) on
// side s, heights dy0 (inner edge) and dy1 (outer edge).
void SideQuad(int s, i64 eIn, i64 dyIn, i64 eOut, i64 dyOut) {
  // Each offset is used at both records, so the quad runs parallel to the road edge and shifts
  // with the half-width. Slots 0 and 1 hold the inner edge, 2 and 3 the outer one.
  const RoadPoint &n = NearRec(), &f = FarRec();
  Corner(0, SideX(n, s, eIn), n, dyIn);
  Corner(1, SideX(f, s, eIn), f, dyIn);
  Corner(2, SideX(f, s, eOut), f, dyOut);
  Corner(3, SideX(n, s, eOut), n, dyOut);
}

// ---- L: tyre walls -------------------------------------------------------

const i32 kTyrePages[8] = {17, 17, 17, 17, 17, 17, 17, 17};

// The strip is built for every variant because all three branches read its slots. The modelled
// tyres need just the top edge, far end first; the flat levels ignore the tyres flag.
void TyreWallSide(Variant v, i16 nearIndex, int side, i32 offset, bool tyres) {
  Strip(side, offset, -410);
  if (v != FULL)
    DrawPoly3DAllT(Parity(nearIndex, 11, 10));
  else if (tyres)
    DrawSome3DTyres(P(1), P(0));
  else
    Repeated(kTyrePages);
}

// Codes 65 and 66 stand 8000 out, 67 and 68 stand 16000 out. Exactly one side gets modelled tyres:
// the left for 66 and 68, the right for 65 and 67.
void GroupL(Variant v, i16 nearIndex) {
  const i16 code = NearRec().surface;
  const i32 offset = code <= 66 ? 8000 : 16000;
  const bool leftTyres = code == 66 || code == 68;
  TyreWallSide(v, nearIndex, LEFT, offset, leftTyres);
  TyreWallSide(v, nearIndex, RIGHT, offset, !leftTyres);
}

// ---- M: grandstands and fences ------------------------------------------

void StandRoof(i16 nearIndex, int side, i32 outer) {
  // The inner edge is higher and lies at 7000, so the roof overhangs the fence at 8000 by 1000 and
  // falls away from the road.
  SideQuad(side, 7000, -1910, outer, -1410);
  DrawPoly3DAllT(Parity(nearIndex, 21, 22));
}

// A fence of the stands: eight pages at the full level, else flat.
void StandFence(Variant v, int side, i32 offset, i32 top, const i32 *pages, i16 flat,
                bool cornersInOrder = false) {
  // cornersInOrder hands the mapper the near top corner first instead of the far one, which
  // mirrors the way the pages run along the fence.
  Strip(side, offset, top);
  if (v != FULL)
    DrawPoly3DAllT(flat);
  else if (cornersInOrder)
    DrawPoly3DAllTMappedRepeated(P(0), P(1), P(2), P(3), pages);
  else
    Repeated(pages);
}

const i32 k53Left[8] = {14, 17, 8, 16, 14, 17, 8, 16};
const i32 k53Right[8] = {8, 17, 8, 16, 14, 16, 8, 17};
const i32 kAll8[8] = {8, 8, 8, 8, 8, 8, 8, 8};

// level3 guards extras on the right side only; the left stand is always complete. The default
// branch relies on PassII sending just 53, 54 and 84 here.
void GroupM(Variant v, i16 nearIndex, bool level3) {
  const RoadPoint &n = NearRec();
  switch (n.object) {
    case 53:
      StandFence(v, LEFT, 8000, -410, k53Left, Parity(nearIndex, 11, 10));
      StandRoof(nearIndex, LEFT, 22000);
      // Blocks extend towards larger x, so the left one starts at its outer end, 20000 out, and
      // runs 12000 inward to the fence at 8000. The right one starts at 8000 and runs outward to
      // 20000.
      DrawBloc3D(Slot0(SideX(n, LEFT, 20000), n, -410), 11, 12000, 1000);
      StandFence(v, RIGHT, 8000, -210, k53Right, Parity(nearIndex, 10, 11));
      if (level3) {
        StandRoof(nearIndex, RIGHT, 12000);
        DrawBloc3D(Slot0(SideX(n, RIGHT, 10000), n, -1910), 27, 200, 4000);
        DrawBloc3D(Slot0(SideX(n, RIGHT, 8000), n, -210), 11, 12000, 600);
      }
      break;
    case 54:
      StandFence(v, LEFT, 8000, -410, kAll8, Parity(nearIndex, 10, 11), true);
      StandRoof(nearIndex, LEFT, 22000);
      DrawBloc3D(Slot0(SideX(n, LEFT, 20000), n, -1910), 27, 200, 4000);
      DrawBloc3D(Slot0(SideX(n, LEFT, 10000), n, -1410), 27, 200, 3000);
      StandFence(v, RIGHT, 8000, -210, kAll8, Parity(nearIndex, 11, 10));
      if (level3) {
        StandRoof(nearIndex, RIGHT, 12000);
        DrawBloc3D(Slot0(SideX(n, RIGHT, 10000), n, -1910), 27, 200, 4000);
      }
      break;
    default:  // 84, full level only
      // The left side stays a plain flat strip even at the full level; the right one is mapped.
      // Object 84 also matches the swinging walls in PassII, so both are drawn.
      Strip(LEFT, 14000, -310);
      DrawPoly3DAllT(Parity(nearIndex, 11, 12));
      Strip(RIGHT, 14000, -310);
      Repeated(k53Left);
      break;
  }
}

// ---- N: canopy over the road, terraces, earth banks ----------------------

// Corner c of a quad from offsets off near.x and far.x, without half-width.
void Centred(int slot, const RoadPoint &p, i64 dx, i64 dy) { Corner(slot, i64(p.x) + dx, p, dy); }

// Offsets count from the centre line, so the canopy keeps its width whatever the road does. A sign
// of -1 mirrors the panel to the left.
void CanopyPanel(i64 sign, i64 in, i64 inDy, i64 out, i64 outDy, i16 colour) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  Centred(0, n, sign * in, inDy);
  Centred(1, f, sign * in, inDy);
  Centred(2, f, sign * out, outDy);
  Centred(3, n, sign * out, outDy);
  DrawPoly3DAllT(colour);
}

// Distance from the centre and height. Every second point lies on the roof slope, which goes from
// -1860 at 0 to -1193 at 6000: at 3000 that is about -1527. The points between drop to the eave
// level -1110, so a changed slope needs new values here.
const i32 kScallop[10][2] = {{0, -1860},    {750, -1110},  {1500, -1693}, {2250, -1110},
                             {3000, -1527}, {3750, -1110}, {4500, -1360}, {5250, -1110},
                             {6000, -1193}, {7500, -1110}};

// front adds the face seen at the near end, for object 56 only; 57 draws just the roof, which lets
// a canopy span several segments with one front.
void Canopy(i16 nearIndex, bool front) {
  const RoadPoint &n = NearRec();
  const i16 panel = Parity(nearIndex, 22, 21), eave = Parity(nearIndex, 21, 22);
  CanopyPanel(1, 0, -1860, 6000, -1193, panel);
  CanopyPanel(1, 6000, -1193, 7500, -1110, eave);
  CanopyPanel(-1, 0, -1860, 6000, -1193, panel);
  CanopyPanel(-1, 6000, -1193, 7500, -1110, eave);
  if (!front) return;
  for (i64 sign : {1, -1})
    for (int l = 0; l < 9; l++) {
      // Ten points give nine lines, so l stops at 8 and l + 1 stays inside the table. DrawLine3D
      // reads its ends from slots 2 and 3.
      Centred(2, n, sign * kScallop[l][0], kScallop[l][1]);
      Centred(3, n, sign * kScallop[l + 1][0], kScallop[l + 1][1]);
      DrawLine3D(28, 3);
    }
  // The beam spans -7500 to 7500, the outer roof edges, with a post at each end. Post height 2400
  // is twice the 1200 from -1110 down to the road.
  DrawBloc3D(Slot0(i64(n.x) - 7500, n, -1110), 28, 15000, 150);
  DrawBloc3D(Slot0(i64(n.x) - 7500, n, -1110), 28, 200, 2400);
  DrawBloc3D(Slot0(i64(n.x) + 7500, n, -1110), 28, 200, 2400);
}

// Terrace from the fence top at 8000 out up to 4410 above the road at 32000.
void Terrace(Variant v, i16 nearIndex, int side, i64 fenceTop) {
  // The inner edge must equal the fence top passed by the caller, or a gap opens above the fence.
  // The last texture argument is 2 or 3 by parity, where the banks use 0 or 1.
  SideQuad(side, 8000, fenceTop, 32000, -4410);
  if (v == FULL)
    DrawPoly3DAllTTexturedSubdv(P(0), P(1), P(2), P(3), textureOffsets[0], (nearIndex & 1) + 2);
  else
    DrawPoly3DAllT(Parity(nearIndex, 21, 22));
}

// End face of a terrace at the near depth.
void TerraceEnd(i16 nearIndex, int side, i64 fenceTop) {
  // All four corners lie at the near depth. The upper edge follows the terrace slope, so fenceTop
  // must match the value given to Terrace.
  const RoadPoint &n = NearRec();
  Corner(0, SideX(n, side, 32000), n, -4410);
  Corner(1, SideX(n, side, 32000), n, 90);
  Corner(2, SideX(n, side, 8000), n, 90);
  Corner(3, SideX(n, side, 8000), n, fenceTop);
  DrawPoly3DAllT(Parity(nearIndex, 11, 12));
}

const i32 k58Left[8] = {16, 17, 8, 16, 14, 17, 8, 17};
const i32 k59Left[8] = {16, 17, 8, 16, 8, 17, 8, 17};
const i32 k59Right[8] = {8, 17, 8, 16, 14, 16, 8, 16};

void Terraces58(Variant v, i16 nearIndex, bool level3) {
  const RoadPoint &n = NearRec();
  const bool flat = v != FULL;
  StandFence(v, LEFT, 8000, -410, k58Left, Parity(nearIndex, 11, 10));
  Terrace(v, nearIndex, LEFT, -410);
  // FULL draws the left end face at once, whatever the detail level. The flat variants draw it
  // further down, after the right terrace; PassII sets level3 for them, so that branch is always
  // reached and the face appears once.
  if (!flat) TerraceEnd(nearIndex, LEFT, -410);
  StandFence(v, RIGHT, 8000, -210, k53Left, Parity(nearIndex, 10, 11));
  if (level3) {
    Terrace(v, nearIndex, RIGHT, -210);
    DrawBloc3D(Slot0(SideX(n, RIGHT, 10000), n, -1910), 27, 200, 4000);
    if (flat) TerraceEnd(nearIndex, LEFT, -410);
    TerraceEnd(nearIndex, RIGHT, -210);
  }
}

// Same layout as 58 without the end faces, and with the odd and even fence colours swapped.
void Terraces59(Variant v, i16 nearIndex, bool level3) {
  StandFence(v, LEFT, 8000, -410, k59Left, Parity(nearIndex, 10, 11));
  Terrace(v, nearIndex, LEFT, -410);
  StandFence(v, RIGHT, 8000, -210, k59Right, Parity(nearIndex, 11, 10));
  if (level3) Terrace(v, nearIndex, RIGHT, -210);
}

// e0 and h0 place the crest at the near record, e1 and h1 at the far one. The group numbers index
// textureOffsets, one for each side.
struct Bank {
  i32 e0, h0, e1, h1;
  bool back;
  i32 groupLeft, groupRight;
};
// Indexed by object code minus 60. In the first seven rows each far crest equals the next near
// crest, so the bank rises from the road surface at 8000 to -3410 at 9750 and comes down again.
// The last row repeats the shape of code 62 with other textures.
const Bank kBanks[8] = {
    {8000, 90, 8500, -910, true, 1, 2},       {8500, -910, 9250, -2410, true, 3, 3},
    {9250, -2410, 9750, -3410, true, 4, 4},   {9750, -3410, 9750, -3410, false, 5, 5},
    {9750, -3410, 9250, -2410, false, 6, 7},  {9250, -2410, 8500, -910, false, 8, 8},
    {8500, -910, 8000, 90, false, 9, 9},      {9250, -2410, 9750, -3410, true, 7, 7},
};

// Joins the crest to a foot on the road surface at the given offset: 57000 gives the back slope,
// 8000 the face towards the road. Where the crest itself is at 8000 and height 90, the near edge
// shrinks to a point and the quad becomes a triangle.
void BankCrest(int side, const Bank &b, i64 outer) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  Corner(0, SideX(n, side, b.e0), n, b.h0);
  Corner(1, SideX(f, side, b.e1), f, b.h1);
  Corner(2, SideX(f, side, outer), f, 90);
  Corner(3, SideX(n, side, outer), n, 90);
}

void Banks(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec();
  const i16 code = n.object;
  const Bank &b = kBanks[code - 60];
  const i16 flatFace = Parity(nearIndex, 25, 26);
  for (int side : {LEFT, RIGHT}) {
    const i32 group = side == LEFT ? b.groupLeft : b.groupRight;
    // The back slope goes first so that the face towards the road is painted over it. Rows that
    // stay level or descend skip it.
    if (b.back) {
      BankCrest(side, b, 57000);
      DrawPoly3DAllT(i16(64 + nearIndex));
    }
    BankCrest(side, b, 8000);
    if (v == FULL)
      DrawPoly3DAllTTexturedSubdv(P(0), P(1), P(2), P(3), textureOffsets[group], nearIndex & 1);
    else
      DrawPoly3DAllT(flatFace);
    // Code 67 also closes the bank with an end face at the near depth. The second and third
    // corners coincide at 57000, making a triangle that peaks at the near crest, 9250 out.
    if (code == 67) {
      Corner(0, SideX(n, side, 9250), n, -2410);
      Corner(1, SideX(n, side, 57000), n, 90);
      Corner(2, SideX(n, side, 57000), n, 90);
      Corner(3, SideX(n, side, 7000), n, 90);
      if (v == FULL)
        DrawPoly3DAllTTexturedSubdv(P(0), P(1), P(2), P(3), textureOffsets[side == LEFT ? 10 : 11],
                                    nearIndex & 1);
      else
        DrawPoly3DAllT(flatFace);
    }
  }
}

// Codes 60 to 66 are drawn at the full level only, while 67 is kept for the flat ones too. The
// canopies vanish completely when level3 is false.
void GroupN(Variant v, i16 nearIndex, bool level3) {
  const i16 code = NearRec().object;
  if (code == 56 || code == 57) {
    if (level3) Canopy(nearIndex, code == 56);
  } else if (code == 58) {
    Terraces58(v, nearIndex, level3);
  } else if (code == 59) {
    Terraces59(v, nearIndex, level3);
  } else if (v == FULL || code == 67) {
    Banks(v, nearIndex);
  }
}

// ---- O: lamps and low fences, P: swinging walls ---------------------------

void GroupO(Variant v, i16 nearIndex) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i64 fhw = f.halfWidth;
  // The lamps stand at the near record's x and depth but use the far half-width, like the arms of
  // the lamp pair in pass I.
  DrawBloc3D(Slot0(SideX(n, LEFT, 8500, fhw), n, -2160), 4, 200, 4500);
  Slot0(SideX(n, LEFT, 8000, fhw), n, -2410);
  DrawLine3D45N(4, 500);
  DrawBloc3D(Slot0(SideX(n, RIGHT, 8500, fhw), n, -2160), 4, 200, 4500);
  Slot0(SideX(n, RIGHT, 8000, fhw), n, -2410);
  DrawLine3D45(4, 500);
  for (int side : {RIGHT, LEFT}) {
    Strip(side, 8000, -210);
    if (v == FULL)
      DrawPoly3DAllTMappedTransp(0);
    else
      DrawPoly3DAllT(Parity(nearIndex, 11, 12));
  }
}

// Each far offset equals the near offset of the next code, so walls of consecutive codes join: 76
// runs from 8000 to 10000 and 77 goes on from 10000. Edit the two tables together.
const i32 kSwingNear[10] = {8000, 8000, 10000, 12000, 14000, 16000, 16000, 14000, 12000, 10000};
const i32 kSwingFar[10] = {8000, 10000, 12000, 14000, 16000, 16000, 14000, 12000, 10000, 8000};

// The code is a parameter because it may come from either the surface or the object field. It must
// be 75 to 84, as it indexes both tables.
void SwingingWalls(Variant v, i16 nearIndex, i16 code) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  const i64 e0 = kSwingNear[code - 75], e1 = kSwingFar[code - 75];
  for (int side : {RIGHT, LEFT}) {
    Corner(0, SideX(n, side, e0), n, -410);
    Corner(1, SideX(f, side, e1), f, -410);
    Corner(2, SideX(f, side, e1), f, 90);
    Corner(3, SideX(n, side, e0), n, 90);
    if (v == FULL)
      DrawPoly3DAllTMappedSubdv(P(0), P(1), P(2), P(3), 0);
    else
      DrawPoly3DAllT(Parity(nearIndex, 11, 12));
  }
}

void PassII(Variant v, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  // Loaded for every variant, because all the builders below read the two working records and not
  // the road array. This must stay ahead of the first group.
  roadPoints[0] = road[nearIndex];
  roadPoints[1] = road[farIndex];
  if (v == FLAT0 && nearIndex >= 0 && nearIndex < TABRGN_SLOTS) BottomMax = TabRgn[nearIndex];
  const RoadPoint &n = NearRec();
  const i16 s = n.surface, o = n.object;
  // The flat variants draw every item the full one keeps for level 3.
  const bool level3 = v != FULL || simplifie != 2;

  if (s >= 65 && s <= 68) GroupL(v, nearIndex);
  if ((o == 53 || o == 54) && v != FLAT0) GroupM(v, nearIndex, level3);
  if (o == 84 && v == FULL) GroupM(v, nearIndex, level3);
  // FLAT0 keeps just two of these objects: the banks of code 67 and, for 73, a single flat strip
  // on the left.
  if (v == FLAT0) {
    if (o == 67) {
      Banks(v, nearIndex);
    } else if (o == 73) {
      Strip(LEFT, 8000, -410);
      DrawPoly3DAllT(Parity(nearIndex, 11, 10));
    }
  } else if (o >= 56 && o <= 67) {
    GroupN(v, nearIndex, level3);
  }
  if (s == 28 || o == 28) GroupO(v, nearIndex);
  // A surface of 76 with an object of 80 draws two pairs of walls, while 76 in both fields draws
  // one pair, since the test is made once per code.
  for (i16 c = 75; c <= 84; c++)
    if (s == c || o == c) SwingingWalls(v, nearIndex, c);
}

}  // namespace

void ContinuOtherDisplayII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassII(FULL, nearIndex, farIndex, road);
}

void FLATLEVEL2ContinuOtherDisplayII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassII(FLAT1, nearIndex, farIndex, road);
}

void FLATLEVEL1ContinuOtherDisplayII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassII(FLAT0, nearIndex, farIndex, road);
}
