// Frame drivers of the flat levels, their road tracer and their row fill.
// The frame itself is the full level's skeleton (DrawFrame) run with this
// level's pieces.
#include "flat_levels.h"
#include "frame.h"
#include "scanline.h"
#include "poly3d.h"
#include "quad_slots.h"
#include "scenery_passes.h"

namespace {

// Plugs the two flat levels into DrawFrame through two tables of function pointers. The tables
// differ in their code rewrite and scenery passes, while level 1's tracer and fill forward to
// level 0's. Order matters within a frame: DrawFrame marks the row tables empty, the tracer walks
// the road segments, and the fill then turns the tables into pixels row by row.
void Rewrite0(RoadPoint *road, i16 last) { FlatRewriteCodes(0, road, last); }
void Rewrite1(RoadPoint *road, i16 last) { FlatRewriteCodes(1, road, last); }

const FrameLevel kLevel0 = {Rewrite0,         FLATLEVEL1CUT_3,    FLATLEVEL1DrawInTheBuf,
                            FlatTyreMarks,    FlatBeginFarPass,   FlatSpecialSurface,
                            FLATLEVEL1ContinuOtherDisplay};
const FrameLevel kLevel1 = {Rewrite1,         FLATLEVEL2CUT_3,    FLATLEVEL2DrawInTheBuf,
                            FlatTyreMarks,    FlatBeginFarPass,   FlatSpecialSurface,
                            FLATLEVEL2ContinuOtherDisplay};

bool PlainGround(i16 object) { return (object >= 2 && object <= 5) || (object >= 45 && object <= 52); }

}  // namespace

void FLATLEVEL1DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
                              i32 zOffset, i32 lateral, i32 pitch) {
  DrawFrame(kLevel0, bits, n, road, xOffset, height, zOffset, lateral, pitch);
}

void FLATLEVEL2DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
                              i32 zOffset, i32 lateral, i32 pitch) {
  DrawFrame(kLevel1, bits, n, road, xOffset, height, zOffset, lateral, pitch);
}

void FLATLEVEL1CUT_3(u8 *, i16 n, RoadPoint *road) {
  const i16 last = FrameLast();
  // Takes last segments out of last + 1 ring points, so the joint between n and its successor is
  // left out. With last 3 and n 1 it visits 2-3, 3-0 and 0-1, but not 1-2.
  for (i16 i = FrameNext(n), c = 0; c < last; c++, i = FrameNext(i)) {
    const i16 j = FrameNext(i);
    roadPoints[0] = road[i];
    roadPoints[1] = road[j];
    BottomMax = TabRgn[i];
    SurfaceQuad(roadPoints[0], roadPoints[1], 6000, 90);
    DrawPoly3DRoad(i16(i + 32), PlainGround(road[i].object) ? 3 : i16(i + 64), i16(i + 96));
  }
}

void FLATLEVEL2CUT_3(u8 *bits, i16 n, RoadPoint *road) { FLATLEVEL1CUT_3(bits, n, road); }

void FLATLEVEL1DrawInTheBuf(u8 *) {
  const i32 h = Buffer_Hauteur, w = Buffer_Largeure;
  bool seen = false;
  i32 left = 0, right = 0;
  i16 ground = 0, roadColour = 0;
  for (i32 r = 0; r < h; r++) {
    // DrawFrame presets tab2d1 to -1. Marked rows above the first traced row are skipped and keep
    // the sky; marked rows below it repeat the last traced edges and colours.
    if (tab2d1[r] != -1) {
      left = tab2d1[r];
      right = tab2d2[r];
      ground = tabCC[r];
      roadColour = tabC[r];
      seen = true;
    } else if (!seen) {
      continue;
    }
    u8 *row = RowPtr(r);
    // With w 640, left 200 and right 440, the three runs are 200 columns from 0, 200 from 440 and
    // 240 from 200.
    IndirectTransfert(row, left, ground, 0, r);
    IndirectTransfert(row, w - right, ground, right, r);
    IndirectTransfert(row, right - left, roadColour, left, r);
  }
}

void FLATLEVEL2DrawInTheBuf(u8 *bits) { FLATLEVEL1DrawInTheBuf(bits); }

void FLATLEVEL2CUT_2(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road) {
  CUT_2(xOffset, height, zOffset, pitch, lateral, road);
}
