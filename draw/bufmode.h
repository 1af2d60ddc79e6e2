// Buffer modes: the render buffer's size and projection centre, the detail
// flags latched with them, the pixel-doubling table and the enlarged copy.
//
//   modes 1..3: 640 x 240 road area (+62 cockpit rows), centre (320, 660)
//   modes 4, 5: 320 x 210 road area (+62 rows), centre (160, 405), every
//               projected coordinate halved; enlarged twice on the copy
#pragma once
#include "kx_types.h"

const i32 BUFFER_EXTRA_ROWS = 62;  // rows below the road area

extern i32 Buffer_Largeure;  // width and row stride of the render buffer
extern i32 Buffer_Hauteur;   // rows of the road area
extern i32 DecalX, DecalY;   // projection centre
extern i32 drawCockpit;
extern i32 FLATMODE;
extern i32 LOWFLAT;
extern i32 LowTexture;
extern u32 *speedTable;      // 65536 entries: pixels a, b -> a, a, b, b
extern u8 *OffscreenBits;    // pixels of the render buffer, top row first

// The sizes, centre and flags of ChangeBufMode without its pictures and
// bitmap: latches FLATMODE and LOWFLAT, keeps 4 and 5 and makes every other
// mode 3. Returns the mode kept.
i32 ApplyBufMode(i32 mode);

void SetLowTexture(i32 block);

// speedTable from the library arena (released by DisposZOOMTable).
void InitZOOMTable();
void DisposZOOMTable();
// Fills a caller-owned table of 65536 entries.
void FillZOOMTable(u32 *table);

// 320 pixels of source doubled into 640 of destination; count is not read.
void CopyZoom(const u8 *source, u8 *destination, i32 count);

// The enlargement of CopyToScreen into a 640-wide picture of at least 449
// rows: mode 4 doubles each of the 211 buffer rows sideways onto every other
// row from 28, mode 5 onto two rows each. The buffer must hold 211 rows.
void ZoomBufferInto(const u8 *source, u8 *screen, i32 mode);
