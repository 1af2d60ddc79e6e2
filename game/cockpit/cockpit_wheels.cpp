// The two front wheels at the edges of the 640-wide race picture: bands of
// the tyre picture (KX_BMap10) that scroll with the speed, lean with the
// steering and shake with the road, drawn into the render buffer's last road
// rows and its 62 cockpit rows, which then go to the screen around the
// cockpit's opaque middle.
#include <cmath>

#include "bitmap_slots.h"
#include "bufmode.h"
#include "circprm.h"
#include "cockpit.h"
#include "data_files.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "player_car.h"
#include "road_window.h"
#include "spans.h"

i16 WheelCos[kWheelCos];
i16 WheelBounce[kWheelBounce];
i16 WheelClipLeft[kWheelClipRows], WheelClipRight[kWheelClipRows];
i32 cockpitTrueHeight;
i32 WheelSteer;
static i32 WheelOnde, WheelOndeLvl;
u32 WheelRotation;

namespace {

const i32 kTyreBand = 120;
const i32 kFirstExtraClipRow = 39;  // cockpit row beside the first extra buffer row
const i16 kFlank = 143, kInside = 145;
const i32 kLeftInner = 75, kRightInner = 566;

inline i32 Min(i32 a, i32 b) { return a < b ? a : b; }
inline i32 Max(i32 a, i32 b) { return a > b ? a : b; }

// Rows below the scanned part of the cockpit count as opaque all across.
i32 ClipLeft(i32 row) { return row >= 0 && row < cockpitTrueHeight ? WheelClipLeft[row] : 0; }
i32 ClipRight(i32 row) { return row >= 0 && row < cockpitTrueHeight ? WheelClipRight[row] : 639; }

u8 Colour(i16 c) { return u8(PatternOf(c)); }

// The buffer and tyre a wheel is drawn with; false when either is missing or
// the buffer is not the 640-wide one of the cockpit modes.
struct WheelTarget {
  u8 *pixels;
  i32 width, rows;
  const KX_Bmap *tyre;
};

bool Target(WheelTarget *t) {
  if ((GraphBufMode != 2 && GraphBufMode != 3) || LOWFLAT) return false;
  if (!KX_BMap0 || !KX_BMap0->pixels || KX_BMap0->bytesPerRow != Buffer_Largeure) return false;
  if (!KX_BMap10 || !KX_BMap10->pixels || KX_BMap10->width < kTyreBand || KX_BMap10->height < 1)
    return false;
  t->pixels = KX_BMap0->pixels;
  t->width = Buffer_Largeure;
  t->rows = KX_BMap0->height;
  t->tyre = KX_BMap10;
  return true;
}

void Fill(u8 *row, i32 width, i32 from, i32 to, u8 value) {
  from = Max(from, 0);
  to = Min(to, width);
  for (i32 x = from; x < to; ++x) row[x] = value;
}

// Tyre pixels [lo, hi) of the band that starts at `start`, mirrored for the
// right wheel.
void Band(u8 *row, const WheelTarget &t, const u8 *tyreRow, i32 start, i32 lo, i32 hi, bool mirror) {
  lo = Max(lo, Max(start, 0));
  hi = Min(hi, Min(start + kTyreBand, t.width));
  for (i32 x = lo; x < hi; ++x) {
    const i32 i = x - start;
    row[x] = tyreRow[mirror ? kTyreBand - 1 - i : i];
  }
}

// Draws one wheel: rows y0 .. H - 1 of the road area, then the extra rows.
void Wheel(i32 x0, i32 y0, i32 a, bool right) {
  WheelTarget t;
  if (!Target(&t)) return;
  const i32 c = WheelCos[Clamp(a, 0, kWheelCos - 1)];
  const i32 h = Buffer_Hauteur;
  const i32 last = Min(h + kWheelExtraRows, t.rows);
  i32 j = 0;
  for (i32 y = Max(y0, 0); y < last; ++y, ++j) {
    const i32 b = j < kWheelBounce ? WheelBounce[j] : 0;
    const i32 s = (b * c) >> 12;
    const i32 start = s + x0;
    u8 *row = t.pixels + y * t.width;
    const u32 tyreY = (WheelRotation - u32(j)) & 127u;
    const u8 *tyreRow = t.tyre->pixels + (tyreY % u32(t.tyre->height)) * t.tyre->bytesPerRow;
    if (y < h) {
      Band(row, t, tyreRow, start, 0, t.width, right);
      if (!right && -s > 0) Fill(row, t.width, start + kTyreBand, start + kTyreBand - 2 * s, Colour(kFlank));
      if (right && s > 0) Fill(row, t.width, start - 2 * s, start, Colour(kFlank));
      continue;
    }
    const i32 clipRow = kFirstExtraClipRow + (y - h);
    if (!right) {
      const i32 L = ClipLeft(clipRow);
      const i32 end = start + kTyreBand;
      Band(row, t, tyreRow, start, 0, L, false);
      if (s >= 0) {
        Fill(row, t.width, end, L, Colour(kInside));
      } else {
        Fill(row, t.width, end, Min(L, kLeftInner), Colour(kFlank));
        Fill(row, t.width, Max(end, kLeftInner), L, Colour(kInside));
      }
    } else {
      const i32 R = ClipRight(clipRow) + 1;
      Band(row, t, tyreRow, start, R, t.width, true);
      if (s <= 0) {
        Fill(row, t.width, R, start, Colour(kInside));
      } else {
        Fill(row, t.width, R, Min(start, kRightInner), Colour(kInside));
        Fill(row, t.width, Max(R, kRightInner), start, Colour(kFlank));
      }
    }
  }
}

}  // namespace

void InitWheelTables() {
  for (i16 &v : WheelCos) v = 0;
  int i = 0;
  for (float a = 0.0f; a < 3.14159f && i < kWheelCos; a += 0.0122718359375f)
    WheelCos[i++] = i16(std::trunc(std::cos(double(a)) * 16384));

  for (i16 &v : WheelBounce) v = 0;
  for (float t = 0.0f; t < 40.0f; t += 0.01f) {
    const i32 sq = i32(std::trunc(double(t) * double(t)));
    if (sq >= 100) break;
    WheelBounce[sq * 120 / 100] = i16(i32(std::trunc(3.0 * double(t))) * 50 / 100);
  }
  for (int k = 0; k < kWheelBounce - 1; ++k)
    if (WheelBounce[k + 1] > WheelBounce[k]) WheelBounce[k] = WheelBounce[k + 1];
}

i16 BuildTheWheelsClipTable() {
  cockpitTrueHeight = 0;
  const KX_Bmap *c = KX_BMap2;
  if (!c || !c->pixels || c->width < 1) return 0;
  const i32 w = Min(c->width, 640);
  i16 lastOpaqueRight = 0;
  for (i32 r = 0; r < kWheelClipRows && r < c->height; ++r) {
    const u8 *row = c->pixels + r * c->bytesPerRow;
    i32 left = 640, right = -1;
    for (i32 x = 0; x < w; ++x)
      if (row[x]) {
        left = x;
        break;
      }
    for (i32 x = w - 1; x >= 0; --x)
      if (row[x]) {
        right = x;
        break;
      }
    WheelClipLeft[r] = i16(left);
    WheelClipRight[r] = i16(right);
    cockpitTrueHeight = r + 1;
    lastOpaqueRight = (w == 640 && row[639]) ? 1 : 0;
    if (row[0] && w == 640 && row[639]) break;
  }
  return lastOpaqueRight;
}

void SetWheel(i32 steering, i32 wave, i32 waveLevel) {
  WheelSteer = Clamp(steering, -100, 100);
  WheelOnde = wave;
  WheelOndeLvl = waveLevel;
}

i32 F1_WheelShift(i32 base, i32 speed, i32 r1, i32 r2) {
  return base + ((((speed >> 4) * r1 * r2) - 32) >> 3) / 300;
}

void DisplayWheels() {
  i32 left = 15, right = 15;
  if (!Decole) {
    const i32 wave = i32(i64(WheelOnde) * WheelOndeLvl / 1000) / 500;
    const i32 base = Vibrations / 100 + (VY >> 5) + wave - 5;
    const i32 l1 = F1_Random(8), l2 = F1_Random(8);
    left = F1_WheelShift(base, vt, l1, l2);
    const i32 r1 = F1_Random(8), r2 = F1_Random(8);
    right = F1_WheelShift(base, vt, r1, r2);
  }
  left = Clamp(left, -10, 15);
  right = Clamp(right, -10, 15);
  if (GraphBufMode >= 4) return;
  DisplayLeftWheel(-45, left + Buffer_Hauteur - 60, WheelSteer + 155);
  DisplayRightWheel(565, right + Buffer_Hauteur - 60, WheelSteer + 101);
  WheelRotation -= u32(Min(vt >> 4, 70));
}

void DisplayLeftWheel(i32 x0, i32 y0, i32 a) { Wheel(x0, y0, a, false); }

void DisplayRightWheel(i32 x0, i32 y0, i32 a) { Wheel(x0, y0, a, true); }

void DisplaySubWheels() {
  if (GraphBufMode >= 4 || !KX_BMap0 || !KX_Screen_Var) return;
  const i32 h = Buffer_Hauteur, bottom = Min(h + kWheelExtraRows, KX_BMap0->height) - 1;
  if (bottom < h) return;
  const i32 L = Min(ClipLeft(kFirstExtraClipRow), 639), R = Max(ClipRight(kFirstExtraClipRow), 0);
  KX_BitMove(KX_BMap0, KX_Screen_Var, 0, i16(h), i16(L), i16(bottom), 0, i16(h + 25), 0);
  KX_BitMove(KX_BMap0, KX_Screen_Var, i16(R), i16(h), 639, i16(bottom), i16(R), i16(h + 25), 0);
}
