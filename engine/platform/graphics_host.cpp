// Host stand-in for the graphics back ends: memory bitmaps as on Windows, the
// window as the frame of HOST_Display_Var, platform bitmaps as plain memory.
#include <cstring>

#include "host_display.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_lib.h"
#include "kx_pixels.h"
#include "kx_sys_graph.h"
#include "kx_sys_palette.h"
#include "kx_video.h"

// Drawing lands in plain memory. A virtual bitmap owns zeroed bytes from KX_GetMem, while a bitmap
// of kind KX_BMAP_REAL has no pixels and stands for the frame held in this global. Calls aimed at
// the real bitmap add the display offsets, clip in frame coordinates and then use the same pixel
// routines as memory bitmaps. KX_Sys_InitVideoCard takes the depth from here and KX_Sys_VideoMode
// fills in the offsets, so window drawing depends on both.
HOST_Display HOST_Display_Var = {8, 1024, 768, 20, 9, 0, 0, 0, {}, {}};

void HOST_ResetDisplay() {
  HOST_Display &d = HOST_Display_Var;
  d.depth = 8;
  d.width = 1024;
  d.height = 768;
  d.reserved = 20;
  d.langId = 9;
  d.offsetX = d.offsetY = 0;
  d.paletteCounter = 0;
  // A grey ramp: entry 200 becomes (200, 200, 200).
  for (int i = 0; i < 256; ++i) d.palette[i] = {u8(i), u8(i), u8(i), 0};
  memset(d.frame, 0, sizeof d.frame);
}

namespace {
// The window's pixels as a bitmap over the frame.
KX_Bmap FrameBmap() {
  // Built anew for each call because the display size can change. It borrows the frame, so its
  // pixels must not be released.
  KX_Bmap f = {};
  f.bytesPerRow = HOST_Display_Var.width;
  f.width = i16(HOST_Display_Var.width);
  f.height = i16(HOST_Display_Var.height);
  f.pixels = HOST_Display_Var.frame;
  return f;
}

// Clips a rectangle moved to (dx, dy) of the frame; false when none is left.
bool ClipToFrame(i16 &x1, i16 &y1, i16 &x2, i16 &y2, i32 &dx, i32 &dy) {
  const i32 w = HOST_Display_Var.width, h = HOST_Display_Var.height;
  // Cutting the left edge moves source and target together: columns 0 to 99 at dx -10 become 10 to
  // 99 at dx 0. This precedes the right-hand cut, which uses the new x1 and dx.
  if (dx < 0) { x1 = i16(x1 - dx); dx = 0; }
  if (dy < 0) { y1 = i16(y1 - dy); dy = 0; }
  // With a width of 1024, columns 0 to 99 at dx 1000 end at x2 = 23, filling frame columns 1000 to
  // 1023.
  if (dx + x2 - x1 >= w) x2 = i16(x1 + w - 1 - dx);
  if (dy + y2 - y1 >= h) y2 = i16(y1 + h - 1 - dy);
  return x1 <= x2 && y1 <= y2;
}
}  // namespace

u8 KX_Sys_InitVirtualBmap(KX_Bmap *b) {
  if (KX_BmapDepth_Var > 8) return 0;
  // Rounds up to a multiple of 4 and writes it back, so 321 becomes 324 for the caller too.
  b->width = i16((b->width + 3) & ~3);
  b->bytesPerRow = u16(b->width);
  u32 bytes = u32(b->bytesPerRow) * u32(b->height);
  // An empty bitmap gets null pixels and still counts as a success.
  b->pixels = bytes ? static_cast<u8 *>(KX_GetMem(bytes)) : nullptr;
  if (bytes && !b->pixels) return 0;
  b->platform = nullptr;
  if (b->pixels) memset(b->pixels, 0, bytes);
  return 1;
}

void KX_Sys_FreeVirtualBmap(KX_Bmap *b) {
  if (b->pixels) KX_Release(b->pixels);
  b->pixels = nullptr;
}

void KX_Sys_InitRealBmap(KX_Bmap *b, u16 width, u16 height) {
  (void)width;
  (void)height;
  b->width = i16(HOST_Display_Var.width);
  b->height = i16(HOST_Display_Var.height);
  b->bytesPerRow = u16(u32(b->width) * HOST_Display_Var.depth / 8);
  b->pixels = nullptr;
}

void KX_Sys_AdaptSystemBmap(KX_Bmap *b) {
  if (HOST_Display_Var.reserved != 2) KX_PixShift8(b, 9);
}

void KX_Sys_RectFill(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  if (KX_BmapDepth_Var == 8) {
    u8 v = KX_Sys_AdaptColToSys(colour);
    if (b->kind == KX_BMAP_REAL) {
      KX_Bmap f = FrameBmap();
      i32 dx = x1 + HOST_Display_Var.offsetX, dy = y1 + HOST_Display_Var.offsetY;
      i16 w = i16(x2 - x1), h = i16(y2 - y1);
      // A fill has no source, so the clip works on one starting at 0, and a and c collect what is
      // cut off. Columns -5 to 4 give w = 9, then a = 5 and dx = 0, and the last column is 0 + 9 -
      // 5 = 4.
      i16 a = 0, c = 0;
      if (ClipToFrame(a, c, w, h, dx, dy)) KX_PixFill8(&f, i16(dx), i16(dy), i16(dx + w - a), i16(dy + h - c), v);
    } else {
      KX_PixFill8(b, x1, y1, x2, y2, v);
    }
  } else if (KX_BmapDepth_Var == 15 || KX_BmapDepth_Var == 16) {
    if (b->kind != KX_BMAP_REAL) KX_PixFill16(b, x1, y1, x2, y2, KX_Pix555To565(colour));
  }
}

void KX_Sys_InvertRect(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2) {
  if (b->kind == KX_BMAP_REAL) {
    KX_Bmap f = FrameBmap();
    i32 dx = x1 + HOST_Display_Var.offsetX, dy = y1 + HOST_Display_Var.offsetY;
    i16 sx2 = i16(x2 - x1), sy2 = i16(y2 - y1), sx1 = 0, sy1 = 0;
    if (ClipToFrame(sx1, sy1, sx2, sy2, dx, dy))
      KX_PixInvert8(&f, i16(dx), i16(dy), i16(dx + sx2 - sx1), i16(dy + sy2 - sy1));
  } else {
    KX_PixInvert8(b, x1, y1, x2, y2);
  }
}

u16 KX_Sys_Point(KX_Bmap *, i16, i16) { return 0; }

void KX_Sys_Plot(KX_Bmap *b, i16 x, i16 y, u16 colour) {
  // The real bitmap has null pixels, so plotting on it does nothing. Coordinates are not clipped
  // and must lie inside the bitmap.
  if (b->pixels) b->pixels[u32(y) * b->bytesPerRow + u32(x)] = KX_Sys_AdaptColToSys(colour);
}

void KX_Sys_Move(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                 u16 transparent) {
  if (s->kind == KX_BMAP_REAL) return;
  if (d->kind == KX_BMAP_REAL) {
    if (KX_BmapDepth_Var != 8) return;
    KX_Bmap f = FrameBmap();
    i32 fx = dx + HOST_Display_Var.offsetX, fy = dy + HOST_Display_Var.offsetY;
    if (ClipToFrame(x1, y1, x2, y2, fx, fy))
      KX_PixMove8(s, &f, x1, y1, x2, y2, i16(fx), i16(fy), transparent);
    return;
  }
  if (KX_BmapDepth_Var == 8)
    KX_PixMove8(s, d, x1, y1, x2, y2, dx, dy, transparent);
  else if (KX_BmapDepth_Var == 15 || KX_BmapDepth_Var == 16)
    KX_PixMove16(s, d, x1, y1, x2, y2, dx, dy, transparent);
}

void KX_Sys_InitVideoCard() {
  KX_BmapDepth_Var = u8(HOST_Display_Var.depth);
  KX_VideoMode_Var = 2;
  KX_VideoInstalled_Var =
      KX_VideoModesFor(HOST_Display_Var.depth, HOST_Display_Var.height, &KX_PaletteMode_Var);
}

void KX_Sys_VideoMode(u16 mode) {
  // The depth changes before the check below, so mode 4 on an 8-bit display reports the refusal
  // once the offsets are accepted.
  if (mode == 4) KX_BmapDepth_Var = 16;
  if (!KX_VideoOffsets(mode, HOST_Display_Var.width, HOST_Display_Var.height,
                       &HOST_Display_Var.offsetX, &HOST_Display_Var.offsetY))
    return;
  if (KX_BmapDepth_Var != HOST_Display_Var.depth) {
    char text[96];
    KX_DepthRefusalText(HOST_Display_Var.langId, KX_BmapDepth_Var, text, sizeof text);
    KX_Error(KX_ERR_COLOUR_DEPTH, text);
  }
}
