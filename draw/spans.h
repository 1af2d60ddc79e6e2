// The colour-pattern table LongPal and the horizontal span fills into the
// render buffer, shared by the road renderer and the cockpit.
#pragma once
#include "kx_types.h"

extern i16 BottomMax;  // lowest row the rasterisers may touch
extern u32 LongPal[256];
// System-palette use of the platform world when LongPal is built: 1 shifts
// every colour up by the 9 reserved entries.
extern i32 LongPalSystemUse;

// Builds LongPal for LongPalSystemUse and sets TabOrder to the identity.
void InitLongPal();
// LongPal for the given system-palette use.
void BuildLongPal(u32 *table, i32 systemUse);

// The colour's fill pattern; colour numbers are masked to the table.
inline u32 PatternOf(i32 colour) { return LongPal[colour & 255]; }

// Row y of the render buffer, or null outside its allocated rows.
u8 *RowPtr(i32 y);
// Lowest row the primitives may draw: BottomMax, kept within the road area.
i32 ClipBottom();

void ZER(u8 *row, i32 count, i16 colour, i32 x, i32 y);
void Transfert(u8 *row, i32 length, u32 pattern, i32 x, i32 y);
void IndirectTransfert(u8 *row, i32 length, i16 colour, i32 x, i32 y);
