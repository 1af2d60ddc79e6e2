// Memory pixel work shared by the platform back ends (8- and 16-bit).
#include "kx_pixels.h"

#include <cstring>

// Copies, fills, inverts and shifts pixels directly in bitmap memory, row by row, at one or two
// bytes per pixel. Corners are inclusive, so x1 = 3 and x2 = 5 cover three pixels, and a missing
// buffer or an empty area ends a call before anything is written. Rows are found through
// bytesPerRow, never through the width. Nothing is clipped here, so coordinates must already lie
// inside the bitmap.
void KX_PixMove8(const KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                 i16 dx, i16 dy, u16 transparent) {
  if (!source->pixels || !destination->pixels || x2 < x1 || y2 < y1) return;
  u32 n = u32(x2 - x1 + 1);
  for (i32 r = 0; r <= y2 - y1; ++r) {
    const u8 *s = source->pixels + u32(y1 + r) * source->bytesPerRow + u32(x1);
    u8 *d = destination->pixels + u32(dy + r) * destination->bytesPerRow + u32(dx);
    // The flag only switches the test on: whatever its nonzero value, the source value skipped is
    // 0.
    if (!transparent) {
      memmove(d, s, n);
    } else {
      for (u32 i = 0; i < n; ++i)
        if (s[i]) d[i] = s[i];
    }
  }
}

void KX_PixMove16(const KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                  i16 dx, i16 dy, u16 transparent) {
  if (!source->pixels || !destination->pixels || x2 < x1 || y2 < y1) return;
  u32 n = u32(x2 - x1 + 1);
  for (i32 r = 0; r <= y2 - y1; ++r) {
    const u8 *s = source->pixels + u32(y1 + r) * source->bytesPerRow + u32(x1) * 2;
    u8 *d = destination->pixels + u32(dy + r) * destination->bytesPerRow + u32(dx) * 2;
    if (!transparent) {
      memmove(d, s, n * 2);
    } else {
      // A pixel is skipped only when both its bytes are zero, so 0x0100 is still copied.
      for (u32 i = 0; i < n; ++i)
        if (s[2 * i] | s[2 * i + 1]) memcpy(d + 2 * i, s + 2 * i, 2);
    }
  }
}

void KX_PixFill8(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u8 value) {
  if (!bitmap->pixels || x2 < x1 || y2 < y1) return;
  for (i32 y = y1; y <= y2; ++y)
    memset(bitmap->pixels + u32(y) * bitmap->bytesPerRow + u32(x1), value, u32(x2 - x1 + 1));
}

void KX_PixFill16(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 value) {
  if (!bitmap->pixels || x2 < x1 || y2 < y1) return;
  u8 bytes[2];
  // Going through bytes keeps the machine's byte order and needs no even row address.
  memcpy(bytes, &value, 2);
  for (i32 y = y1; y <= y2; ++y) {
    u8 *d = bitmap->pixels + u32(y) * bitmap->bytesPerRow + u32(x1) * 2;
    for (i32 x = x1; x <= x2; ++x, d += 2) memcpy(d, bytes, 2);
  }
}

void KX_PixInvert8(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2) {
  if (!bitmap->pixels || x2 < x1 || y2 < y1) return;
  for (i32 y = y1; y <= y2; ++y) {
    u8 *d = bitmap->pixels + u32(y) * bitmap->bytesPerRow;
    // 0 becomes 255 and 10 becomes 245; a second call restores the picture.
    for (i32 x = x1; x <= x2; ++x) d[x] = u8(255 - d[x]);
  }
}

void KX_PixShift8(KX_Bmap *bitmap, u8 shift) {
  if (!bitmap->pixels || bitmap->width <= 0 || bitmap->height <= 0) return;
  for (i32 y = 0; y < bitmap->height; ++y) {
    u8 *d = bitmap->pixels + u32(y) * bitmap->bytesPerRow;
    // Zero pixels stay zero. The others wrap at 8 bits: 250 shifted by 10 gives 4.
    for (i32 x = 0; x < bitmap->width; ++x)
      if (d[x]) d[x] = u8(d[x] + shift);
  }
}
