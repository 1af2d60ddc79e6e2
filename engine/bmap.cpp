// Korvex bitmaps: records, the clipped blit and its pixel modes, fills, boxes,
// lines, points, pictures in memory, specific bitmaps and the video modes.
#include "kx_bmap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_dat.h"
#include "fmt_imm.h"
#include "kx_arena.h"
#include "kx_dat.h"
#include "kx_errors.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "kx_sys_graph.h"

// Bitmap records live in the arena and are drawn on by clipping coordinates first and then either
// calling the KX_Sys_ layer or writing the pixel bytes directly. KX_VideoMode sets the shared
// depth, mode, palette and screen bitmap that the other functions read, so it has to run before
// bitmaps meant for that mode are created. A blit goes through ClipBlit, then the optional clip
// window, then the system copy or one of three 8-bit pixel modes. Specific bitmaps carry their own
// depth and palette and have their own pair of create and free functions.
u8 KX_BmapDepth_Var = 8;
u16 KX_VideoMode_Var = 1;
u16 KX_VideoAsked_Var;
u16 KX_VideoInstalled_Var;
KX_Bmap *KX_Screen_Var;
// The window is in destination coordinates with both edges included. KX_NONE in KX_ClipX1_Var
// alone switches it off, whatever the other three hold.
i16 KX_ClipX1_Var = KX_NONE, KX_ClipY1_Var, KX_ClipX2_Var, KX_ClipY2_Var;
u8 KX_MaskColor_Var;
u8 KX_SourceDelta_Var;
u8 KX_Adder_Var;

namespace {
void Trace(const char *what, const void *record) {
  if (!(KX_Flags_Var & FL_BMAP)) return;
  char text[64];
  snprintf(text, sizeof text, "%s-KX_NbBmap_Var:%4d >>> %lx", what, KX_NbBmap_Var,
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record)));
  KX_Message(text);
}

// Depths below 8 still take a whole byte per pixel; 16 gives 2 and 24 gives 3.
u32 PixelBytes() { return KX_BmapDepth_Var >= 8 ? KX_BmapDepth_Var / 8u : 1u; }

bool EightBitMode() {
  switch (KX_VideoMode_Var) {
    case 2: case 32: case 64: case 128: case 512: case 1024: return true;
    default: return false;
  }
}

// Steps 1 to 6 of the blit: false when nothing is left to draw.
bool ClipBlit(const KX_Bmap *src, const KX_Bmap *dst, i16 &x1, i16 &y1, i16 &x2, i16 &y2,
              i16 &dx, i16 &dy) {
  // The coordinates are references, so the caller's values are changed even when the result is
  // false. Corners may come in either order, and both are inclusive.
  i16 t;
  if (x1 > x2) { t = x1; x1 = x2; x2 = t; }
  if (y1 > y2) { t = y1; y1 = y2; y2 = t; }
  auto outside = [&] {
    return x2 < 0 || y2 < 0 || x1 >= src->width || y1 >= src->height || dx >= dst->width ||
           dy >= dst->height;
  };
  if (outside()) return false;
  // Cutting the source on the left moves the target right by the same amount: x1 = -5 with dx = 0
  // becomes x1 = 0 and dx = 5. The next two lines do the reverse for a target that starts off the
  // left or top edge.
  if (x1 < 0) { dx = i16(dx - x1); x1 = 0; }
  if (y1 < 0) { dy = i16(dy - y1); y1 = 0; }
  if (dx < 0) { x1 = i16(x1 - dx); dx = 0; }
  if (dy < 0) { y1 = i16(y1 - dy); dy = 0; }
  if (dx + x2 - x1 >= dst->width) x2 = i16(x1 + dst->width - 1 - dx);
  if (dy + y2 - y1 >= dst->height) y2 = i16(y1 + dst->height - 1 - dy);
  if (x2 >= src->width) x2 = i16(src->width - 1);
  if (y2 >= src->height) y2 = i16(src->height - 1);
  // The cuts can leave nothing. With x1 = 0, x2 = 9 and dx = -20, x1 has become 20 and passed x2,
  // so the ranges are tested again.
  return !(y1 > y2 || x1 > x2 || outside());
}

// The fill and invert clipping: false when nothing is left.
bool ClipRect(const KX_Bmap *b, i16 &x1, i16 &y1, i16 &x2, i16 &y2) {
  // Only a rectangle with both corners beyond the same edge is rejected here, which lets the clamp
  // below pull the rest onto the bitmap without inventing pixels.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= b->width && x2 >= b->width) ||
      (y1 >= b->height && y2 >= b->height))
    return false;
  auto clamp = [](i16 v, i16 size) { return v < 0 ? i16(0) : v >= size ? i16(size - 1) : v; };
  x1 = clamp(x1, b->width);
  x2 = clamp(x2, b->width);
  y1 = clamp(y1, b->height);
  y2 = clamp(y2, b->height);
  i16 t;
  // Corners may arrive reversed: in a bitmap 320 wide, x1 = 400 and x2 = 10 clamp to 319 and 10,
  // then swap to 10 and 319.
  if (x2 < x1) { t = x1; x1 = x2; x2 = t; }
  if (y2 < y1) { t = y1; y1 = y2; y2 = t; }
  return true;
}

// Expects coordinates already clipped, since it indexes the pixel memory unchecked, and treats
// each pixel as one byte. Source value 0 is the see-through colour: it is skipped when transparent
// is set and written as 0 otherwise. For the other values the mask colour comes before the source
// delta, and the adder is what remains.
void PixelModeBlit(const KX_Bmap *src, KX_Bmap *dst, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx,
                   i16 dy, u16 transparent) {
  if (!src->pixels || !dst->pixels) return;
  for (i32 r = 0; r <= y2 - y1; ++r) {
    const u8 *s = src->pixels + u32(y1 + r) * src->bytesPerRow + u32(x1);
    u8 *d = dst->pixels + u32(dy + r) * dst->bytesPerRow + u32(dx);
    for (i32 i = 0; i <= x2 - x1; ++i) {
      if (s[i] == 0) {
        if (!transparent) d[i] = 0;
      } else if (KX_MaskColor_Var) {
        d[i] = KX_MaskColor_Var;
      } else if (KX_SourceDelta_Var) {
        d[i] = u8(s[i] + KX_SourceDelta_Var);
      } else {
        // The source acts only as a stencil here; the destination's own value is shifted. The sum
        // wraps at 256, so 250 plus 10 gives 4.
        d[i] = u8(d[i] + KX_Adder_Var);
      }
    }
  }
}

// Screen sizes of the video modes; {0, 0} for mode 1.
void ModeSize(u16 mode, u16 &w, u16 &h) {
  switch (mode) {
    case 1: w = 0; h = 0; break;
    case 2: case 4: case 8: case 16: w = 640; h = 480; break;
    case 64: w = 640; h = 400; break;
    case 256: w = 512; h = 384; break;
    case 512: w = 800; h = 600; break;
    case 1024: w = 1024; h = 768; break;
    default: w = 320; h = 200; break;
  }
}
}  // namespace

// The record and its pixels are separate arena blocks, and KX_NbBmap_Var rises only once both
// exist. Returns null when either cannot be had. The caller gives the result back through
// KX_FreeBmap.
KX_Bmap *KX_InitBmap(u16 width, u16 height, u16 kind) {
  KX_Bmap *b = static_cast<KX_Bmap *>(KX_GetMem(sizeof(KX_Bmap)));
  if (!b) return nullptr;
  memset(static_cast<void *>(b), 0, sizeof *b);
  b->width = i16(width);
  b->height = i16(height);
  b->kind = kind;
  if (kind == KX_BMAP_REAL) {
    KX_Sys_InitRealBmap(b, width, height);
  } else if (kind == KX_BMAP_VIRTUAL && !KX_Sys_InitVirtualBmap(b)) {
    // A virtual bitmap the system cannot provide falls back to plain memory. Changing the kind
    // before the next test is what gets it its pixels, and what later makes KX_FreeBmap release
    // them.
    b->kind = KX_BMAP_MEMORY;
  }
  if (b->kind == KX_BMAP_MEMORY || b->kind == KX_BMAP_MASKED) {
    b->bytesPerRow = u16(width * PixelBytes());
    u32 bytes = u32(b->bytesPerRow) * height;
    // A bitmap with zero width or height is valid and keeps a null pixels pointer.
    if (bytes) {
      b->pixels = static_cast<u8 *>(KX_GetMem(bytes));
      if (!b->pixels) {
        KX_Release(b);
        return nullptr;
      }
    }
  }
  ++KX_NbBmap_Var;
  Trace("INIT", b);
  return b;
}

void KX_FreeBmap(KX_Bmap *b) {
  if (!b) return;
  // The window as a bitmap (KX_BMAP_REAL) owns no storage of its own.
  if (b->kind == KX_BMAP_MEMORY || b->kind == KX_BMAP_MASKED) {
    if (b->pixels) KX_Release(b->pixels);
  } else if (b->kind == KX_BMAP_VIRTUAL) {
    // Virtual pixels belong to the system layer, so they are not handed to KX_Release.
    KX_Sys_FreeVirtualBmap(b);
  }
  b->pixels = nullptr;
  // Clearing the global keeps it from pointing at a record that is about to be released.
  if (KX_Screen_Var == b) KX_Screen_Var = nullptr;
  KX_Release(b);
  --KX_NbBmap_Var;
  Trace("FREE", b);
}

KX_Bmap *KX_BmapCopy(const KX_Bmap *b) {
  KX_Bmap *copy = KX_InitBmap(u16(b->width), u16(b->height), b->kind);
  if (copy)
    KX_BitMoveWhole(const_cast<KX_Bmap *>(b), copy, 0, 0, 0);
  return copy;
}

KX_Bmap *KX_CreateBmap(const void *image, u32 size, u16 kind) {
  // The image is a body header followed by tightly packed rows at the current depth. A real bitmap
  // is refused as a target kind.
  if (!image || size < fmt_imm::kBodyHeaderSize || kind == KX_BMAP_REAL) return nullptr;
  const u8 *p = static_cast<const u8 *>(image);
  u16 w = KX_ReadLMWord(p + fmt_imm::kBodyWidthAt);
  u16 h = KX_ReadLMWord(p + fmt_imm::kBodyHeightAt);
  // The record keeps its sizes as i16, so larger values would turn negative.
  if (w > 32767 || h > 32767) return nullptr;
  u32 rowBytes = u32(w) * PixelBytes();
  // The product is taken in 64 bits so that it cannot wrap and slip past the test. At depth 8 a
  // 100 by 50 image needs 5000 bytes after the header, at depth 16 it needs 10000.
  if (uint64_t(rowBytes) * h > size - fmt_imm::kBodyHeaderSize) return nullptr;
  KX_Bmap *b = KX_InitBmap(w, h, kind);
  if (!b) return nullptr;
  const u8 *src = p + fmt_imm::kBodyHeaderSize;
  // Rows are copied one by one because the bitmap's spacing is its own bytesPerRow, while the
  // image's is rowBytes.
  for (u32 y = 0; y < h && b->pixels; ++y)
    memcpy(b->pixels + y * b->bytesPerRow, src + y * rowBytes, rowBytes);
  if (b->kind == KX_BMAP_MASKED) KX_BuildMask(b);
  return b;
}

KX_Bmap *KX_CreateDecompBmap(const void *image, u32 size, u16 kind) {
  if (!image || size < fmt_imm::kMagicSize) return nullptr;
  return KX_CreateBmap(static_cast<const u8 *>(image) + fmt_imm::kMagicSize,
                       size - fmt_imm::kMagicSize, kind);
}

// After the magic comes a data-file entry header with its packed bytes. KX_DecompFile succeeds
// only if it produced exactly the size in that header, so the same field is the size of the body
// here. The body is temporary and is released whether or not the bitmap could be made.
KX_Bmap *KX_CreateCompBmap(const void *image, u32 size, u16 kind) {
  if (!image || size < fmt_imm::kMagicSize + fmt_dat::kEntrySize) return nullptr;
  const u8 *entry = static_cast<const u8 *>(image) + fmt_imm::kMagicSize;
  void *body = KX_DecompFile(entry, size - fmt_imm::kMagicSize);
  if (!body) return nullptr;
  KX_Bmap *b = KX_CreateBmap(body, KX_ReadLMLong(entry + fmt_dat::kUnpackedAt), kind);
  KX_Release(body);
  return b;
}

void KX_BuildMask(KX_Bmap *b) {
  // Checks the kind only; a masked bitmap passes through unchanged.
  if (!b || b->kind != KX_BMAP_MASKED) KX_Error(KX_ERR_NO_MASK, nullptr);
}

void KX_BitMoveWhole(KX_Bmap *src, KX_Bmap *dst, i16 dx, i16 dy, u16 transparent) {
  if (src) KX_BitMove(src, dst, 0, 0, i16(src->width - 1), i16(src->height - 1), dx, dy, transparent);
}

// Clips to both bitmaps, then to the window if one is set, and only then chooses how to copy. The
// pixel modes do not apply to a real destination, which always takes the system copy.
void KX_BitMove(KX_Bmap *src, KX_Bmap *dst, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                u16 transparent) {
  if (!src || !dst || !ClipBlit(src, dst, x1, y1, x2, y2, dx, dy)) return;
  if (KX_ClipX1_Var != KX_NONE) {
    if (dx > KX_ClipX2_Var || dy > KX_ClipY2_Var || dx + x2 - x1 < KX_ClipX1_Var ||
        dy + y2 - y1 < KX_ClipY1_Var)
      return;
    i16 nx = dx > KX_ClipX1_Var ? dx : KX_ClipX1_Var;
    i16 ny = dy > KX_ClipY1_Var ? dy : KX_ClipY1_Var;
    i16 ex = dx + x2 - x1 < KX_ClipX2_Var ? i16(dx + x2 - x1) : KX_ClipX2_Var;
    i16 ey = dy + y2 - y1 < KX_ClipY2_Var ? i16(dy + y2 - y1) : KX_ClipY2_Var;
    // The old source corner is kept because both new edges are measured from it. With x1 = 0, x2 =
    // 29, dx = 5 and a window from 10 to 19, nx is 10 and ex is 19, so the source becomes 5 to 14
    // and dx becomes 10.
    i16 sx = x1, sy = y1;
    x1 = i16(sx + nx - dx);
    x2 = i16(sx + ex - dx);
    y1 = i16(sy + ny - dy);
    y2 = i16(sy + ey - dy);
    dx = nx;
    dy = ny;
  }
  bool pixelMode = KX_MaskColor_Var || KX_SourceDelta_Var || KX_Adder_Var;
  if (dst->kind == KX_BMAP_REAL || !pixelMode) {
    KX_Sys_Move(src, dst, x1, y1, x2, y2, dx, dy, transparent);
    // The window is used up by this copy, so a caller sets it again before the next one that needs
    // it.
    KX_ClipX1_Var = KX_NONE;
    if (dst->kind == KX_BMAP_MASKED) KX_BuildMask(dst);
  } else if (EightBitMode()) {
    PixelModeBlit(src, dst, x1, y1, x2, y2, dx, dy, transparent);
  }
}

// Skips the clip window, transparency and pixel modes, and counts one byte per pixel. The use of
// memmove allows source and target to overlap within a row.
void KX_FastBitMove(KX_Bmap *src, KX_Bmap *dst, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy) {
  if (!src || !dst || !src->pixels || !dst->pixels) return;
  if (!ClipBlit(src, dst, x1, y1, x2, y2, dx, dy)) return;
  u32 n = u32(x2 - x1 + 1);
  for (i32 r = 0; r <= y2 - y1; ++r)
    memmove(dst->pixels + u32(dy + r) * dst->bytesPerRow + u32(dx),
            src->pixels + u32(y1 + r) * src->bytesPerRow + u32(x1), n);
}

// The three pixel modes exclude each other: turning one on clears the other two. A value of 0
// therefore leaves all of them off.
void KX_ActivateMask(u8 colour) {
  KX_MaskColor_Var = colour;
  KX_SourceDelta_Var = 0;
  KX_Adder_Var = 0;
}

u8 KX_ActivateSourceDelta(u8 value) {
  KX_SourceDelta_Var = value;
  KX_MaskColor_Var = 0;
  KX_Adder_Var = 0;
  return value;
}

void KX_ActivateAdder(u8 value) {
  KX_Adder_Var = value;
  KX_MaskColor_Var = 0;
  KX_SourceDelta_Var = 0;
}

void KX_DesactivateMask() { KX_MaskColor_Var = 0; }
void KX_DesactivateSourceDelta() { KX_SourceDelta_Var = 0; }
void KX_DesactivateAdder() { KX_Adder_Var = 0; }

// Corners may be reversed or partly outside; ClipRect sorts that out before the system layer sees
// them.
void KX_RectFill(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  if (b && ClipRect(b, x1, y1, x2, y2)) KX_Sys_RectFill(b, x1, y1, x2, y2, colour);
}

void KX_ClearBmap(KX_Bmap *b) {
  if (b) KX_RectFill(b, 0, 0, i16(b->width - 1), i16(b->height - 1), 0);
}

void KX_InvertRect(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2) {
  if (b && ClipRect(b, x1, y1, x2, y2)) KX_Sys_InvertRect(b, x1, y1, x2, y2);
}

// The low two bits of flags pick the shape: 0 outline, 1 filled, 2 outline with cut corners, 3
// filled with cut corners. Bit 4 inverts the pixels and ignores colour. The corners must be in
// order, as reversed bars are dropped.
void KX_Box(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour, u16 flags) {
  bool invert = (flags & 4) != 0;
  auto bar = [&](i32 ax, i32 ay, i32 bx, i32 by) {
    if (bx < ax || by < ay) return;
    if (invert)
      KX_InvertRect(b, i16(ax), i16(ay), i16(bx), i16(by));
    else
      KX_RectFill(b, i16(ax), i16(ay), i16(bx), i16(by), colour);
  };
  switch (flags & 3) {
    case 0:
      bar(x1, y1, x2, y1);
      // The bars must not share pixels, because inverting one twice would restore it. Hence the
      // test for a box one row high and the sides that start a row below the top.
      if (y2 != y1) bar(x1, y2, x2, y2);
      bar(x1, y1 + 1, x1, y2 - 1);
      if (x2 != x1) bar(x2, y1 + 1, x2, y2 - 1);
      break;
    case 1:
      bar(x1, y1, x2, y2);
      break;
    case 2:
      // For a box from 0 to 9 the top row covers 3 to 6, the next row 1 to 2 and 7 to 8, and the
      // sides run from row 2 to row 7.
      bar(x1 + 3, y1, x2 - 3, y1);
      bar(x1 + 3, y2, x2 - 3, y2);
      bar(x1, y1 + 2, x1, y2 - 2);
      bar(x2, y1 + 2, x2, y2 - 2);
      bar(x1 + 1, y1 + 1, x1 + 2, y1 + 1);
      bar(x2 - 2, y1 + 1, x2 - 1, y1 + 1);
      bar(x1 + 1, y2 - 1, x1 + 2, y2 - 1);
      bar(x2 - 2, y2 - 1, x2 - 1, y2 - 1);
      break;
    default:
      bar(x1 + 3, y1, x2 - 3, y1);
      bar(x1 + 3, y2, x2 - 3, y2);
      bar(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
      bar(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
      bar(x1, y1 + 2, x2, y2 - 2);
      break;
  }
}

void KX_Plot(KX_Bmap *b, i16 x, i16 y, u16 colour) {
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return;
  KX_Sys_Plot(b, x, y, colour);
}

u16 KX_Point(KX_Bmap *b, i16 x, i16 y) {
  // The 0 returned for a place outside the bitmap looks the same as a pixel of colour 0.
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return 0;
  return KX_Sys_Point(b, x, y);
}

void KX_DrawLine(KX_Bmap *b, i16 sx1, i16 sy1, i16 sx2, i16 sy2, u16 colour) {
  if (!b) return;
  i32 x1 = sx1, y1 = sy1, x2 = sx2, y2 = sy2;
  const i32 w = b->width, h = b->height;
  if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w)) return;
  // Straight lines are a fill one pixel thick, which does its own clipping. Taking them out here
  // also keeps the divisions below from dividing by zero.
  if (y1 == y2 || x1 == x2) {
    KX_RectFill(b, sx1, sy1, sx2, sy2, colour);
    return;
  }
  // Each cut moves an end along the line to the edge. For (-10,0) to (10,20), y1 becomes 0 - 20 *
  // -10 / 20 = 10 at x1 = 0. Later cuts build on the ends already moved.
  if (x1 < 0) { y1 = y1 - (y2 - y1) * x1 / (x2 - x1); x1 = 0; }
  if (x2 >= w) { y2 = y1 + (y2 - y1) * (w - 1 - x1) / (x2 - x1); x2 = w - 1; }
  if (x2 < 0) { y2 = y1 - (y2 - y1) * x1 / (x2 - x1); x2 = 0; }
  if (x1 >= w) { y1 = y1 - (y2 - y1) * (x1 - w + 1) / (x2 - x1); x1 = w - 1; }
  if ((y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h)) return;
  // The cuts in x may have left both ends on one row, and the divisions by y2 - y1 need them to
  // differ.
  if (y1 != y2) {
    if (y1 < 0) { x1 = x1 - (x2 - x1) * y1 / (y2 - y1); y1 = 0; }
    if (y2 >= h) { x2 = x1 + (x2 - x1) * (h - 1 - y1) / (y2 - y1); y2 = h - 1; }
    if (y2 < 0) { x2 = x1 - (x2 - x1) * y1 / (y2 - y1); y2 = 0; }
    if (y1 >= h) { x1 = x1 - (x2 - x1) * (y1 - h + 1) / (y2 - y1); y1 = h - 1; }
  }
  i32 adx = x2 > x1 ? x2 - x1 : x1 - x2;
  i32 ady = y2 > y1 ? y2 - y1 : y1 - y2;
  i32 t;
  // Bresenham's method steps along the longer axis and lets the sign of d decide when the other
  // one moves. The ends are swapped so that the longer axis counts upwards. From (0,0) to (4,2), d
  // starts at 0 and the points are (0,0), (1,1), (2,1), (3,2), (4,2).
  if (adx > ady) {
    if (x1 > x2) { t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    i32 step = y1 < y2 ? 1 : -1;
    i32 d = 2 * ady - adx, y = y1;
    KX_Plot(b, i16(x1), i16(y), colour);
    for (i32 x = x1 + 1; x <= x2; ++x) {
      if (d >= 0) { y += step; d += 2 * (ady - adx); } else { d += 2 * ady; }
      KX_Plot(b, i16(x), i16(y), colour);
    }
  } else {
    if (y1 > y2) { t = x1; x1 = x2; x2 = t; t = y1; y1 = y2; y2 = t; }
    i32 step = x1 < x2 ? 1 : -1;
    i32 d = 2 * adx - ady, x = x1;
    KX_Plot(b, i16(x), i16(y1), colour);
    for (i32 y = y1 + 1; y <= y2; ++y) {
      if (d >= 0) { x += step; d += 2 * (adx - ady); } else { d += 2 * adx; }
      KX_Plot(b, i16(x), i16(y), colour);
    }
  }
}

void KX_VideoMode(u16 mode) {
  switch (mode) {
    case 1: case 2: case 32: case 64: case 128: case 512: case 1024:
      KX_BmapDepth_Var = 8;
      KX_PaletteMode_Var = 1;
      break;
    case 4: case 8:
      KX_BmapDepth_Var = 16;
      KX_PaletteMode_Var = 0;
      break;
    case 16:
      KX_BmapDepth_Var = 24;
      KX_PaletteMode_Var = 0;
      break;
    default:
      break;
  }
  // The old palette and screen bitmap go before the system switches mode, and new ones are made
  // only after it.
  if (KX_Pal_Var) KX_FreePalette(KX_Pal_Var);
  KX_Pal_Var = nullptr;
  if (KX_Screen_Var) KX_FreeBmap(KX_Screen_Var);
  KX_Screen_Var = nullptr;
  KX_Sys_VideoMode(mode);
  u16 w, h;
  // The size is looked up before mode 256 is renamed to 2 below; otherwise the screen would be 640
  // by 480 instead of 512 by 384.
  ModeSize(mode, w, h);
  if (mode == 256) {
    mode = 2;
    KX_VideoAsked_Var = 2;
  }
  KX_VideoMode_Var = mode;
  // Mode 1 has no screen size, so it ends with both the palette and the screen bitmap null.
  if (mode == 1) return;
  KX_SetColorRange(u16(KX_NONE), u16(KX_NONE));
  KX_Pal_Var = KX_InitPalette();
  KX_AssignPalette(nullptr);
  KX_Screen_Var = KX_InitBmap(w, h, KX_BMAP_REAL);
}

u32 KX_RGBColor(u8 red, u8 green, u8 blue) {
  // Mode 4 packs 5-5-5 bits, mode 8 5-6-5 and mode 16 full bytes. Red 255, green 128, blue 0 in
  // mode 8 gives 63488 + 1024 = 64512. In other modes the result is 0.
  switch (KX_VideoMode_Var) {
    case 4: return u32(red >> 3) << 10 | u32(green >> 3) << 5 | u32(blue >> 3);
    case 8: return u32(red >> 3) << 11 | u32(green >> 2) << 5 | u32(blue >> 3);
    case 16: return u32(red) << 16 | u32(green) << 8 | blue;
    default: return 0;
  }
}

// Makes a bitmap with its own depth, whatever the video mode, and a private table of 768 palette
// bytes. It has to go back through KX_FreeSpecificBmap, since KX_FreeBmap does not release the
// palette.
KX_Bmap *KX_InitSpecificBmap(u16 width, i16 height, u8 depth) {
  if (height < 0) return nullptr;
  KX_Bmap *b = static_cast<KX_Bmap *>(KX_GetMem(sizeof(KX_Bmap)));
  if (!b) return nullptr;
  memset(static_cast<void *>(b), 0, sizeof *b);
  b->width = i16(width);
  b->height = height;
  b->depth = depth;
  b->bytesPerRow = u16(u32(width) * depth / 8);
  u32 bytes = u32(b->bytesPerRow) * u32(height);
  b->pixels = bytes ? static_cast<u8 *>(KX_GetMem(bytes)) : nullptr;
  b->palette = static_cast<KX_Palette *>(KX_GetMem(sizeof(KX_Palette)));
  u8 *data = static_cast<u8 *>(KX_GetMem(768));
  // All three requests are made first and judged together, so the cleanup has to test each pointer
  // before releasing it. A missing pixel block counts as a failure only if bytes were asked for.
  if ((bytes && !b->pixels) || !b->palette || !data) {
    if (data) KX_Release(data);
    if (b->palette) KX_Release(b->palette);
    if (b->pixels) KX_Release(b->pixels);
    KX_Release(b);
    return nullptr;
  }
  memset(data, 0, 768);
  b->palette->data = data;
  b->palette->owned = 0;
  ++KX_NbBmap_Var;
  Trace("INIT", b);
  return b;
}

void KX_FreeSpecificBmap(KX_Bmap *b) {
  if (!b) return;
  if (b->pixels) KX_Release(b->pixels);
  if (b->palette) {
    // The colour data is reached through the palette record, so it must be released first.
    if (b->palette->data) KX_Release(b->palette->data);
    KX_Release(b->palette);
  }
  KX_Release(b);
  --KX_NbBmap_Var;
  Trace("FREE", b);
}

// Draws an 8-bit specific bitmap by looking up each pixel in its palette and writing a 16-bit
// colour. It does nothing while the display depth is 8. The corners must be in order, or the loops
// do not run.
void KX_SbitMove(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy) {
  if (!s || !d || s->depth != 8 || KX_BmapDepth_Var == 8 || !s->pixels || !d->pixels ||
      !s->palette || !s->palette->data)
    return;
  const u8 *pal = s->palette->data;
  // Pixels that fall outside either bitmap are skipped.
  for (i32 r = 0; r <= y2 - y1; ++r) {
    i32 sy = y1 + r, ty = dy + r;
    if (sy < 0 || sy >= s->height || ty < 0 || ty >= d->height) continue;
    for (i32 c = 0; c <= x2 - x1; ++c) {
      i32 sx = x1 + c, tx = dx + c;
      // The right edge is judged by the row's bytes: with 640 bytes per row, tx = 319 still fits
      // because 319 * 2 + 2 = 640.
      if (sx < 0 || sx >= s->width || tx < 0 || u32(tx) * 2 + 2 > d->bytesPerRow) continue;
      u32 i = s->pixels[u32(sy) * s->bytesPerRow + u32(sx)];
      u16 v = u16(KX_RGBColor(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]));
      // Arena blocks can start at an odd address, so the two bytes are copied rather than stored
      // through a u16 pointer.
      memcpy(d->pixels + u32(ty) * d->bytesPerRow + u32(tx) * 2, &v, 2);
    }
  }
}
