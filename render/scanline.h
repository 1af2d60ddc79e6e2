// The lowest layer of the road renderer: projection into the render buffer,
// the per-row tables that the rasterisers fill and read and the edge tracers;
// the span fills below it are in draw/spans.h.
#pragma once
#include "kx_types.h"
#include "render_types.h"
#include "bufmode.h"
#include "spans.h"

const int SCAN_ROWS = 442;   // room of the row tables
const int TABRGN_SLOTS = 33;

extern i16 TabRgn[TABRGN_SLOTS];
extern i16 tab2d1[SCAN_ROWS];  // left road edge per row (-1: no road)
extern i16 tab2d2[SCAN_ROWS];  // right road edge per row
extern i16 tabC[SCAN_ROWS];    // road colour per row
extern i16 tabCC[SCAN_ROWS];   // ground colour per row
extern i32 tabBorderA[SCAN_ROWS];
extern i32 tabBorderB[SCAN_ROWS];

// Projection. Zero components of `in` are rewritten to 1 in the caller's point.
void pt3dto2d(Point2D *out, Point3D *in);
void Longpt3dto2d(LongPoint2D *out, Point3D *in);
i32 SizeIn3D(i32 size, i32 z);
i32 SizeIn3DV(i32 size, i32 z);



void EnterPointBorderA(i32 x1, i32 y1, i32 x2, i32 y2);
void EnterPointBorderB(i32 x1, i32 y1, i32 x2, i32 y2);
void EnterPoint1(i32 x1, i32 y1, i32 x2, i32 y2, i16 roadColour, i16 groundColour);
void EnterPoint2(i32 x1, i32 y1, i32 x2, i32 y2);

// Signed helpers for the renderer's arithmetic: 32-bit results that wrap
// like the machine instead of overflowing, and clamps from 64 bits.
inline i32 Wrap32(i64 v) { return i32(u32(u64(v))); }
inline i32 Clamp32(i64 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : i32(v); }
inline i32 ClampI32(i64 v) { return Clamp32(v, -0x7FFFFFFF - 1, 0x7FFFFFFF); }
// Floor division for a positive divisor.
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
