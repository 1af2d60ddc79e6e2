// Platform graphics contract: bitmap storage of the window and of platform
// bitmaps, the pixel work of plain blits, fills and points, and video modes.
// Coordinates are inclusive and already clipped by the caller.
#pragma once
#include "kx_bmap.h"

u8 KX_Sys_InitVirtualBmap(KX_Bmap *bitmap);  // 1 made (width rounded up to 4, cleared); 0 not possible
void KX_Sys_FreeVirtualBmap(KX_Bmap *bitmap);  // frees the platform bitmap and its record
void KX_Sys_InitRealBmap(KX_Bmap *bitmap, u16 width, u16 height);  // the window as a bitmap
void KX_Sys_AdaptSystemBmap(KX_Bmap *bitmap);  // loaded picture colours moved past the reserved entries
void KX_Sys_RectFill(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);
void KX_Sys_InvertRect(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2);  // 8-bit p -> 255 - p
u16 KX_Sys_Point(KX_Bmap *bitmap, i16 x, i16 y);  // always 0: pixels are not read back
void KX_Sys_Plot(KX_Bmap *bitmap, i16 x, i16 y, u16 colour);
void KX_Sys_Move(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                 i16 dx, i16 dy, u16 transparent);
void KX_Sys_InitVideoCard();      // depth, installed modes and palette mode of the display
void KX_Sys_VideoMode(u16 mode);  // offsets; a display depth unlike the library's is fatal (65535)
