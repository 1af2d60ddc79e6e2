// Pixel work on bitmaps held in memory, shared by every platform back end.
// Rectangles are inclusive and already clipped; rows advance by each bitmap's
// bytes per row.
#pragma once
#include "kx_bmap.h"

void KX_PixMove8(const KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                 i16 dx, i16 dy, u16 transparent);
void KX_PixMove16(const KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                  i16 dx, i16 dy, u16 transparent);
void KX_PixFill8(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u8 value);
void KX_PixFill16(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 value);
void KX_PixInvert8(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2);
// Every non-zero pixel p of width x height becomes p + shift.
void KX_PixShift8(KX_Bmap *bitmap, u8 shift);
// 5-5-5 colour to the 5-6-5 layout the 16-bit back end keeps.
inline u16 KX_Pix555To565(u16 c) {
  return u16(((c >> 10) & 0x1F) << 11 | ((c >> 5) & 0x1F) << 6 | (c & 0x1F));
}
