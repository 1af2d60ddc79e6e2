// Korvex bitmaps: the bitmap record and its four kinds, the clipped rectangle
// blit with its pixel modes, fills, lines, points and the video modes.
#pragma once
#include "kx_types.h"

struct KX_Palette;

enum : u16 {
  KX_BMAP_MEMORY = 0,   // plain memory bitmap
  KX_BMAP_MASKED = 1,   // memory bitmap whose zero pixels are its mask
  KX_BMAP_REAL = 2,     // the window itself: no pixels
  KX_BMAP_VIRTUAL = 3,  // a platform (WinG) bitmap over a device-independent buffer
};

// Arena records sit at any byte address: packed, so every field access is
// unaligned-safe.
#pragma pack(push, 1)
struct KX_Bmap {
  u16 bytesPerRow;
  i16 width;
  i16 height;
  u8 *pixels;        // top row first; null for the window
  u16 kind;
  void *platform;    // kind 3: the platform's record
  KX_Palette *palette;  // specific bitmaps only
  u8 depth;          // specific bitmaps only
};
#pragma pack(pop)

extern u8 KX_BmapDepth_Var;
extern u16 KX_VideoMode_Var;
extern u16 KX_VideoAsked_Var;
extern u16 KX_VideoInstalled_Var;
extern KX_Bmap *KX_Screen_Var;
extern i16 KX_ClipX1_Var, KX_ClipY1_Var, KX_ClipX2_Var, KX_ClipY2_Var;
extern u8 KX_MaskColor_Var;
extern u8 KX_SourceDelta_Var;
extern u8 KX_Adder_Var;

KX_Bmap *KX_InitBmap(u16 width, u16 height, u16 kind);
void KX_FreeBmap(KX_Bmap *bitmap);
KX_Bmap *KX_BmapCopy(const KX_Bmap *bitmap);
// Bitmaps from an in-memory picture body (u16 width, u16 height, one unused
// byte, the pixels); size is the bytes available. Null when they do not hold
// the picture.
KX_Bmap *KX_CreateBmap(const void *image, u32 size, u16 kind);
KX_Bmap *KX_CreateDecompBmap(const void *image, u32 size, u16 kind);  // after a 4-byte magic
KX_Bmap *KX_CreateCompBmap(const void *image, u32 size, u16 kind);    // magic, then a packed entry
void KX_BuildMask(KX_Bmap *bitmap);

void KX_BitMove(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                i16 dx, i16 dy, u16 transparent);
// The whole of source to (dx, dy) of destination; nothing when either is null.
void KX_BitMoveWhole(KX_Bmap *source, KX_Bmap *destination, i16 dx, i16 dy, u16 transparent);
void KX_FastBitMove(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                    i16 dx, i16 dy);

void KX_ActivateMask(u8 colour);
u8 KX_ActivateSourceDelta(u8 value);
void KX_ActivateAdder(u8 value);
void KX_DesactivateMask();
void KX_DesactivateSourceDelta();
void KX_DesactivateAdder();

void KX_RectFill(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);
void KX_ClearBmap(KX_Bmap *bitmap);
void KX_InvertRect(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2);
void KX_Box(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour, u16 flags);
void KX_Plot(KX_Bmap *bitmap, i16 x, i16 y, u16 colour);
u16 KX_Point(KX_Bmap *bitmap, i16 x, i16 y);
void KX_DrawLine(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);

void KX_VideoMode(u16 mode);
u32 KX_RGBColor(u8 red, u8 green, u8 blue);

KX_Bmap *KX_InitSpecificBmap(u16 width, i16 height, u8 depth);
void KX_FreeSpecificBmap(KX_Bmap *bitmap);
void KX_SbitMove(KX_Bmap *specific, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                 i16 dx, i16 dy);
