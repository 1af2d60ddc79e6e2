// The road surface of the full detail levels: CUT_3 textures the road and its
// verges segment by segment and traces the road row tables; DrawInTheBuf
// fills the ground rows of the segments with a plain ground colour.
#include "frame.h"
#include "scanline.h"
#include "poly3d.h"
#include "quad_slots.h"
#include "race_link.h"

static i32 VariantFor(const RoadPoint &p) {
  switch (p.surface) {
    case 8:
    case 45:
    case 46:
    case 54:
      return 7;
    case 9:
      return 6;
    case 10:
      return 5;
    default:
      return p.variant;
  }
}

static bool PlainGround(i16 object) {
  return (object >= 2 && object <= 5) || (object >= 45 && object <= 52);
}

// Draws the quad in points whole when the far point lies 5000 or more ahead,
// else in 8 slices; slice s gets its block of rows by `drawSlice(s)`.
template <typename Whole, typename Slice>
static void Textured(const RoadPoint &fr, Whole whole, Slice slice) {
  if (fr.z >= 5000) {
    whole();
    return;
  }
  Point3D quad[4];
  SaveQuad(quad);
  InSlices(quad, slice);
}

void CUT_3(u8 *, i16 n, RoadPoint *road) {
  const i16 last = FrameLast();
  for (i16 i = FrameNext(n), c = 0; c < last; c++, i = FrameNext(i)) {
    const i16 j = FrameNext(i);
    roadPoints[0] = road[i];
    roadPoints[1] = road[j];
    BottomMax = TabRgn[i];
    RoadPoint &nr = roadPoints[0];
    const RoadPoint &fr = roadPoints[1];
    nr.variant = u16(VariantFor(nr));
    const i32 base = 80 * i32(nr.variant);

    SurfaceQuad(nr, fr, 6000, 90);
    Textured(
        fr, [&] { DrawPoly3DAllTMappedHrztl(80, base, 0); },
        [&](int s) { DrawPoly3DAllTMappedHrztl(10, (7 - s) * 10 + base, 0); });

    if (PlainGround(road[i].object)) {
      SurfaceQuad(nr, fr, 6000, 90);
      DrawPoly3DRoad(i16(i + 32), 3, i16(i + 96));
      continue;
    }

    const i32 verge = road[i].marking == 2 ? 720 : 760;
    // Left verge: outer edge P0/P1 at x - 20000 - hw, road edge P2/P3 at
    // x - 6000 - hw.
    SetPoint(0, i64(nr.x) - 20000 - nr.halfWidth, i64(nr.y) + 90, nr.z);
    SetPoint(1, i64(fr.x) - 20000 - fr.halfWidth, i64(fr.y) + 90, fr.z);
    SetPoint(2, i64(fr.x) - 6000 - fr.halfWidth, i64(fr.y) + 90, fr.z);
    SetPoint(3, i64(nr.x) - 6000 - nr.halfWidth, i64(nr.y) + 90, nr.z);
    Textured(
        fr, [&] { DrawPoly3DAllTMappedHrztlPat(40, verge, 0, -1); },
        [&](int s) { DrawPoly3DAllTMappedHrztlPat(5, (7 - s) * 5 + verge, 0, -1); });
    // Right verge: road edge P0/P1 at x + hw + 6000, outer edge P2/P3 at
    // x + hw + 20000.
    SetPoint(0, i64(nr.x) + nr.halfWidth + 6000, i64(nr.y) + 90, nr.z);
    SetPoint(1, i64(fr.x) + fr.halfWidth + 6000, i64(fr.y) + 90, fr.z);
    SetPoint(2, i64(fr.x) + fr.halfWidth + 20000, i64(fr.y) + 90, fr.z);
    SetPoint(3, i64(nr.x) + nr.halfWidth + 20000, i64(nr.y) + 90, nr.z);
    Textured(
        fr, [&] { DrawPoly3DAllTMappedHrztlPat(40, verge, 0, 1); },
        [&](int s) { DrawPoly3DAllTMappedHrztlPat(5, (7 - s) * 5 + verge, 0, 1); });

    SurfaceQuad(nr, fr, 6000, 90);
    DrawPoly3DRoad(i16(i + 32), i16(i + 64), i16(i + 96));
  }
}

static bool TexturedGround(i16 colour) { return colour >= 32 && colour <= 96; }

void DrawInTheBuf(u8 *) {
  const i32 h = Buffer_Hauteur, w = Buffer_Largeure;
  bool seen = false;
  i16 left = 0, right = 0, ground = 0;
  for (i32 r = 0; r < h; r++) {
    if (tab2d1[r] != -1) {
      left = tab2d1[r];
      right = tab2d2[r];
      ground = tabCC[r];
      seen = true;
    } else if (!seen) {
      continue;
    }
    if (TexturedGround(ground)) continue;
    u8 *row = RowPtr(r);
    IndirectTransfert(row, left, ground, 0, r);
    IndirectTransfert(row, w - right, ground, right, r);
  }
}
