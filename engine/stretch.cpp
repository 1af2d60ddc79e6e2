// Korvex scaled and rotated blit. Every per-pixel step is a table look-up:
// destination index to source index by the zoom tables, source rows by the
// row table, rotation by the column products of the angle.
#include "kx_stretch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kx_arena.h"
#include "kx_bmap.h"

i16 KX_CosTab_Var[360];
i16 KX_SinTab_Var[360];
u16 **KX_Zoom_Table;
u16 *KX_Zoom_Size;
u8 KX_Zoom_Calc;
// Column products of the last rotated blit: (cos >> 6) x (c - 160) and (sin >> 6) x (c - 160).
static i16 KX_Zoom_Distc[KX_ZOOM_SPAN];
static i16 KX_Zoom_DistS[KX_ZOOM_SPAN];

namespace {

const i32 kHalfSpan = i32(KX_ZOOM_SPAN / 2);
const u32 kSizeColumns = KX_ZOOM_MAXSIZE + 1;

// 16384 x cos and sin of every whole degree, truncated towards zero. The
// double result is taken as exact when it lies within 1e-6 of an integer, so
// that sin 30 gives 8192 and not 8191.
struct TrigTables {
  TrigTables() {
    const double kPi = 3.14159265358979323846;
    for (int d = 0; d < 360; ++d) {
      KX_CosTab_Var[d] = Fixed(std::cos(d * kPi / 180.0));
      KX_SinTab_Var[d] = Fixed(std::sin(d * kPi / 180.0));
    }
  }
  static i16 Fixed(double v) {
    double scaled = v * 16384.0;
    double nearest = std::nearbyint(scaled);
    return i16(std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled));
  }
} trigTables;

// Source row offsets of the last scaled blit.
u32 rowTable[KX_ZOOM_SPAN];

// Arena blocks start at any byte: each table is placed at the first aligned
// address of its block, and the blocks are kept for their release.
void *zoomBlocks[KX_ZOOM_TABLES];
void *tableBlock;
void *sizeBlock;

template <class T>
T *Aligned(u32 bytes, void **block) {
  *block = KX_GetMem(bytes + alignof(T) - 1);
  if (!*block) return nullptr;
  uintptr_t at = reinterpret_cast<uintptr_t>(*block);
  return reinterpret_cast<T *>((at + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1));
}

void ReleaseBlock(void **block) {
  if (*block) KX_Release(*block);
  *block = nullptr;
}

i32 AngleIndex(i16 angle) { return ((i32(angle) % 360) + 360) % 360; }

const u16 *ZoomTable(i16 zoom) {
  i32 i = zoom / 2 - 1;
  if (i < 0) i = 0;
  if (i >= i32(KX_ZOOM_TABLES)) i = KX_ZOOM_TABLES - 1;
  return KX_Zoom_Table[i];
}

// Bounding box of the source rectangle of w x h turned around the centre.
void RotatedBox(i32 w, i32 h, i16 centreX, i16 centreY, i16 angle, i32 box[4]) {
  const i32 corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int k = 0; k < 4; ++k) {
    i16 rx, ry;
    KX_GetRot(i16(corners[k][0]), i16(corners[k][1]), centreX, centreY, angle, &rx, &ry);
    if (k == 0 || rx < box[0]) box[0] = rx;
    if (k == 0 || ry < box[1]) box[1] = ry;
    if (k == 0 || rx > box[2]) box[2] = rx;
    if (k == 0 || ry > box[3]) box[3] = ry;
  }
}

}  // namespace

void KX_InitStretchSystem(u8 withSizeTable) {
  KX_Zoom_Table = Aligned<u16 *>(KX_ZOOM_TABLES * sizeof(u16 *), &tableBlock);
  if (!KX_Zoom_Table) return;
  for (u32 i = 0; i < KX_ZOOM_TABLES; ++i) {
    u32 zoom = 2 + 2 * i;
    u32 n = zoom * KX_ZOOM_SPAN / 100;
    u16 *table = Aligned<u16>((n + 1) * sizeof(u16), &zoomBlocks[i]);
    KX_Zoom_Table[i] = table;
    if (!table) continue;
    table[0] = u16(n);
    for (u32 k = 0; k < n; ++k) table[1 + k] = u16(k * KX_ZOOM_SPAN / n);
  }
  KX_Zoom_Size = nullptr;
  if (withSizeTable) {
    KX_Zoom_Size = Aligned<u16>((KX_ZOOM_MAXZOOM + 1) * kSizeColumns * sizeof(u16), &sizeBlock);
    if (KX_Zoom_Size)
      for (u32 z = 0; z <= KX_ZOOM_MAXZOOM; ++z)
        for (u32 v = 0; v <= KX_ZOOM_MAXSIZE; ++v)
          KX_Zoom_Size[z * kSizeColumns + v] = u16(v * z / 100);
  }
  KX_Zoom_Calc = KX_Zoom_Size ? 1 : 0;
}

void KX_ShutStretchSystem() {
  for (void *&block : zoomBlocks) ReleaseBlock(&block);
  ReleaseBlock(&tableBlock);
  ReleaseBlock(&sizeBlock);
  KX_Zoom_Table = nullptr;
  KX_Zoom_Size = nullptr;
  KX_Zoom_Calc = 0;
}

void KX_SaveStretchTables() {}

void KX_GetStretchSize(i16 width, i16 height, u16 zoomX, i16 zoomY, i16 *outWidth,
                       i16 *outHeight) {
  if (zoomX == 100 && zoomY == 100) {
    *outWidth = width;
    *outHeight = height;
    return;
  }
  auto scaled = [](i16 v, i32 zoom) -> i16 {
    if (KX_Zoom_Size && zoom >= 0 && zoom <= i32(KX_ZOOM_MAXZOOM) && v >= 0 &&
        v <= i16(KX_ZOOM_MAXSIZE))
      return i16(KX_Zoom_Size[u32(zoom) * kSizeColumns + u32(v)]);
    return i16(i32(v) * zoom / 100);
  };
  *outWidth = scaled(width, zoomX);
  *outHeight = scaled(height, zoomY);
}

void KX_GetRot(i16 x, i16 y, i16 centreX, i16 centreY, i16 angle, i16 *outX, i16 *outY) {
  i32 a = AngleIndex(angle);
  i32 c = KX_CosTab_Var[a] >> 6, s = KX_SinTab_Var[a] >> 6;
  i32 dx = x - centreX, dy = y - centreY;
  *outX = i16(centreX + ((c * dx + s * dy) >> 8));
  *outY = i16(centreY - ((s * dx - c * dy) >> 8));
}

void KX_GetStretchRotRect(i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy, i16 zoomX, i16 zoomY,
                          i16 centreX, i16 centreY, i16 angle, i16 rect[4]) {
  i32 box[4];
  RotatedBox(x2 - x1 + 1, y2 - y1 + 1, centreX, centreY, angle, box);
  rect[0] = i16(box[0] * zoomX / 100 + dx);
  rect[1] = i16(box[1] * zoomY / 100 + dy);
  rect[2] = i16(box[2] * zoomX / 100 + dx + 1);
  rect[3] = i16(box[3] * zoomY / 100 + dy + 1);
}

void KX_StretchBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx,
                    i16 dy, u16 transparent, i16 zoomX, i16 zoomY, i16 centreX, i16 centreY,
                    i16 angle) {
  if (zoomX == 100 && zoomY == 100 && angle == 0) {
    KX_BitMove(source, destination, x1, y1, x2, y2, dx, dy, transparent);
    return;
  }
  // The source rectangle (enlarged to the rotated bounding box) and, inside
  // it, the caller's rectangle at (keepX, keepY) of keepW x keepH.
  i32 sx1 = x1, sy1 = y1, w = x2 - x1 + 1, h = y2 - y1 + 1;
  const i32 keepW = w, keepH = h;
  i32 keepX = 0, keepY = 0, cx = centreX, cy = centreY;
  i32 toX = dx, toY = dy;
  const i32 a = AngleIndex(angle);
  const bool rotated = a != 0;
  if (rotated) {
    i32 box[4];
    RotatedBox(w, h, centreX, centreY, angle, box);
    sx1 += box[0];
    sy1 += box[1];
    w = box[2] - box[0] + 1;
    h = box[3] - box[1] + 1;
    cx -= box[0];
    cy -= box[1];
    keepX = -box[0];
    keepY = -box[1];
    toX += box[0] * zoomX / 100;
    toY += box[1] * zoomY / 100;
    const i32 c = KX_CosTab_Var[a] >> 6, s = KX_SinTab_Var[a] >> 6;
    for (i32 col = 0; col < i32(KX_ZOOM_SPAN); ++col) {
      KX_Zoom_Distc[col] = i16(c * (col - kHalfSpan));
      KX_Zoom_DistS[col] = i16(s * (col - kHalfSpan));
    }
  }

  do {
    if (!KX_Zoom_Table || !source->pixels || !destination->pixels) break;
    if (toX >= destination->width || toY >= destination->height) break;
    for (u32 r = 0; r < KX_ZOOM_SPAN; ++r) rowTable[r] = r * source->bytesPerRow;
    const u16 *tx = ZoomTable(zoomX), *ty = ZoomTable(zoomY);
    if (!tx || !ty) break;

    i16 sizeW, sizeH;
    KX_GetStretchSize(i16(w), i16(h), u16(zoomX), zoomY, &sizeW, &sizeH);
    i32 dw = sizeW, dh = sizeH;
    if (toX + dw > destination->width) dw = destination->width - toX;
    if (toY + dh > destination->height) dh = destination->height - toY;
    // Destination area, after the skipped columns and rows of a negative start.
    i32 left = toX < 0 ? 0 : toX, top = toY < 0 ? 0 : toY;
    i32 right = toX + dw - 1, bottom = toY + dh - 1;
    if (KX_ClipX1_Var != KX_NONE) {
      if (KX_ClipX1_Var > right || KX_ClipY1_Var > bottom || KX_ClipX2_Var < left ||
          KX_ClipY2_Var < top)
        break;
      if (left < KX_ClipX1_Var) left = KX_ClipX1_Var;
      if (top < KX_ClipY1_Var) top = KX_ClipY1_Var;
      if (right > KX_ClipX2_Var) right = KX_ClipX2_Var;
      if (bottom > KX_ClipY2_Var) bottom = KX_ClipY2_Var;
    }

    const i32 srcW = source->width, srcH = source->height, srcRow = source->bytesPerRow;
    const u8 *srcPixels = source->pixels;
    for (i32 i = top - toY; i <= bottom - toY && i < ty[0]; ++i) {
      const i32 sy = ty[1 + i];
      if (sy >= h) break;
      u8 *out = destination->pixels + u32(toY + i) * destination->bytesPerRow;
      for (i32 j = left - toX; j <= right - toX && j < tx[0]; ++j) {
        const i32 sx = tx[1 + j];
        if (sx >= w) break;
        i32 col = sx, row = sy;
        if (rotated) {
          const i32 ux = sx - cx + kHalfSpan, uy = sy - cy + kHalfSpan;
          if (ux < 0 || uy < 0 || ux >= i32(KX_ZOOM_SPAN) || uy >= i32(KX_ZOOM_SPAN)) continue;
          col = ((KX_Zoom_Distc[ux] - KX_Zoom_DistS[uy]) >> 8) + cx;
          row = ((KX_Zoom_DistS[ux] + KX_Zoom_Distc[uy]) >> 8) + cy;
          if (col < keepX || row < keepY || col >= keepX + keepW || row >= keepY + keepH) continue;
        }
        const i32 px = sx1 + col, py = sy1 + row;
        if (px < 0 || py < 0 || px >= srcW || py >= srcH) continue;
        const u32 rowOffset = u32(py) < KX_ZOOM_SPAN ? rowTable[py] : u32(py) * u32(srcRow);
        const u8 v = srcPixels[rowOffset + u32(px)];
        // Transparency skips zero pixels; the pixels are already in palette
        // entries, so they are copied as they are.
        if (transparent && v == 0) continue;
        out[toX + j] = v;
      }
    }
  } while (false);
  KX_ClipX1_Var = KX_NONE;
}
