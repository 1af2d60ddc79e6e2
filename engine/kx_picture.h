// Korvex picture files: .IMM (plain "KVXN" or LZSS-packed "KVXC") and .BMA
// (raw or run-length rows, optional palette). Loaded pictures are moved past
// the display's reserved palette entries; saves write the pixels as they are.
#pragma once
#include "kx_bmap.h"
#include "kx_palette.h"

void KX_GetPictExt(const char *name, char *out, u32 outSize);  // name + ".IMM"
void *KX_LoadPictFile(const char *name, u32 *size);  // whole name.IMM in a new block, or null
KX_Bmap *KX_LoadIMC(const char *name, u16 kind);     // null: missing, unknown magic or damaged
u8 KX_SaveIMC(const char *name, const KX_Bmap *bitmap, u8 flag);  // 1 written
KX_Bmap *KX_LoadBMAP(const char *name, u16 kind);    // null: missing, other depth or damaged
u8 KX_SaveBMAP(const char *name, const KX_Bmap *bitmap, const KX_Palette *palette, u16 pack);
i16 KX_PackBmapLine(const u8 *row, u8 *out, i16 width);  // bytes written
// Bytes KX_PackBmapLine may write for a row of width pixels.
inline u32 KX_PackBound(u32 width) { return width + width / 64 + 2; }
KX_Palette *KX_LoadPalette(const char *name);  // the palette ending name.BMA, or null
