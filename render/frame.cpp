// The frame pipeline of the full detail levels and its camera shear. The shear
// works in 64 bits and wraps its 32-bit results, and CUT_4 takes back exactly
// the amounts CUT_2 added, so the road window comes back unchanged.
#include "frame.h"
#include "frame_ring.h"
#include "scanline.h"
#include "poly3d.h"
#include "mappers.h"
#include "car_draw.h"
#include "frame_race.h"
#include "scenery.h"
#include "race_calls.h"
#include "race_link.h"
#include "quad_slots.h"
#include <algorithm>
#include <cstring>

// Runs one frame of the renderer from the road window to finished pixels. DrawFrame is the shared
// skeleton: it applies the level's code rewrite and race calls, shears the window with CUT_2,
// works out which rows hills hide, then paints sky, ground, near markings and finally each segment
// with its scenery and cars from far to near. CUT_4 undoes the shear at the end. The passes
// communicate through globals, mainly roadPoints, Indx, PrvIndx and BottomMax, which must be set
// for a segment before its drawing calls.
RoadPoint roadPoints[2];
i16 k = 0, Indx = 0, PrvIndx = 0;
i32 VarCycles = 0;
i16 StopDebug = 0;

// Corner j of an entry belongs to point j of the quad it is drawn with. The tunnel portal uses
// entry 12 for its face and entry 13 for its pillars.
const TexUV textureOffsets[14][4] = {
    {{0, 800}, {80, 800}, {80, 880}, {0, 880}},
    {{240, 879}, {400, 840}, {400, 880}, {240, 880}},
    {{240, 879}, {400, 840}, {400, 880}, {240, 800}},
    {{240, 840}, {400, 760}, {400, 880}, {240, 880}},
    {{240, 760}, {400, 720}, {400, 880}, {240, 880}},
    {{240, 720}, {400, 720}, {400, 880}, {240, 880}},
    {{280, 720}, {400, 720}, {400, 880}, {240, 880}},
    {{240, 720}, {400, 760}, {400, 880}, {240, 880}},
    {{240, 760}, {400, 840}, {400, 880}, {240, 880}},
    {{240, 840}, {400, 879}, {400, 880}, {240, 880}},
    {{240, 760}, {400, 879}, {400, 880}, {240, 880}},
    {{240, 720}, {400, 879}, {400, 880}, {240, 880}},
    {{240, 720}, {400, 720}, {400, 800}, {240, 800}},
    {{240, 720}, {400, 720}, {400, 880}, {240, 880}},
};


// ---- Camera shear ---------------------------------------------------------

static i32 AddWrap(i32 a, i64 b) { return Wrap32(i64(a) + b); }

// Sideways shift proportional to depth: lateral 300 at z 20000 gives 1000. The division truncates
// toward zero, and CUT_4 must repeat it with the same z to cancel it exactly.
static i64 HeadingShift(i32 lateral, i64 z) { return (i64(lateral) * z) / 6000; }
static i64 PitchShift(i32 pitch, i64 z) { return (i64(pitch) * z) / 75000; }

void CUT_2(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road) {
  const i16 last = FrameLast();
  for (int i = 0; i <= last; i++) {
    RoadPoint &p = road[i];
    // Depth is shifted first because the x and y shifts below are taken at the new depth.
    p.z = AddWrap(p.z, -i64(zOffset));
    p.x = AddWrap(p.x, i64(xOffset) - HeadingShift(lateral, p.z));
    p.y = AddWrap(p.y, i64(height) - PitchShift(pitch, p.z));
  }
  // The horizon uses a fixed depth of 40000 and adds the heading shift that road points subtract:
  // lateral 300 moves it by 2000 plus xOffset.
  Horizon.x = AddWrap(Horizon.x, HeadingShift(lateral, 40000) + xOffset);
  Horizon.y = AddWrap(Horizon.y, i64(height) + PitchShift(pitch, 40000));
}

void CUT_4(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road) {
  const i16 last = FrameLast();
  for (int i = 0; i <= last; i++) {
    RoadPoint &p = road[i];
    // The shifts are those of CUT_2, taken at the depth it used.
    p.x = AddWrap(p.x, HeadingShift(lateral, p.z) - xOffset);
    p.y = AddWrap(p.y, -(i64(height) - PitchShift(pitch, p.z)));
    // Depth is restored last, since the two lines above need the sheared z. The arguments must be
    // those given to CUT_2.
    p.z = AddWrap(p.z, zOffset);
  }
  Horizon.x = AddWrap(Horizon.x, -(HeadingShift(lateral, 40000) + xOffset));
  Horizon.y = AddWrap(Horizon.y, -(i64(height) + PitchShift(pitch, 40000)));
}

// ---- Sky ------------------------------------------------------------------

static void FillRows(i32 from, i32 to, i16 colour) {
  // Both ends are inclusive and cut to the buffer, so a range wholly outside it draws nothing.
  const i32 last = std::min(to, Buffer_Hauteur - 1);
  for (i32 r = std::max(from, 0); r <= last; r++)
    IndirectTransfert(RowPtr(r), Buffer_Largeure, colour, 0, r);
}

void DrawSky(i16 n, i32 m) {
  Point3D h = {Horizon.x, Wrap32(-i64(Horizon.y)), Horizon.z};
  LongPoint2D s;
  Longpt3dto2d(&s, &h);
  // The panorama's top row lies 115 rows above the projected horizon; top may be negative when the
  // camera looks down.
  const i64 top = i64(s.y) - 115;
  const i32 range = GraphBufMode >= 4 ? -2880000 : -1440000;
  // Wraps the heading to the other end of its range. The projection above has already been taken,
  // so the wrapped value first shows in a later frame.
  if (Horizon.x < range)
    Horizon.x = 0;
  else if (Horizon.x > 0)
    Horizon.x = range;
  BottomMax = i16(Buffer_Hauteur);

  const i32 w = Buffer_Largeure, hb = Buffer_Hauteur;
  // The width test matters because a row is copied in at most two pieces, the second starting
  // again at panorama column 0.
  if (SkyBits && SkyHeight > 0 && SkyStride >= SKY_WIDTH && w <= SKY_WIDTH) {
    // The second modulo brings negative positions into range: -10 becomes SKY_WIDTH - 10.
    const i32 c0 = ((s.x % SKY_WIDTH) + SKY_WIDTH) % SKY_WIDTH;
    const i64 first = top <= 0 ? 0 : top;
    const i64 last = top <= 0 ? std::min<i64>(117 + top, i64(m) + 2) : i64(m) + 2;
    for (i64 r = std::max<i64>(first, 0); r <= last && r < hb; r++) {
      const i64 pr = r - top;
      if (pr < 0 || pr >= SkyHeight) continue;
      u8 *dst = RowPtr(i32(r));
      const u8 *src = SkyBits + pr * SkyStride;
      const i32 part = std::min(w, SKY_WIDTH - c0);
      std::memcpy(dst, src + c0, size_t(part));
      if (part < w) std::memcpy(dst + part, src, size_t(w - part));
    }
  }
  // Fills the band between the horizon and the topmost ground row m. With the horizon on row 200
  // and m 230, top is 85 and rows 199 to 229 are filled.
  if (top + 115 < m) FillRows(i32(std::max<i64>(top + 114, -1)), m - 1, i16(n + 64));
  if (top > 0) {
    if (StopDebug) RenderRaceCalls.Error_Debug("DispRoad");
    StopDebug = 0;
    // The fill includes row top itself, so it also covers the panorama's first row.
    FillRows(0, i32(std::min<i64>(top, hb)), TheCielClr);
  }
}

// ---- Far-to-near pass -----------------------------------------------------

// Tunnels and low walls, in road units from a road point (y grows down; the
// road surface lies at y + kRoadSurfaceY, its edge at x +- (6000 + extra
// half-width)).
const i64 kRoadSurfaceY = 90, kRoadHalfWidth = 6000;
const i64 kTunnelTop = -1410;         // walls' and roof's height
const i64 kTunnelRoofHalfWidth = 6500;
const i64 kPortalLintelHalfWidth = 10000, kPortalLintelTop = -1910, kPortalLintelHeight = 1100;
const i64 kPortalFaceHalfWidth = 9850, kPortalFaceTop = -3410, kPortalFaceBottom = -1610;
const i64 kPortalSideOuter = 25000;  // the side blocks reach this far beyond the road
const i64 kPortalPillarTop = 9750, kPortalPillarFoot = 8000;
const i64 kLowWallOffset = 8000, kLowWallTop = -210;
const i32 kTunnelWallPage = 15;
const i16 kPortalColour = 11;

// A wall edge of a tunnel or low wall: top and bottom corners.
struct WallEdge {
  Point3D top, bottom;
};

static void WallFrom(const WallEdge &nearEdge, const WallEdge &farEdge, i32 page) {
  points[0].p = nearEdge.top;
  points[1].p = farEdge.top;
  points[2].p = farEdge.bottom;
  points[3].p = nearEdge.bottom;
  DrawPoly3DAllTMappedSubdv(P(0), P(1), P(2), P(3), page);
}

static WallEdge EdgeAt(i64 x, const RoadPoint &p, i64 topOffset) {
  return {{Wrap32(x), Wrap32(i64(p.y) + topOffset), p.z},
          {Wrap32(x), Wrap32(i64(p.y) + kRoadSurfaceY), p.z}};
}

struct TunnelState {
  // Guards saved: the edges are meaningful once TunnelWalls has stored them in the current pass.
  bool roofed;
  WallEdge saved[2];  // right, left
};

static void TunnelRoof(const RoadPoint &nr, const RoadPoint &fr) {
  SurfaceQuad(nr, fr, kTunnelRoofHalfWidth, kTunnelTop);
  // A roof whose far end is at depth 5000 or more is drawn in one piece. Nearer ones are cut into
  // slices of 10 texture rows each, with slice 0 starting at row 710 and slice 1 at 700.
  if (fr.z >= 5000) {
    DrawPoly3DAllTMappedHrztl(80, 640, 2);
    return;
  }
  Point3D quad[4];
  SaveQuad(quad);
  InSlices(quad, [](int s) { DrawPoly3DAllTMappedHrztl(10, (7 - s) * 10 + 640, 2); });
}

static void TunnelWalls(const RoadPoint &nr, const RoadPoint &fr, TunnelState *t, bool alwaysFar) {
  for (int side = 0; side < 2; side++) {
    const i64 dir = side == 0 ? 1 : -1;
    const WallEdge nearEdge =
        EdgeAt(nr.x + dir * (i64(nr.halfWidth) + kRoadHalfWidth), nr, kTunnelTop);
    WallEdge farEdge;
    // Within a run the far edge is the near edge stored by the segment drawn just before, which
    // closes the seam. With alwaysFar, or outside a run, it is built at the far point but with the
    // near half-width.
    if (t->roofed && !alwaysFar)
      farEdge = t->saved[side];
    else
      farEdge = EdgeAt(fr.x + dir * (i64(nr.halfWidth) + kRoadHalfWidth), fr, kTunnelTop);
    WallFrom(nearEdge, farEdge, kTunnelWallPage);
    t->saved[side] = nearEdge;
  }
}

static void TunnelPortal(const RoadPoint &nr, const RoadPoint &fr) {
  const i64 fhw = fr.halfWidth, nhw = nr.halfWidth;
  // The lintel, face and side blocks stand at the far point. With a half-width of 500 the lintel
  // starts at fr.x - 10500 and is 21000 wide.
  Point3D lintel = {Wrap32(i64(fr.x) - kPortalLintelHalfWidth - fhw),
                    Wrap32(i64(fr.y) + kPortalLintelTop), fr.z};
  DrawBloc3D(&lintel, kPortalColour, Wrap32(2 * kPortalLintelHalfWidth + 2 * fhw),
             i32(kPortalLintelHeight));

  // DrawPoly3DAllTTextured does not set LowTexture itself, unlike the subdivided version used for
  // the pillars, so the block is chosen here.
  SetLowTexture(0);
  const i64 faceX = fhw + kPortalFaceHalfWidth;
  const i32 faceTop = Wrap32(i64(fr.y) + kPortalFaceTop);
  const i32 faceBottom = Wrap32(i64(fr.y) + kPortalFaceBottom);
  Point3D face[4] = {{Wrap32(fr.x + faceX), faceTop, fr.z},
                     {Wrap32(fr.x - faceX), faceTop, fr.z},
                     {Wrap32(fr.x - faceX), faceBottom, fr.z},
                     {Wrap32(fr.x + faceX), faceBottom, fr.z}};
  DrawPoly3DAllTTextured(&face[0], &face[1], &face[2], &face[3], textureOffsets[12]);

  for (int side = 0; side < 2; side++) {
    const i64 dir = side == 0 ? -1 : 1;
    const i64 inner = fr.x + dir * (fhw + kRoadHalfWidth);
    const i64 outer = fr.x + dir * (fhw + kPortalSideOuter);
    SetPoint(0, inner, i64(fr.y) + kTunnelTop, fr.z);
    SetPoint(1, outer, i64(fr.y) + kTunnelTop, fr.z);
    SetPoint(2, outer, i64(fr.y) + kRoadSurfaceY, fr.z);
    SetPoint(3, inner, i64(fr.y) + kRoadSurfaceY, fr.z);
    DrawPoly3DAllT(kPortalColour);
  }

  for (int side = 0; side < 2; side++) {
    const i64 dir = side == 0 ? -1 : 1;
    // The pillars run from the near to the far point and lean outward: 9750 beyond the half-width
    // at the top, 8000 at the foot. They come after the pieces at the far point, which they may
    // overlap.
    Point3D c[4] = {
        {Wrap32(nr.x + dir * (nhw + kPortalPillarTop)), Wrap32(i64(nr.y) + kPortalFaceTop), nr.z},
        {Wrap32(fr.x + dir * (fhw + kPortalPillarTop)), Wrap32(i64(fr.y) + kPortalFaceTop), fr.z},
        {Wrap32(fr.x + dir * (fhw + kPortalPillarFoot)), Wrap32(i64(fr.y) + kRoadSurfaceY), fr.z},
        {Wrap32(nr.x + dir * (nhw + kPortalPillarFoot)), Wrap32(i64(nr.y) + kRoadSurfaceY), nr.z}};
    DrawPoly3DAllTTexturedSubdv(&c[0], &c[1], &c[2], &c[3], textureOffsets[13], Indx & 1);
  }
}

static void LowWalls(const RoadPoint &nr, const RoadPoint &fr) {
  const i64 nx = i64(nr.x) + nr.halfWidth + kLowWallOffset;
  const i64 fx = i64(fr.x) + fr.halfWidth + kLowWallOffset;
  SetPoint(0, fx, i64(fr.y) + kLowWallTop, fr.z);
  SetPoint(1, nx, i64(nr.y) + kLowWallTop, nr.z);
  SetPoint(2, nx, i64(nr.y) + kRoadSurfaceY, nr.z);
  SetPoint(3, fx, i64(fr.y) + kRoadSurfaceY, fr.z);
  DrawPoly3DAllTMappedSubdv(P(0), P(1), P(2), P(3), 0);
  const i64 lnx = i64(nr.x) - kLowWallOffset - nr.halfWidth;
  const i64 lfx = i64(fr.x) - kLowWallOffset - fr.halfWidth;
  // The left wall starts at its near end and the right wall at its far end, so on a straight road
  // point 0 is the screen-left end of both.
  SetPoint(0, lnx, i64(nr.y) + kLowWallTop, nr.z);
  SetPoint(1, lfx, i64(fr.y) + kLowWallTop, fr.z);
  SetPoint(2, lfx, i64(fr.y) + kRoadSurfaceY, fr.z);
  SetPoint(3, lnx, i64(nr.y) + kRoadSurfaceY, nr.z);
  DrawPoly3DAllTMappedSubdv(P(0), P(1), P(2), P(3), 0);
}

static void SpecialSurface(TunnelState *t) {
  const RoadPoint &nr = roadPoints[0], &fr = roadPoints[1];
  switch (nr.surface) {
    case 7:
      LowWalls(nr, fr);
      break;
    case 8:
    case 45:
      // Ends the run, so the next tunnel builds its own far edges.
      t->roofed = false;
      TunnelPortal(nr, fr);
      break;
    case 9:
      TunnelRoof(nr, fr);
      TunnelWalls(nr, fr, t, false);
      // Set after the walls, so the first segment of a run does not read edges that have not been
      // stored.
      t->roofed = true;
      break;
    case 10:
      TunnelRoof(nr, fr);
      t->roofed = true;
      TunnelWalls(nr, fr, t, true);
      break;
    default:
      break;
  }
}

static void MarkingLines(i16 i) {
  const RoadPoint &nr = roadPoints[0], &fr = roadPoints[1];
  // Lines drawn on odd ring indexes alone come out dashed. Marking 5 has a continuous centre line
  // with dashed lines near both road edges.
  const bool odd = (i & 1) != 0;
  i32 offsets[3];
  int count = 0;
  switch (nr.marking) {
    case 3:
      if (odd) offsets[count++] = 40;
      break;
    case 4:
      if (odd) {
        offsets[count++] = 3040;
        offsets[count++] = -2960;
      }
      break;
    case 5:
      offsets[count++] = 40;
      if (odd) {
        offsets[count++] = 6040;
        offsets[count++] = -5960;
      }
      break;
    default:
      break;
  }
  for (int c = 0; c < count; c++) {
    SetPoint(1, i64(nr.x) + offsets[c], i64(nr.y) + 90, nr.z);
    SetPoint(2, i64(fr.x) + offsets[c], i64(fr.y) + 90, fr.z);
    DrawLine3DPLargeure(11);
  }
}

static void FullRewrite(RoadPoint *road, i16 last) {
  // Level 3 keeps its codes as they are.
  if (simplifie == 2) F1_RewriteRoadCodes(2, road, last);
}

static TunnelState fullTunnel;
static void FullBeginFarPass() { fullTunnel = TunnelState{}; }
static void FullSpecial() { SpecialSurface(&fullTunnel); }

static const FrameLevel kFullLevel = {FullRewrite, CUT_3, DrawInTheBuf, nullptr,
                                      FullBeginFarPass, FullSpecial, ContinuOtherDisplay};

void DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height, i32 zOffset,
                    i32 lateral, i32 pitch) {
  DrawFrame(kFullLevel, bits, n, road, xOffset, height, zOffset, lateral, pitch);
}

void DrawFrame(const FrameLevel &level, u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
               i32 zOffset, i32 lateral, i32 pitch) {
  const i16 last = FrameLast();
  // Leaves before anything has changed; there is no return between CUT_2 and CUT_4, which would
  // leave the window sheared.
  if (!road || n < 0 || n > last) return;
  // Limited once here, so that CUT_2 and CUT_4 receive the same value.
  pitch = std::max(-28000, std::min(28000, pitch));
  level.rewrite(road, last);
  RenderRaceCalls.DoBarrieresCollisions(n, road);
  if (Playing_Mode != PLAYING_PRACTICE) RenderRaceCalls.ManageAllF1();
  CUT_2(xOffset, height, zOffset, pitch, lateral, road);

  const i32 h = Buffer_Hauteur;
  for (i32 r = 0; r < h; r++) {
    // -1 marks a row the tracer has not reached; the flat fill tests for it.
    tab2d1[r] = -1;
    tab2d2[r] = 1000;
  }
  VarCycles = Wrap32(i64(VarCycles) + MultForTime);

  // Hill occlusion rows, near to far: a crest hides what lies behind it.
  i32 m = h;
  for (i16 i = FrameNext(n), c = 0; c < last; c++, i = FrameNext(i)) {
    i32 row = h;
    // A point at or behind the camera is not projected and takes the buffer height, which hides
    // nothing.
    if (road[i].z > 0) {
      Point3D p = {0, Wrap32(i64(road[i].y) + 90), road[i].z};
      Point2D s;
      pt3dto2d(&s, &p);
      row = s.y;
    }
    // Keeps a running minimum: projected rows 180, 150, 170 and 140 are stored as 180, 150, 150
    // and 140. The final m is the topmost ground row handed to DrawSky.
    if (row > m)
      row = m;
    else
      m = row;
    TabRgn[i] = i16(row);
  }

  DrawSky(n, m);
  level.trace(bits, n, road);
  // Tracing can leave BottomMax at the row of its last segment, so the full height is restored
  // before the fill.
  BottomMax = i16(h);
  level.fill(bits);

  // Row h is written as well, so both border tables need at least h + 1 entries.
  for (i32 r = 1; r <= h; r++) {
    tabBorderA[r] = 1;
    tabBorderB[r] = 100;
  }
  const int nearCount = std::min<int>(last, 15) + 1;
  for (i16 i = FrameNext(n), c = 0; c < nearCount; c++, i = FrameNext(i)) {
    Indx = i;
    PrvIndx = FrameNext(i);
    BottomMax = TabRgn[i];
    roadPoints[0] = road[i];
    roadPoints[1] = road[PrvIndx];
    // Marks come before the lines, so the road markings are painted over them.
    if (level.nearMarks) level.nearMarks(bits, i, PrvIndx, c, road);
    MarkingLines(i);
  }

  RenderRaceCalls.RangerParOrdre();
  level.beginFarPass();
  k = n;
  // Walks back from n, beginning with the segment whose far point is n. With last 3 and n 1 the
  // near indexes are 0, 3 and 2.
  for (int c = 0; c < last; c++) {
    k = FramePrev(k);
    Indx = k;
    PrvIndx = FrameNext(k);
    BottomMax = TabRgn[Indx];
    // Skips a segment whose far point lies more than 2505 deeper than its near point: depths 1000
    // and 3500 pass, 1000 and 3600 do not.
    if (i64(road[Indx].z) - road[PrvIndx].z >= -2505) {
      roadPoints[0] = road[Indx];
      roadPoints[1] = road[PrvIndx];
      ContinuOtherDisplayFirst(bits, Indx, PrvIndx, road);
      if (roadPoints[0].marking == kFinishMarking) {
        SurfaceQuad(roadPoints[0], roadPoints[1], 6000, 90);
        // The points of each pair are swapped, which reverses the quad sideways.
        DrawFinish(P(1), P(0), P(3), P(2), 0, 0, 0);
      }
      level.special();
      level.passes(bits, Indx, PrvIndx, road);
    }
    // Outside the depth test on purpose of the race: ManageF1 also pushes cars back onto the road,
    // which must happen for skipped segments too.
    ManageF1(bits, Indx, PrvIndx);
  }

  CUT_4(xOffset, height, zOffset, pitch, lateral, road);
  BottomMax = i16(h);
}
