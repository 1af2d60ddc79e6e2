// Texture mappers. Texel indexes are clamped into the page, strip row or
// material they read, and every pixel is clipped to the buffer's columns and
// to the rows 0..ClipBottom().
#include "mappers.h"
#include "scanline.h"
#include "race_link.h"
#include <algorithm>
#include <cmath>

// Draws textured walls, sprites, ground strips and polygons into the frame buffer. Each family
// first cuts its shape to the buffer and advances the texture position by the part cut off, then
// steps through the texture in fixed point. Textured polygons work in two stages: the edge
// routines leave an x and a texture position per row in the border tables, and DrawTheTextPolyz
// then fills between them. The general mapper instead clips in floating point and splits the
// polygon into trapezoids. Missing texture memory or a page out of range means nothing is drawn.
i32 TexturePageCount = 0;
i32 TextureStripRows = 0;
u8 *LowTextureBits = nullptr;
i32 LowTextureRows = 0;
u8 *SkyBits = nullptr;
i32 SkyHeight = 0;
i32 SkyStride = SKY_WIDTH;
u8 *MaterialBits = nullptr;
i32 MaterialRows = 0;

// Byte offsets of the strip rows. InitMULTIPLICATIONTables must run before any strip is read, or
// each row resolves to offset 0.
i32 MUL400[MUL400_ROWS];
i16 CurText = 0, CurText2 = 0;
static i32 LowTextureLine = 0;  // rows drawn from the low-detail strip
// Texture positions that go with tabBorderA and tabBorderB, under the same row index.
TexUV tabBorderAText[TEXT_ROWS];
TexUV tabBorderBText[TEXT_ROWS];

void InitMULTIPLICATIONTables() {
  for (int i = 0; i < MUL400_ROWS; i++) MUL400[i] = 400 * i;
}

static const u8 *Page(i32 page) {
  if (!OffscreenBits6 || page < 0 || page >= TexturePageCount) return nullptr;
  return OffscreenBits6 + i64(page) * TEXTURE_PAGE_BYTES;
}

static const u8 *StripRow(i32 row) {
  // Rows beyond MUL400 are refused too, as their offset could not be looked up.
  if (!OffscreenBits9 || row < 0 || row >= TextureStripRows || row >= MUL400_ROWS) return nullptr;
  return OffscreenBits9 + MUL400[row];
}

template <typename T>
static T Clip(T v, T lo, T hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Limits the value before the cast, because converting a double outside the range of i32 is
// undefined.
static i32 Trunc(double v) { return i32(Clip(v, -2147483647.0, 2147483647.0)); }

// ---- Wall columns -------------------------------------------------------

enum ColumnKind { COL_PLAIN, COL_TRANSP, COL_DOUBLE };

static void ColumnOf(i32 u, i32 x, i32 top, i32 bottom, ColumnKind kind) {
  const i32 w = Buffer_Largeure, bm = ClipBottom();
  if (x < 0 || x > w - 1) return;
  // The last test also keeps the division below from meeting a zero height.
  if ((top > bm && bottom > bm) || (top < 0 && bottom < 0) || bottom <= top) return;
  const u8 *upper = Page(CurText);
  const u8 *lower = kind == COL_DOUBLE ? Page(CurText2) : upper;
  if (!upper || !lower) return;
  u = Clip(u, 0, 63);
  // 64 texels in 16.16 fixed point, less one unit. A height of 128 gives 32767 per row, so even
  // the inclusive bottom row reads texel 63 and does not wrap to 0.
  const i64 step = 0x3FFFFF / (i64(bottom) - top);
  // Rows above the buffer are skipped, but the texture moves on by as many steps.
  i64 v = top < 0 ? -i64(top) * step : 0;
  const i64 r0 = std::max(top, 0);
  i64 r1 = std::min(bottom, bm);
  if (kind == COL_TRANSP) r1--;
  // The split comes from the unclipped ends, so clipping does not move it. From 0 to 100 mid is
  // 50: rows 0 to 50 use the upper page, 51 to 100 the lower.
  i64 mid = i64(top) + (i64(bottom) - top + 1) / 2;
  mid = Clip<i64>(mid, 0, bm - 1);
  u8 *dst = RowPtr(i32(r0));
  if (!dst) return;
  dst += x;
  for (i64 r = r0; r <= r1; r++, dst += w, v += step) {
    const u8 *src = (kind == COL_DOUBLE && r > mid) ? lower : upper;
    // Each run of 64 bytes in the page is one screen column here; Square reads the same pages with
    // such a run as a screen row.
    const u8 c = src[u * 64 + ((v >> 16) & 63)];
    // Texel 0 is the transparent one.
    if (kind == COL_TRANSP && c == 0) continue;
    *dst = c;
  }
}

void Column(i32 u, i32 x, i32 top, i32 bottom) { ColumnOf(u, x, top, bottom, COL_PLAIN); }
void TranspColumn(i32 u, i32 x, i32 top, i32 bottom) { ColumnOf(u, x, top, bottom, COL_TRANSP); }
void DoubleColumn(i32 u, i32 x, i32 top, i32 bottom) { ColumnOf(u, x, top, bottom, COL_DOUBLE); }

// ---- Walls --------------------------------------------------------------

// One texture column per screen column from x0 toward x1; the top row follows
// the Bresenham walk of the top edge, found in closed form for the first
// visible column so that far-away ends cost nothing.
static void Wall(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, double u0,
                 double uSign, double uSpan, i32 add, ColumnKind kind) {
  if (bottom0 == top0 || bottom1 == top1 || x1 == x0) return;
  // Each end is ordered by itself, so a caller may pass top and bottom either way round.
  if (bottom0 < top0) std::swap(bottom0, top0);
  if (bottom1 < top1) std::swap(bottom1, top1);
  const i64 w = Buffer_Largeure, bm = ClipBottom();
  const i64 n = x1 > x0 ? i64(x1) - x0 : i64(x0) - x1;
  const double bStep = (double(bottom1) - bottom0) / double(n);
  const double uStep = uSign * uSpan / double(n);
  if ((x0 < 0 && x1 < 0) || (x0 >= w && x1 >= w) || (top0 > bm && top1 > bm) ||
      (top0 < 1 && top1 < 1 && bottom0 < 1 && bottom1 < 1))
    return;
  const i64 sx = x1 > x0 ? 1 : -1;
  const i64 dy = top1 > top0 ? i64(top1) - top0 : i64(top0) - top1;
  const i64 sy = top1 >= top0 ? 1 : -1;
  const i64 dx = n;
  // Columns c = 0 .. n-1 at x0 + sx * c; those inside the buffer.
  i64 cLo, cHi;
  if (sx > 0) {
    // Jumps straight to the first visible column. With x0 -5, x1 100 and a wide enough buffer, c
    // runs from 5 to 104 and x from 0 to 99; column x1 itself is not drawn.
    cLo = std::max<i64>(0, -i64(x0));
    cHi = std::min<i64>(n - 1, w - 1 - x0);
  } else {
    cLo = std::max<i64>(0, i64(x0) - (w - 1));
    cHi = std::min<i64>(n - 1, x0);
  }
  for (i64 c = cLo; c <= cHi; c++) {
    i64 rowStep;
    if (dx >= dy) {
      // The rise after c + 1 columns, rounded to the nearest row. With dx 10 and dy 4, columns 0
      // to 3 are offset by 0, 1, 1 and 2 rows.
      rowStep = FloorDiv(2 * dy - dx + 2 * dy * c, 2 * dx) + 1;
      if (rowStep < 0) rowStep = 0;
    } else {
      const i64 num = 2 * dy * c - (2 * dx - dy);
      // For a steep edge the quotient is rounded up. With dx 4 and dy 10, columns 0 to 3 are
      // offset by 1, 3, 6 and 8 rows.
      rowStep = num <= 0 ? 0 : (num + 2 * dx - 1) / (2 * dx);
      if (rowStep > dy) break;
    }
    const i32 x = i32(x0 + sx * c);
    const i32 row = Clamp32(top0 + sy * rowStep, -0x3FFFFFFF, 0x3FFFFFFF);
    const i32 u = Trunc(u0 + double(c) * uStep) + add;
    const i32 bottom = Trunc(bottom0 + double(c) * bStep);
    ColumnOf(u, x, row, bottom, kind);
  }
}

void Mapping(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
             i32 lowerPage, i32 twoPages, i32 mirror) {
  // Tested here as well as in Wall, so that a degenerate wall leaves the current pages unchanged.
  if (bottom0 == top0 || bottom1 == top1 || x1 == x0) return;
  CurText = i16(page);
  CurText2 = i16(lowerPage);
  // Plain walls read from column 1 upward and stay below 63; mirrored ones start at column 62 and
  // go down.
  Wall(x0, top0, x1, top1, bottom0, bottom1, mirror ? 62.0 : 1.0, mirror ? -1.0 : 1.0, 62.0, 0,
       twoPages ? COL_DOUBLE : COL_PLAIN);
}

void MappingTransp(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page) {
  if (bottom0 == top0 || bottom1 == top1 || x1 == x0) return;
  CurText = i16(page);
  Wall(x0, top0, x1, top1, bottom0, bottom1, 1.0, 1.0, 62.0, 0, COL_TRANSP);
}

void MappingOffset(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
                   i32 firstColumn, i32 count) {
  if (bottom0 == top0 || bottom1 == top1 || x1 == x0) return;
  CurText = i16(page);
  // The direction on screen decides the direction in the texture. With firstColumn 10 and count
  // 20, a wall drawn rightward goes down from column 52, and one drawn leftward goes up from
  // column 11.
  if (x1 > x0)
    Wall(x0, top0, x1, top1, bottom0, bottom1, 62.0 - firstColumn, -1.0, count, 0, COL_PLAIN);
  else
    Wall(x0, top0, x1, top1, bottom0, bottom1, 1.0, 1.0, count, firstColumn, COL_PLAIN);
}

void MappingOffsetTransp(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
                         i32 firstColumn, i32 count) {
  if (bottom0 == top0 || bottom1 == top1 || x1 == x0) return;
  CurText = i16(page);
  Wall(x0, top0, x1, top1, bottom0, bottom1, 1.0, 1.0, count, firstColumn, COL_TRANSP);
}

// ---- Sprites ------------------------------------------------------------

static void Square(i32 x0, i32 y0, i32 x1, i32 y1, i32 page, bool flip, bool transp) {
  const i64 w = Buffer_Largeure, bm = ClipBottom();
  if (x1 < 0 || x0 >= w || y1 < 0 || y0 >= bm || x1 <= x0 || y1 <= y0) return;
  const u8 *pg = Page(page);
  if (!pg) return;
  // 64 texels with 12 fraction bits, less one unit, so the far end still falls on texel 63.
  const i64 full = 0x3FFFF;
  const i64 sw = i64(x1) - x0, sh = i64(y1) - y0;
  i64 u0 = 0, u1 = full;
  i64 v0 = flip ? full : 0, v1 = flip ? 0 : full;
  const i64 vDir = flip ? -1 : 1;
  i64 cx0 = x0, cx1 = i64(x1) - 1, cy0 = y0, cy1 = i64(y1) - 1;
  if (cx0 < 0) {
    // Moves the texture start by the share cut off: from x0 -16 to x1 16 half is lost, and u0
    // becomes 131071, which is texel 31.
    u0 += (-cx0) * full / sw;
    cx0 = 0;
  }
  if (cx1 > w - 1) {
    u1 -= (cx1 - (w - 1)) * full / sw;
    cx1 = w - 1;
  }
  if (cy0 < 0) {
    // vDir makes the cut work in both directions, since a flipped sprite starts at the bottom of
    // its page.
    v0 += vDir * ((-cy0) * full / sh);
    cy0 = 0;
  }
  if (cy1 > bm - 1) {
    v1 -= vDir * ((cy1 - (bm - 1)) * full / sh);
    cy1 = bm - 1;
  }
  if (cx1 < cx0 || cy1 < cy0) return;
  const i64 cols = cx1 - cx0 + 1, rows = cy1 - cy0 + 1;
  // Derived from the visible part of both texture and screen, so the scale stays that of the uncut
  // sprite apart from rounding.
  const i64 uStep = (u1 - u0) / cols, vStep = (v1 - v0) / rows;
  i64 v = v0;
  for (i64 y = cy0; y <= cy1; y++, v += vStep) {
    u8 *dst = RowPtr(i32(y));
    if (!dst) return;
    const u8 *src = pg + Clip<i64>(v >> 12, 0, 63) * 64;
    i64 u = u0;
    for (i64 x = cx0; x <= cx1; x++, u += uStep) {
      const u8 c = src[Clip<i64>(u >> 12, 0, 63)];
      if (transp && c == 0) continue;
      dst[x] = c;
    }
  }
}

void SquareMapping(i32 x0, i32 y0, i32 x1, i32 y1, i32 page) {
  // A value above 65535 asks for an upside-down sprite, with the page in the low 16 bits: 65541 is
  // page 5, flipped.
  const bool flip = page > 65535;
  Square(x0, y0, x1, y1, flip ? (page & 0xFFFF) : page, flip, false);
}

void TransparentSquareMapping(i32 x0, i32 y0, i32 x1, i32 y1, i32 page) {
  Square(x0, y0, x1, y1, page & 0xFFFF, false, true);
}

// ---- Strip rows and verges ---------------------------------------------

void CopyMappLine(i32 textureRow, i32 y, i32 xL, i32 xR) {
  const i64 w = Buffer_Largeure;
  if (y < 0 || y > ClipBottom() || (xL >= w && xR >= w) || (xL < 0 && xR < 0) || xR <= xL) return;
  const u8 *src = StripRow(textureRow);
  u8 *dst = RowPtr(y);
  if (!src || !dst) return;
  const i64 step = (i64(STRIP_WIDTH) * 65536) / (i64(xR) - xL);
  // Column xL is left out and xR is included. With xL 99 and xR 199, columns 100 to 199 are drawn
  // and column 100 starts at texel 0.
  const i64 c0 = std::max<i64>(i64(xL) + 1, 0), c1 = std::min<i64>(xR, w - 1);
  i64 u = (c0 - xL - 1) * step;
  for (i64 c = c0; c <= c1; c++, u += step) dst[c] = src[Clip<i64>(u >> 16, 0, STRIP_WIDTH - 1)];
}

static u8 VergeTexel(const u8 *src, i64 t) {
  // Texels 0 to 29 are the border. After it 128 texels repeat, offset by 32: t 30 reads 62, t 127
  // reads 159 and t 128 reads 32.
  return t < 30 ? src[Clip<i64>(t, 0, 29)] : src[32 + (t & 127)];
}

void CopyMappLinePatDroite(i32 textureRow, i32 y, i32 xL, i32 xR) {
  const i64 w = Buffer_Largeure;
  if (y < 0 || y > ClipBottom() || xR <= xL || (xL >= w && xR >= w)) return;
  const u8 *src = StripRow(textureRow);
  u8 *dst = RowPtr(y);
  if (!src || !dst) return;
  // Spreads 240 texels with 14 fraction bits over xL to xR. A verge 120 wide moves two texels per
  // column, so its border takes 15 columns.
  const i64 step = (i64(240) * 16384) / (i64(xR) - xL);
  const bool patterned = simplifie >= 3;
  // The texel of the first column past the border, for the plain fill.
  u8 plain = 0;
  if (!patterned) {
    // The first column at or past texel 30, by rounding up: 15 for a step of 32768. A very wide
    // verge can have step 0, hence the test.
    const i64 k = step > 0 ? ((i64(30) << 14) + step - 1) / step : 0;
    plain = VergeTexel(src, (k * step) >> 14);
  }
  const i64 c0 = std::max<i64>(xL, 0);
  i64 u = (c0 - xL) * step;
  // Runs on to the right edge of the buffer, past xR, so no ground is left bare beside the verge.
  for (i64 c = c0; c < w; c++, u += step) {
    const i64 t = u >> 14;
    dst[c] = (t < 30 || patterned) ? VergeTexel(src, t) : plain;
  }
}

void CopyMappLinePatGauche(i32 textureRow, i32 y, i32 xL, i32 xR) {
  const i64 w = Buffer_Largeure;
  if (y < 0 || y > ClipBottom() || xR <= xL || (xL < 0 && xR < 0)) return;
  const u8 *src = StripRow(textureRow);
  u8 *dst = RowPtr(y);
  if (!src || !dst) return;
  const i64 step = (i64(240) * 16384) / (i64(xR) - xL);
  const bool patterned = simplifie >= 3;
  u8 plain = 0;
  if (!patterned) {
    const i64 k = step > 0 ? ((i64(30) << 14) + step - 1) / step : 0;
    plain = VergeTexel(src, (k * step) >> 14);
  }
  // Mirror image of the right verge: texel 0 lies at xR - 1 and the walk goes left to column 0.
  const i64 c0 = std::min<i64>(i64(xR) - 1, w - 1);
  i64 u = (i64(xR) - 1 - c0) * step;
  bool held = false;
  for (i64 c = c0; c >= 0; c--, u += step) {
    i64 t = u >> 14;
    // Past texel 240 the rest of the row stays on the single texel for t 30. A verge 120 wide is
    // held from its 122nd column, where t is 242; the right verge goes on repeating instead.
    if (held || t > 240) {
      held = true;
      t = 30;
    }
    dst[c] = (t < 30 || patterned) ? VergeTexel(src, t) : plain;
  }
}

// ---- Ground strips ------------------------------------------------------

// Rows from the far row to the near row; the left x follows the edge from
// (farLeftX, farRow) to (nearLeftX, nearRow), the right x and the texture row
// step in fixed point with `fracBits` fraction bits.
template <typename RowFn>
static void StripRows(i32 farLeftX, i32 farRow, i32 nearLeftX, i32 nearRow, i32 farRightX,
                      i32 nearRightX, i32 rows, i32 firstRow, int fracBits, RowFn draw) {
  // Must not be zero, as it divides below; both callers reject equal far and near rows.
  const i64 dr = nearRow > farRow ? i64(nearRow) - farRow : i64(farRow) - nearRow;
  const i64 sy = nearRow > farRow ? 1 : -1;
  const i64 one = i64(1) << fracBits;
  const i64 rStep = ((i64(nearRightX) - farRightX) * one) / dr;
  // Two rows fewer than asked for, so the near end stops short of the block's end: 80 rows from
  // 640 over 39 screen rows advance by 2 and finish at 718.
  const i64 tStep = ((i64(rows) - 2) * one) / dr;
  const i64 dx = i64(nearLeftX) - farLeftX;
  const i64 bm = ClipBottom();
  // Rows y - 1 drawn must lie within 0..bm.
  i64 jLo, jHi;
  if (sy > 0) {
    // Row y - 1 is the one drawn, so with farRow -4 the walk begins at j 5, where y is 1 and the
    // output row is 0.
    jLo = std::max<i64>(0, 1 - i64(farRow));
    jHi = std::min<i64>(dr, bm + 1 - i64(farRow));
  } else {
    jLo = std::max<i64>(0, i64(farRow) - (bm + 1));
    jHi = std::min<i64>(dr, i64(farRow) - 1);
  }
  for (i64 j = jLo; j <= jHi; j++) {
    const i64 y = farRow + sy * j;
    // Nearest x of the edge on row j.
    const i64 num = 2 * j * dx + (dx >= 0 ? dr : -dr);
    const i64 left = farLeftX + num / (2 * dr);
    const i64 right = ((i64(farRightX) * one) + j * rStep) >> fracBits;
    const i64 texRow = ((i64(firstRow) * one) + j * tStep) >> fracBits;
    draw(i32(texRow), i32(y - 1), Clamp32(left, -0x3FFFFFFF, 0x3FFFFFFF),
         Clamp32(right, -0x3FFFFFFF, 0x3FFFFFFF));
  }
}

void MappingHrztl(i32 farLeftX, i32 farRow, i32 nearLeftX, i32 nearRow, i32 farRightX,
                  i32 nearRightX, i32 rows, i32 firstRow) {
  const i32 w = Buffer_Largeure, bm = ClipBottom();
  if ((farRow < 0 && nearRow < 0) || (farRow > bm && nearRow > bm) ||
      (farLeftX > w && nearLeftX > w) ||
      (farLeftX < 1 && nearLeftX < 1 && farRightX < 1 && nearRightX < 1) || farLeftX == farRightX ||
      nearLeftX == nearRightX || farRow == nearRow)
    return;
  // Far and near ends are put in order separately, since the row drawers return without drawing
  // when xR <= xL.
  if (farLeftX > farRightX) std::swap(farLeftX, farRightX);
  if (nearLeftX > nearRightX) std::swap(nearLeftX, nearRightX);
  StripRows(farLeftX, farRow, nearLeftX, nearRow, farRightX, nearRightX, rows, firstRow, 12,
            [](i32 r, i32 y, i32 l, i32 rt) { CopyMappLine(r, y, l, rt); });
}

void MappingHrztlPat(i32 farLeftX, i32 farRow, i32 nearLeftX, i32 nearRow, i32 farRightX,
                     i32 nearRightX, i32 rows, i32 firstRow, i32 side) {
  const i32 w = Buffer_Largeure, bm = ClipBottom();
  if ((farRow < 0 && nearRow < 0) || (farRow > bm && nearRow > bm) || farLeftX == farRightX ||
      nearLeftX == nearRightX || farRow == nearRow)
    return;
  // Applies to the right verge alone: it fills rightward from its left edge, so one starting past
  // the buffer shows nothing.
  if (side == 1 && farLeftX > w && nearLeftX > w) return;
  if (farLeftX > farRightX) std::swap(farLeftX, farRightX);
  if (nearLeftX > nearRightX) std::swap(nearLeftX, nearRightX);
  if (side == 1)
    StripRows(farLeftX, farRow, nearLeftX, nearRow, farRightX, nearRightX, rows, firstRow, 16,
              [](i32 r, i32 y, i32 l, i32 rt) { CopyMappLinePatDroite(r, y, l, rt); });
  else
    StripRows(farLeftX, farRow, nearLeftX, nearRow, farRightX, nearRightX, rows, firstRow, 16,
              [](i32 r, i32 y, i32 l, i32 rt) { CopyMappLinePatGauche(r, y, l, rt); });
}

// ---- Textured polygons --------------------------------------------------

// The Bresenham x of each row of an edge from (x1, y1) down to (x2, y2),
// rows lo..hi only; fn(row, x, rowFromTop).
template <typename Fn>
static void EdgeRows(i64 x1, i64 y1, i64 x2, i64 y2, i64 lo, i64 hi, Fn fn) {
  const i64 dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 - y1;
  const i64 sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
  const bool yMajor = dx < dy;
  // A steep edge includes its last row, while a flatter one covers the rows of whole x steps. With
  // dx 10 and dy 4 that is 4 rows, leaving out y2.
  const i64 walkRows = yMajor ? dy + 1 : ((dx + 1) * dy) / dx;
  const i64 first = std::max(y1, lo), last = std::min(y1 + walkRows - 1, hi);
  for (i64 r = first; r <= last; r++) {
    const i64 t = r - y1;
    // On a flat edge several columns share a row and the last of them is taken: with dx 10 and dy
    // 4 the offsets are 2, 4, 7 and 9. The caller must have y2 greater than y1.
    const i64 q = yMajor ? (t * dx) / dy : ((t + 1) * dx - 1) / dy;
    fn(r, x1 + sx * q, t);
  }
}

static i16 TexPart(i64 v) { return i16(Clip<i64>(v >> 16, -32768, 32767)); }

static void TextEdge(i32 x1, i32 y1, i32 x2, i32 y2, const TexUV *t1, const TexUV *t2, i32 *xs,
                     TexUV *uvs) {
  // Limits writes to the length of the border tables as well as to the visible rows.
  const i64 bm = std::min<i64>(ClipBottom(), TEXT_ROWS);
  if (y1 == y2 || (y1 >= bm && y2 >= bm) || (y1 < 0 && y2 < 0)) return;
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    // Texture corners change places with their points, so each stays attached to its own end.
    std::swap(t1, t2);
  }
  const i64 dy = i64(y2) - y1;
  const i64 u0 = i64(t1->u) * 65536, v0 = i64(t1->v) * 65536;
  const i64 du = ((i64(t2->u) - t1->u) * 65536) / dy, dv = ((i64(t2->v) - t1->v) * 65536) / dy;
  // Texture positions are computed from the row's distance to the true top, so rows cut off above
  // do not shift the texture.
  EdgeRows(x1, y1, x2, y2, 0, bm - 1, [&](i64 r, i64 x, i64 t) {
    xs[r] = Clamp32(x, -0x3FFFFFFF, 0x3FFFFFFF);
    uvs[r].u = TexPart(u0 + t * du);
    uvs[r].v = TexPart(v0 + t * dv);
  });
}

void EnterPointBorderAText(i32 x1, i32 y1, i32 x2, i32 y2, const TexUV *t1, const TexUV *t2) {
  TextEdge(x1, y1, x2, y2, t1, t2, tabBorderA, tabBorderAText);
}

void EnterPointBorderBText(i32 x1, i32 y1, i32 x2, i32 y2, const TexUV *t1, const TexUV *t2) {
  TextEdge(x1, y1, x2, y2, t1, t2, tabBorderB, tabBorderBText);
}

// The widened span of a textured row: columns a..b to draw, and the unclipped
// left end; false when nothing is drawn.
static bool TextSpan(i32 y, i64 *a, i64 *b) {
  const i64 w = Buffer_Largeure;
  const i64 lo = std::min(tabBorderA[y], tabBorderB[y]), hi = std::max(tabBorderA[y], tabBorderB[y]);
  *a = lo - 1;
  *b = hi + 1;
  if ((*a >= w && *b >= w) || (*a < 0 && *b < 0) || *b <= *a) return false;
  // The right end is clipped but the left is not: DrawTextLineMapped needs the true start to know
  // how much texture to skip.
  if (*b > w - 1) *b = w - 1;
  return true;
}

void DrawTextLineLow(i32 y) {
  // Counted before the early returns, so a row that draws nothing still uses up a row of the
  // strip.
  const i32 line = LowTextureLine++;
  if (y < 0 || y >= TEXT_ROWS || y > ClipBottom()) return;
  i64 a, b;
  if (!TextSpan(y, &a, &b)) return;
  const i64 srcRow = i64(LowTexture & 3) * 64 + (line & 63);
  u8 *dst = RowPtr(y);
  if (!LowTextureBits || srcRow >= LowTextureRows || !dst) return;
  const u8 *src = LowTextureBits + srcRow * LOW_STRIP_WIDTH;
  const i64 n = b - a + 1;
  // The first texel depends on the width of the span: 300 columns start at texel 44 and then
  // advance one texel per column, wrapping after 255.
  u32 t = u32(n) & 255;
  for (i64 c = std::max<i64>(a, 0); c <= b; c++, t = (t + 1) & 255) dst[c] = src[t];
}

void DrawTextLineMapped(i32 y) {
  if (y < 0 || y >= TEXT_ROWS || y > ClipBottom()) return;
  i64 a, b;
  if (!TextSpan(y, &a, &b)) return;
  u8 *dst = RowPtr(y);
  if (!OffscreenBits9 || TextureStripRows < 1 || !dst) return;
  TexUV left = tabBorderAText[y], right = tabBorderBText[y];
  // The two borders may cross, so the texture ends are matched to whichever x is smaller.
  if (tabBorderB[y] < tabBorderA[y]) std::swap(left, right);
  // Counts the columns after widening by one on each side: borders 10 and 20 cover 9 to 21, which
  // is 13 columns.
  const i64 span = std::max(tabBorderA[y], tabBorderB[y]) - std::min(tabBorderA[y], tabBorderB[y]) + 3;
  const i64 du = ((i64(right.u) - left.u) * 65536) / span;
  const i64 dv = ((i64(right.v) - left.v) * 65536) / span;
  i64 u = i64(left.u) * 65536 + du, v = i64(left.v) * 65536 + dv;
  const i64 c0 = std::max<i64>(a, 0);
  u += (c0 - a) * du;
  v += (c0 - a) * dv;
  const i64 maxRow = std::min<i64>(TextureStripRows, MUL400_ROWS) - 1;
  for (i64 c = c0; c <= b; c++, u += du, v += dv) {
    const i64 row = Clip<i64>(v >> 16, 0, maxRow);
    const i64 col = Clip<i64>(u >> 16, 0, STRIP_WIDTH - 1);
    dst[c] = OffscreenBits9[MUL400[row] + col];
  }
}

void DrawTheTextPolyz(i32 top, i32 bottom) {
  // Restarts the low strip for each polygon, so each slice of a subdivided one begins at the top
  // of its block.
  LowTextureLine = 0;
  const i32 lo = std::max(top, 0);
  const i32 hi = std::min({bottom, ClipBottom() + 1, TEXT_ROWS});
  for (i32 y = lo; y < hi; y++) {
    if (simplifie == 2)
      DrawTextLineLow(y);
    else
      DrawTextLineMapped(y);
  }
}

static i32 Sign(i32 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Near-plane cut of the textured polygons: integer form, partners P0-P1 and
// P2-P3; false when a cut turns the sign of a non-zero x.
static bool CutIntegers(Point3D *p[4]) {
  // Points 0 and 1 share an edge running in depth, as do 3 and 2; a point behind the near plane
  // slides along that edge.
  static const int partner[4] = {1, 0, 3, 2};
  for (int i = 0; i < 4; i++) {
    Point3D *c = p[i];
    if (c->z >= 1) continue;
    const Point3D *o = p[partner[i]];
    const i64 d = i64(c->z) + 1;
    const i32 oldX = c->x;
    // Takes the depth between partners as 2500. At z -501, with x 1000 and partner x 500, d is
    // -500 and x becomes 900, a fifth of the way over.
    c->x = ClampI32(c->x + ((i64(c->x) - o->x) * d) / 2500);
    c->y = ClampI32(c->y + ((i64(c->y) - o->y) * d) / 2500);
    c->z = 1;
    // A cut landing exactly on 0 counts as a change of sign too.
    if (oldX != 0 && Sign(oldX) != Sign(c->x)) return false;
  }
  return true;
}

void DrawPoly3DAllTTextured(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, const TexUV *t) {
  Point3D *p[4] = {p0, p1, p2, p3};
  if (p0->z < 1 && p1->z < 1 && p2->z < 1 && p3->z < 1) return;
  // The cut writes into the caller's points, so they may come back moved, even when the polygon is
  // dropped.
  if (!CutIntegers(p)) return;
  LongPoint2D s[4];
  for (int i = 0; i < 4; i++) Longpt3dto2d(&s[i], p[i]);
  const i32 w = Buffer_Largeure;
  if (s[0].x < 0 && s[1].x < 0 && s[2].x < 0 && s[3].x < 0) return;
  if (s[0].x > w && s[1].x > w && s[2].x > w && s[3].x > w) return;
  for (int i = 0; i < 4; i++) {
    const int j = (i + 1) & 3;
    // Edges going up the screen or level go to table A, those going down to table B, so a convex
    // polygon gives each row one border in each. TextEdge ignores level edges.
    if (s[i].y >= s[j].y)
      EnterPointBorderAText(s[i].x, s[i].y, s[j].x, s[j].y, &t[i], &t[j]);
    else
      EnterPointBorderBText(s[i].x, s[i].y, s[j].x, s[j].y, &t[i], &t[j]);
  }
  i32 top = std::min({s[0].y, s[1].y, s[2].y, s[3].y});
  i32 bottom = std::max({s[0].y, s[1].y, s[2].y, s[3].y});
  top = Clip(top, 0, Buffer_Hauteur - 1);
  bottom = Clip(bottom, 0, std::max(ClipBottom() - 1, 0));
  DrawTheTextPolyz(top, bottom);
}

void DrawPoly3DAllTTexturedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                 const TexUV *t, i32 block) {
  LowTexture = block;
  // Far quads are drawn whole, except at detail level 2, which slices at any distance. Slicing
  // keeps the texture closer to true perspective near the camera.
  if (p0->z > 5000 && simplifie != 2) {
    DrawPoly3DAllTTextured(p0, p1, p2, p3, t);
    return;
  }
  const double ax = (double(p1->x) - p0->x) / 7, ay = (double(p1->y) - p0->y) / 7;
  const double bx = (double(p2->x) - p3->x) / 7, by = (double(p2->y) - p3->y) / 7;
  const double au = (double(t[1].u) - t[0].u) / 7, av = (double(t[1].v) - t[0].v) / 7;
  const double bu = (double(t[2].u) - t[3].u) / 7, bv = (double(t[2].v) - t[3].v) / 7;
  const Point3D a0 = *p0, b0 = *p3;
  for (int i = 0; i < 7; i++) {
    Point3D c[4];
    // Slice depths come from p0 and p3 plus 357 per slice, 2499 in all; the z of p1 and p2 is not
    // read. Quads passed here should therefore span about 2500 in depth.
    c[0] = {ClampI32(a0.x + i64(Trunc(i * ax))), ClampI32(a0.y + i64(Trunc(i * ay))), ClampI32(i64(a0.z) + 357 * i)};
    c[1] = {ClampI32(a0.x + i64(Trunc((i + 1) * ax))), ClampI32(a0.y + i64(Trunc((i + 1) * ay))),
            ClampI32(i64(a0.z) + 357 * (i + 1))};
    c[2] = {ClampI32(b0.x + i64(Trunc((i + 1) * bx))), ClampI32(b0.y + i64(Trunc((i + 1) * by))),
            ClampI32(i64(b0.z) + 357 * (i + 1))};
    c[3] = {ClampI32(b0.x + i64(Trunc(i * bx))), ClampI32(b0.y + i64(Trunc(i * by))), ClampI32(i64(b0.z) + 357 * i)};
    TexUV tc[4];
    // Neighbouring slices compute their common corner with the same expression, so they meet
    // exactly. From u 240 to 400, slice 3 covers 308 to 331.
    tc[0] = {i16(t[0].u + Trunc(i * au)), i16(t[0].v + Trunc(i * av))};
    tc[1] = {i16(t[0].u + Trunc((i + 1) * au)), i16(t[0].v + Trunc((i + 1) * av))};
    tc[2] = {i16(t[3].u + Trunc((i + 1) * bu)), i16(t[3].v + Trunc((i + 1) * bv))};
    tc[3] = {i16(t[3].u + Trunc(i * bu)), i16(t[3].v + Trunc(i * bv))};
    DrawPoly3DAllTTextured(&c[0], &c[1], &c[2], &c[3], tc);
  }
}

void EnterTexturedLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 tu1, i32 tv1, i32 tu2, i32 tv2, i32 *xs,
                       TexUV *uvs, i32 *first, i32 *last) {
  const i64 w = Buffer_Largeure;
  const i64 bm = std::min<i64>(ClipBottom(), TEXT_ROWS);
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(tu1, tu2);
    std::swap(tv1, tv2);
  }
  // Edges left of the buffer are kept, because the row between the borders may still be visible.
  if (y2 < 0 || y1 >= bm || (x1 >= w && x2 >= w) || y1 == y2) return;
  double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2, fu1 = tu1, fv1 = tv1, fu2 = tu2, fv2 = tv2;
  // Cut where the edge crosses row 0, row bm - 1 and column W, moving x, u
  // and v in proportion.
  auto cutY = [&](double y, bool upper) {
    // k is the fraction of the edge up to the cut, applied alike to x, u and v so that the texture
    // stays in place.
    const double k = (y - fy1) / (fy2 - fy1);
    const double x = fx1 + (fx2 - fx1) * k, u = fu1 + (fu2 - fu1) * k, v = fv1 + (fv2 - fv1) * k;
    if (upper) {
      fx1 = x; fy1 = y; fu1 = u; fv1 = v;
    } else {
      fx2 = x; fy2 = y; fu2 = u; fv2 = v;
    }
  };
  if (fy1 < 0) cutY(0, true);
  if (fy2 > bm - 1) cutY(double(bm - 1), false);
  if (fx1 >= w || fx2 >= w) {
    const double k = (double(w) - fx1) / (fx2 - fx1);
    const double y = fy1 + (fy2 - fy1) * k;
    const double u = fu1 + (fu2 - fu1) * k, v = fv1 + (fv2 - fv1) * k;
    if (fx1 >= w) {
      fx1 = double(w); fy1 = y; fu1 = u; fv1 = v;
    } else {
      fx2 = double(w); fy2 = y; fu2 = u; fv2 = v;
    }
  }
  const i64 r1 = i64(std::ceil(fy1)), r2 = i64(std::floor(fy2));
  if (r2 < r1 || r1 < 0 || r2 >= TEXT_ROWS) return;
  // At least 1, so an edge reduced to a single row does not divide by zero.
  const i64 rows = std::max<i64>(r2 - r1, 1);
  i64 x = i64((fx1 + 0.5) * 65536), u = i64(fu1 * 65536), v = i64(fv1 * 65536);
  const i64 dx = i64((fx2 - fx1) * 65536) / rows, du = i64((fu2 - fu1) * 65536) / rows,
            dv = i64((fv2 - fv1) * 65536) / rows;
  for (i64 r = r1; r <= r2; r++, x += dx, u += du, v += dv) {
    xs[r] = Clamp32(x >> 16, -0x3FFFFFFF, 0x3FFFFFFF);
    uvs[r].u = TexPart(u);
    uvs[r].v = TexPart(v);
  }
  // Widens the caller's row range, so several edges can be gathered into one. The caller must
  // initialise both values; a rejected edge leaves them alone.
  if (r1 < *first) *first = i32(r1);
  if (r2 > *last) *last = i32(r2);
}

// ---- The general mapper -------------------------------------------------

void ProjectMapVertex(MapVertex *out, Point3D *p, const TexUV *t) {
  // Works on a copy, so replacing zero coordinates by 1 does not alter the caller's point.
  Point3D q = *p;
  if (q.z == 0) q.z = 1;
  if (q.y == 0) q.y = 1;
  if (q.x == 0) q.x = 1;
  const i64 s = (3 * i64(q.z)) >> 1;
  i64 d = s + 64;
  if (d == 0) d = 1;
  const i64 s4 = s >> 4;
  // The last term lowers distant points by the square of their depth: at z 1000, s is 1500, s4 is
  // 93 and the term is 2.
  const i64 yy = i64(q.y) - 2 * s - ((s4 * s4) >> 12);
  i64 x = (i64(q.x) * 128) / d, y = (yy * 256) / d;
  if (GraphBufMode >= 4) {
    x /= 2;
    y /= 2;
  }
  out->x = double(x + DecalX);
  out->y = double(y + DecalY);
  // One unit of u is half a texel in 16.16: u 101 becomes texel 50.
  out->u = (double(t->u) - 1) * 32768;
  out->v = (double(t->v) - 1) * 32768;
}

void MapTrapezoid(const MapVertex *tl, const MapVertex *tr, const MapVertex *bl, const MapVertex *br) {
  if (!MaterialBits || MaterialRows < 1) return;
  const i64 w = Buffer_Largeure, bm = ClipBottom();
  // Top and bottom must be level, as the y of tr and br is not read.
  const double yTop = tl->y, yBot = bl->y;
  if (yBot <= yTop) return;
  // Rounding up at both ends gives a row on a common border to one trapezoid: from 10 to 20 draws
  // rows 10 to 19, and one starting at 20 goes on from there.
  const i64 r0 = std::max<i64>(i64(std::ceil(yTop)), 0), r1 = std::min<i64>(i64(std::ceil(yBot)) - 1, bm - 1);
  for (i64 r = r0; r <= r1; r++) {
    const double k = (double(r) - yTop) / (yBot - yTop);
    const double xl = tl->x + (bl->x - tl->x) * k, xr = tr->x + (br->x - tr->x) * k;
    const double ul = tl->u + (bl->u - tl->u) * k, ur = tr->u + (br->u - tr->u) * k;
    const double vl = tl->v + (bl->v - tl->v) * k, vr = tr->v + (br->v - tr->v) * k;
    const i64 c0 = std::max<i64>(i64(std::ceil(xl)), 0), c1 = std::min<i64>(i64(std::ceil(xr)) - 1, w - 1);
    if (c1 < c0) continue;
    u8 *dst = RowPtr(i32(r));
    if (!dst) return;
    const double span = xr - xl > 0 ? xr - xl : 1;
    const i64 du = i64((ur - ul) / span), dv = i64((vr - vl) / span);
    // Starts from the exact distance between the edge and the first pixel centre drawn, so the
    // texture does not slide when xl is fractional or off screen.
    i64 u = i64(ul + (double(c0) - xl) * (ur - ul) / span), v = i64(vl + (double(c0) - xl) * (vr - vl) / span);
    for (i64 c = c0; c <= c1; c++, u += du, v += dv) {
      const i64 col = Clip<i64>(u >> 16, 0, 255), row = Clip<i64>(v >> 16, 0, MaterialRows - 1);
      dst[c] = MaterialBits[row * 256 + col];
    }
  }
}

void MapPolygone(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, const TexUV *t0,
                 const TexUV *t1, const TexUV *t2, const TexUV *t3) {
  // Clipping a convex quad against four sides adds at most one vertex per side, so 8 of the 12
  // places suffice.
  MapVertex poly[12], tmp[12];
  int n = 4;
  ProjectMapVertex(&poly[0], p0, t0);
  ProjectMapVertex(&poly[1], p1, t1);
  ProjectMapVertex(&poly[2], p2, t2);
  ProjectMapVertex(&poly[3], p3, t3);
  const double w = Buffer_Largeure, bm = ClipBottom();
  // Clip against x >= 0, x <= w, y >= 0, y <= bm in turn.
  for (int side = 0; side < 4 && n >= 3; side++) {
    // Distance to the current side, zero or positive inside.
    auto value = [&](const MapVertex &p) {
      switch (side) {
        case 0: return p.x;
        case 1: return w - p.x;
        case 2: return p.y;
        default: return bm - p.y;
      }
    };
    int m = 0;
    for (int i = 0; i < n; i++) {
      const MapVertex &a = poly[i], &b = poly[(i + 1) % n];
      const double va = value(a), vb = value(b);
      if (va >= 0 && m < 12) tmp[m++] = a;
      if ((va >= 0) != (vb >= 0) && m < 12) {
        // The two distances lie on opposite sides, so the divisor is not zero: 30 and -10 give
        // 0.75, the point three quarters of the way to b.
        const double k = va / (va - vb);
        tmp[m++] = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.u + (b.u - a.u) * k,
                    a.v + (b.v - a.v) * k};
      }
    }
    n = m;
    // The result of one side is the input of the next.
    for (int i = 0; i < n; i++) poly[i] = tmp[i];
  }
  if (n < 3) return;
  // Trapezoids between consecutive vertex rows; the polygon is convex, so
  // each row meets two edges.
  double ys[12];
  if (n > 12) n = 12;
  for (int i = 0; i < n; i++) ys[i] = poly[i].y;
  for (int i = 1; i < n; i++)
    for (int j = i; j > 0 && ys[j] < ys[j - 1]; j--) std::swap(ys[j], ys[j - 1]);
  auto at = [&](double y, MapVertex *l, MapVertex *r) {
    bool found = false;
    for (int i = 0; i < n; i++) {
      const MapVertex &a = poly[i], &b = poly[(i + 1) % n];
      const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // Level edges are skipped; their ends are found through the edges that join them.
      if (y < lo || y > hi || hi == lo) continue;
      const double k = (y - a.y) / (b.y - a.y);
      const MapVertex p = {a.x + (b.x - a.x) * k, y, a.u + (b.u - a.u) * k, a.v + (b.v - a.v) * k};
      if (!found) {
        *l = *r = p;
        found = true;
      } else {
        if (p.x < l->x) *l = p;
        if (p.x > r->x) *r = p;
      }
    }
    return found;
  };
  for (int i = 0; i + 1 < n; i++) {
    if (ys[i + 1] <= ys[i]) continue;
    MapVertex tl, tr, bl, br;
    // Samples just inside the band, so that edges merely touching its end rows do not widen it. A
    // band from 10 to 30 is sampled at 10.00002 and 29.99998.
    const double eps = (ys[i + 1] - ys[i]) * 1e-6;
    if (!at(ys[i] + eps, &tl, &tr) || !at(ys[i + 1] - eps, &bl, &br)) continue;
    // Puts back the exact rows, so adjoining bands share a border and no row is lost or drawn
    // twice.
    tl.y = tr.y = ys[i];
    bl.y = br.y = ys[i + 1];
    MapTrapezoid(&tl, &tr, &bl, &br);
  }
}
