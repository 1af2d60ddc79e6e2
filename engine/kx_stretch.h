// Korvex scaled and rotated blit: per-zoom source-index tables, the optional
// table of scaled sizes, cosine and sine tables, and the blit itself.
// Zooms are percentages (2 to 200), angles whole degrees.
#pragma once
#include "kx_types.h"

struct KX_Bmap;

const u32 KX_ZOOM_TABLES = 100;   // table i serves the zoom 2 + 2i
const u32 KX_ZOOM_SPAN = 320;     // widest source a zoom table covers
const u32 KX_ZOOM_MAXSIZE = 320;  // sizes in the size table: 0..320
const u32 KX_ZOOM_MAXZOOM = 200;  // zooms in the size table: 0..200

extern i16 KX_CosTab_Var[360];  // 16384 x cos(d degrees), truncated towards zero
extern i16 KX_SinTab_Var[360];
// Table i: [0] = n = z x 320 / 100 entries, [1 + k] = k x 320 / n, the source
// index of destination index k (z = 2 + 2i).
extern u16 **KX_Zoom_Table;
extern u16 *KX_Zoom_Size;  // [z x 321 + v] = v x z / 100, or null
extern u8 KX_Zoom_Calc;    // 1 when KX_Zoom_Size exists

void KX_InitStretchSystem(u8 withSizeTable);  // tables from the arena
void KX_ShutStretchSystem();
void KX_SaveStretchTables();  // nothing

void KX_GetStretchSize(i16 width, i16 height, u16 zoomX, i16 zoomY, i16 *outWidth, i16 *outHeight);
void KX_GetRot(i16 x, i16 y, i16 centreX, i16 centreY, i16 angle, i16 *outX, i16 *outY);
// The destination rectangle (left, top, right, bottom) of a scaled and
// rotated source rectangle drawn at (dx, dy).
void KX_GetStretchRotRect(i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy, i16 zoomX, i16 zoomY,
                          i16 centreX, i16 centreY, i16 angle, i16 rect[4]);
// The source rectangle (x1, y1)-(x2, y2) scaled by the zooms and turned by
// angle around (centreX, centreY) of the rectangle, drawn at (dx, dy); zero
// pixels skipped when transparent. 100 %, 100 % and angle 0 is KX_BitMove.
void KX_StretchBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx,
                    i16 dy, u16 transparent, i16 zoomX, i16 zoomY, i16 centreX, i16 centreY,
                    i16 angle);
