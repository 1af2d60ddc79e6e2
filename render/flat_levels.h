// The two flat-shaded detail levels: simplifie 0 (FLATLEVEL1...) and 1
// (FLATLEVEL2...). They run the frame skeleton of the full level with their
// own code rewrite, road tracer, row fill, tyre marks, special surfaces and
// scenery passes.
#pragma once
#include "kx_types.h"
#include "road_window.h"

void FLATLEVEL1DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
                              i32 zOffset, i32 lateral, i32 pitch);
void FLATLEVEL2DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
                              i32 zOffset, i32 lateral, i32 pitch);

void FLATLEVEL1CUT_3(u8 *bits, i16 n, RoadPoint *road);
void FLATLEVEL2CUT_3(u8 *bits, i16 n, RoadPoint *road);
void FLATLEVEL1DrawInTheBuf(u8 *bits);
void FLATLEVEL2DrawInTheBuf(u8 *bits);
void FLATLEVEL2CUT_2(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road);

// The pieces the flat frames plug into the skeleton, open to tests.
// level: 0 or 1. Rewrites the codes of points 0..last that the level does
// not draw.
void FlatRewriteCodes(int level, RoadPoint *road, i16 last);
// Special surface of the segment in roadPoints (near index Indx); the roofed
// run of tunnel segments lasts from FlatBeginFarPass to the next call of it.
void FlatBeginFarPass();
void FlatSpecialSurface();
// Tyre marks of the order-th nearest segment (0 the nearest).
void FlatTyreMarks(u8 *bits, i16 nearIndex, i16 farIndex, i32 order, RoadPoint *road);
