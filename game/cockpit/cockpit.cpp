// The race picture and the cockpit's numbers: RefreshGameArea, the cockpit's
// top edge over the road, top-bar numbers and cockpit counters drawn from
// CHIFFRES, the steering mark, the rev dial of the enlarged modes, the
// rectangle helpers, and the race's calls plugged into these displays.
#include "cockpit.h"

#include "bitmap_slots.h"
#include "bufmode.h"
#include "circprm.h"
#include "kx_bmap.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "minimap.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "screen_copy.h"

// Composes the race picture in the render buffer KX_BMap0 and puts it on the screen, together with
// the numbers, rev displays and steering mark around it. In the enlarged modes the speed, gear and
// dial are drawn into the buffer and travel with it; in the others the counters go straight to the
// screen and the cockpit's top edge is laid over the road first. Top-bar numbers are laid out as
// glyph lists by one set of functions and drawn by another. F1_PlugCockpitHooks connects this to
// the race loop; the cockpit spans and dial offsets must be built before the drawing that reads
// them.
u32 TabCockOpt[kCockOptRows][2];
i32 oldGraphRegime;
u32 tRegime;
i16 WheelSpot, WheelSpotShown;
i32 LowResTicks[13];
i32 radarMode = 2;

namespace {

const i32 kCockOptTop = 201;  // buffer row of the cockpit's row 0
const i32 kCockOptLeft = 140, kCockOptRight = 511;
const i32 kScreenRoadTop = 25;  // screen row of buffer row 0
const i32 kTopBarY = 2;
const u32 kCounterPeriodMs = 250;
const i32 kDialX = 274, kDialY = 173, kDialStride = 320;

bool Enlarged() { return GraphBufMode == 4 || GraphBufMode == 5; }
bool English() { return LangueParm == 0; }

// A CHIFFRES block to the screen, opaque (or masked).
void ToScreen(i32 x1, i32 y1, i32 x2, i32 y2, i32 dx, i32 dy, u16 masked = 0) {
  if (!KX_BMap7 || !KX_Screen_Var) return;
  KX_BitMove(KX_BMap7, KX_Screen_Var, i16(x1), i16(y1), i16(x2), i16(y2), i16(dx), i16(dy), masked);
}

void DrawTopBarGlyph(const CockpitGlyph &g, i32 y) {
  switch (g.code) {
    case GLYPH_SEPARATOR: ToScreen(121, 0, 133, 22, g.x, y); break;
    case GLYPH_COLON: ToScreen(134, 0, 139, 22, g.x, y); break;
    case GLYPH_BLANK: ToScreen(144, 0, 156, 22, g.x, y); break;
    // A digit's cell starts at 12 times its value: 7 is copied from columns 84..95, both ends
    // included.
    default: ToScreen(g.code * 12, 0, g.code * 12 + 11, 22, g.x, y); break;
  }
}

void DrawGlyphs(const CockpitGlyph *g, int count, i32 y) {
  for (int i = 0; i < count; ++i) DrawTopBarGlyph(g[i], y);
}

// Decimal digits of a non-negative value, most significant first.
int Digits(i32 value, i16 *out) {
  // Ten places hold the largest i32, 2147483647. The loop below runs at least once, so zero still
  // yields one digit.
  i16 rev[10];
  int n = 0;
  u32 v = value < 0 ? 0u : u32(value);
  do {
    rev[n++] = i16(v % 10);
    v /= 10;
  } while (v != 0 && n < 10);
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  return n;
}

struct GlyphWriter {
  CockpitGlyph *out;
  int count;
  i32 x;
  void Put(i16 code, i32 width) {
    // Cells beyond kMaxGlyphs are dropped while x still advances, so the caller's array cannot be
    // overrun.
    if (count < kMaxGlyphs) out[count++] = CockpitGlyph{code, i16(x)};
    x += width;
  }
  void Number(i32 value) {
    i16 d[10];
    int n = Digits(value, d);
    for (int i = 0; i < n; ++i) Put(d[i], 12);
  }
};

// The race loop shows every top-bar number through one call; the lap clock
// and the lap times are tenths of a second, shown as times.
void DrawNumberHook(i32 value, i16 x) {
  // The column alone picks the format, so moving one of these numbers in the race loop means
  // changing it here too.
  if (x == 230 || x == 330)
    DisplayTheNumByTimePDixiem(value, x, kTopBarY);
  else if (x == 342)
    DisplayTheNum(value, x, kTopBarY, kClockCells);
  else
    DisplayTheNum(value, x, kTopBarY);
}

void DrawLapRecordHook(i32 tenths) { DisplayTheNumByTimePDixiem(tenths, 100, kTopBarY); }

void DisplayMessageHook(i16 id, i16 ticks, i16 mode) { DisplayMessage(id, u16(ticks), u16(mode)); }

// The render buffer, when it is the one the buffer mode describes.
u8 *BufferPixels(i32 *rows) {
  // Callers step through rows by Buffer_Largeure, so a bitmap with another row length is refused.
  if (!KX_BMap0 || !KX_BMap0->pixels || KX_BMap0->bytesPerRow != Buffer_Largeure) return nullptr;
  *rows = KX_BMap0->height;
  return KX_BMap0->pixels;
}

}  // namespace

// ---- race picture ----

void FixColumns() {
  i32 rows;
  u8 *p = BufferPixels(&rows);
  const i32 w = Buffer_Largeure;
  // With fewer than two columns, row[1] and row[w - 2] would lie outside the row.
  if (!p || w < 2) return;
  for (i32 r = 0; r < rows; ++r) {
    u8 *row = p + r * w;
    row[0] = row[1];
    row[w - 1] = row[w - 2];
  }
}

void RefreshGM() {
  if (KX_BMap0 && KX_BMap0->pixels) CopyToScreen(KX_BMap0->pixels, GraphBufMode != 5 ? 1 : 0, 206);
}

void F1_InitCockOpt(KX_Bmap *cockpit) {
  for (auto &span : TabCockOpt) span[0] = span[1] = 0;
  if (!cockpit || !cockpit->pixels) return;
  const i32 right = cockpit->width - 1 < kCockOptRight ? cockpit->width - 1 : kCockOptRight;
  // The scan stops one row short of the table, so the last entry keeps length 0 and
  // F1_DisplayCockOpt skips it.
  for (i32 r = 0; r < kCockOptRows - 1 && r < cockpit->height; ++r) {
    const u8 *row = cockpit->pixels + r * cockpit->bytesPerRow;
    i32 first = -1, last = -1;
    for (i32 x = kCockOptLeft; x <= right; ++x) {
      if (row[x] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) {
      TabCockOpt[r][0] = u32(first);
      // Opaque pixels from column 150 to 400 give start 150 and length 251. Colour 0 counts as
      // transparent at the ends, but holes between them are part of the span and get copied too.
      TabCockOpt[r][1] = u32(last - first + 1);
    }
  }
}

void F1_DisplayCockOpt(KX_Bmap *cockpit, KX_Bmap *buffer) {
  if (!cockpit || !buffer || !cockpit->pixels || !buffer->pixels) return;
  for (i32 r = 0; r < kCockOptRows; ++r) {
    const u32 start = TabCockOpt[r][0], length = TabCockOpt[r][1];
    const i32 y = kCockOptTop + r;
    if (length == 0 || r >= cockpit->height || y >= buffer->height) continue;
    // The bitmaps given here need not be those that were scanned, so a span that would run past
    // either width is skipped.
    if (start + length > u32(cockpit->width) || start + length > u32(buffer->width)) continue;
    const u8 *src = cockpit->pixels + r * cockpit->bytesPerRow + start;
    u8 *dst = buffer->pixels + y * buffer->bytesPerRow + start;
    for (u32 i = 0; i < length; ++i) dst[i] = src[i];
  }
}

void RefreshGameArea() {
  // The edge columns are repaired before the wheels and map are drawn, so that the repair does not
  // overwrite them.
  FixColumns();
  DisplayWheels();
  if (radarMode == 0)
    DisplayRoadImage();
  else if (radarMode == 1)
    DisplayRadar();
  if (Enlarged()) {
    // These digits go into the buffer, so they must come before RefreshGM copies it to the screen.
    DisplayTBDBNum(F1_EnlargedSpeed(vt, English()), 278, 182, 1, 3, 1);
    DisplayTBDBNum(rapport, 258, 182, 2, 1, 1);
    RefreshGM();
  } else {
    F1_DisplayCockOpt(KX_BMap2, KX_BMap0);
    if (KX_BMap0 && KX_Screen_Var)
      KX_BitMove(KX_BMap0, KX_Screen_Var, 0, 0, i16(Buffer_Largeure - 1), i16(Buffer_Hauteur - 1), 0,
                 kScreenRoadTop, 0);
  }
  // The copy above ends at row Buffer_Hauteur - 1; the wheels' rows below that are sent separately
  // here. In the enlarged modes this call does nothing.
  DisplaySubWheels();
}

// ---- counters ----

i32 F1_CockpitSpeed(i32 speed, bool english) {
  return english ? ((speed >> 4) * 6) >> 3 : ((speed >> 4) * 10) >> 3;
}

// The English figure divides by 1609 where F1_CockpitSpeed uses a plain factor of 6, so 3200 shows
// 155 here and 150 there.
i32 F1_EnlargedSpeed(i32 speed, bool english) {
  return english ? ((speed >> 4) * 10000 / 1609) >> 3 : ((speed >> 4) * 10) >> 3;
}

RevBarCopy F1_RevBarStep(i32 v, i32 *old) {
  // Lengths are rounded down to multiples of 4, and just the changed stretch is copied. With 40
  // drawn, v = 57 gives 56 and copies columns 40..55 lit; a following v = 30 gives 28 and copies
  // columns 28..55 unlit.
  const i32 n = Clamp(v, 0, kRevBarMax) & ~3;
  const i32 o = Clamp(*old, 0, kRevBarMax) & ~3;
  RevBarCopy c = {n, n, 103};
  if (n < o)
    c = RevBarCopy{n, o, 135};
  else if (n > o)
    c = RevBarCopy{o, n, 103};
  *old = n;
  return c;
}

void UpdateRegimeDisplay() {
  if (!Enlarged()) {
    const u32 now = F1_RaceHooks.ReadMs();
    // The unsigned difference stays right when the millisecond counter wraps. The enlarged dial
    // skips this wait because it is drawn into the buffer with the picture.
    if (now - tRegime < kCounterPeriodMs) return;
    tRegime = now;
  }
  const i32 value = EngineSoundValue > 10600 ? 10600 : EngineSoundValue;
  const i32 v = value / 100;
  if (Enlarged()) {
    DisplayLowResolutionCounter(Clamp(StopAnims ? oldGraphRegime : v, 1, 99));
    return;
  }
  // The counter shows the capped value plus 4000 in five places: 5000 appears as 09000, and the
  // cap of 10600 as 14600.
  DisplayTBDBNum(value + 4000, 312, 317, 2, 5, 0);
  DisplayTBDBNum(F1_CockpitSpeed(vt, English()), 248, 318, 1, 3, 0);
  DisplayTBDBNum(rapport, 394, 330, 2, 1, 0);
  const RevBarCopy c = F1_RevBarStep(v, &oldGraphRegime);
  // c.to is exclusive while the copy takes inclusive corners, hence the - 1.
  if (c.to > c.from) ToScreen(c.from, c.sourceY, c.to - 1, c.sourceY + 28, c.from + 244, 287);
}

void DisplayVolantSpot(i16 target) {
  i32 spot = WheelSpot;
  // The mark covers a third of the distance plus one step: from 0 towards 30 it goes to 11, then
  // 18. The extra step closes gaps under 3, where the division gives 0, and cannot overshoot.
  spot += (target - spot) / 3;
  if (spot < target)
    ++spot;
  else if (spot > target)
    --spot;
  WheelSpot = i16(spot);
  // The smoothed position is kept up to date in the enlarged modes too, but the wheels and the
  // mark are left alone.
  if (Enlarged()) return;
  const i32 v = Clamp(spot, -99, 99);
  SetWheel(v * 60 / 100, CurentOnde, OndeLvl);
  if (KX_Screen_Var) {
    // The old mark is wiped by restoring its 11 by 11 patch from the cockpit picture, before the
    // new one is drawn, since the two may overlap. The source row is 226 less than the screen row
    // because the cockpit starts at buffer row 201 and the buffer at screen row 25.
    const PointI16 was = VolantPts[100 + Clamp(WheelSpotShown, -99, 99)];
    if (KX_BMap2)
      KX_BitMove(KX_BMap2, KX_Screen_Var, i16(was.x - 5), i16(was.y - 251), i16(was.x + 5),
                 i16(was.y - 241), i16(was.x - 5), i16(was.y - 25), 0);
    const PointI16 now = VolantPts[100 + v];
    ToScreen(113, 123, 123, 133, now.x - 5, now.y - 25, 1);
  }
  WheelSpotShown = i16(v);
}

void InitLowResolutionCounter() {
  for (int i = 0; i < 13; ++i) {
    // Ticks sit on needle points 0, 8, up to 96, so ComptTPts must be filled beforehand. A point
    // at (0, 0) gives offset 274 + 173 * 320 = 55634.
    const PointI16 p = ComptTPts[i * 8];
    LowResTicks[i] = (p.x + kDialX) + (p.y + kDialY) * kDialStride;
  }
}

void DisplayLowResolutionCounter(i32 v) {
  i32 rows;
  u8 *p = BufferPixels(&rows);
  // The tick offsets were computed for rows of 320, so they would land elsewhere in a buffer of
  // another width.
  if (!p || Buffer_Largeure != kDialStride) return;
  const i32 size = rows * kDialStride;
  for (i32 o : LowResTicks) {
    // A tick is a block of 2 by 2 pixels; it is skipped unless its lower right pixel also fits.
    if (o < 0 || o + kDialStride + 1 >= size) continue;
    p[o] = 22;
    p[o + 1] = 21;
    p[o + kDialStride] = 23;
    p[o + kDialStride + 1] = 22;
  }
  const PointI16 tip = ComptTPts[Clamp(v, 0, 99)];
  const i32 x = tip.x + kDialX, y = tip.y + kDialY;
  // Four lines from one tip to the four pixels of a 2 by 2 hub make the needle thick; the last, in
  // another colour, lies on top.
  DrawCounterNeedle(x, y, kDialX, kDialY, 12);
  DrawCounterNeedle(x, y, kDialX, kDialY + 1, 12);
  DrawCounterNeedle(x, y, kDialX + 1, kDialY, 12);
  DrawCounterNeedle(x, y, kDialX + 1, kDialY + 1, 13);
}

void DrawCounterNeedle(i32 x0, i32 y0, i32 x1, i32 y1, i32 colour) {
  // The line is drawn one pixel per row, so a level one draws nothing.
  if (y0 == y1) return;
  if (y0 > y1) {
    i32 t = x0; x0 = x1; x1 = t;
    t = y0; y0 = y1; y1 = t;
  }
  i32 rows;
  u8 *p = BufferPixels(&rows);
  if (!p || Buffer_Largeure != kDialStride) return;
  const i32 n = y1 - y0;
  // The step is in 16.16 fixed point, and dividing by n + 1 spreads the width over the number of
  // rows. From (10, 0) to (20, 4) it is 2 columns per row, giving 10, 12, 14, 16 and 18, short of
  // the end column.
  const i32 step = i32(i64(x1 - x0) * 65536 / (n + 1));
  i32 fx = x0 * 65536;
  for (i32 y = y0; y <= y1; ++y, fx += step) {
    const i32 x = fx >> 16;
    if (y >= 0 && y < rows && x >= 0 && x < kDialStride) p[y * kDialStride + x] = u8(colour + 9);
  }
}

// ---- numbers ----

int F1_NumGlyphs(i32 value, i32 x, CockpitGlyph out[kMaxGlyphs], int cells) {
  // The first cell lies 12 left of x: 7 at x = 100 puts the digit at 88 and a blank at 100, while
  // 42 fills both cells.
  GlyphWriter w{out, 0, x - 12};
  // 32768 and -32768 are markers drawn as a single blank or separator cell; other negative values
  // come out as 0.
  if (value == 32768) {
    w.Put(GLYPH_BLANK, 12);
  } else if (value == -32768) {
    w.Put(GLYPH_SEPARATOR, 12);
  } else {
    w.Number(value);
    for (int drawn = w.count; drawn < cells; ++drawn) w.Put(GLYPH_BLANK, 12);
  }
  return w.count;
}

int F1_TimeTenthsGlyphs(i32 tenths, i32 x, CockpitGlyph out[kMaxGlyphs]) {
  if (tenths < 0) tenths = 0;
  // 754 tenths give 1 minute, 75 - 60 = 15 seconds and a last digit of 4. Seconds are padded to
  // two digits so that the cells after them do not shift, but minutes are not.
  const i32 minutes = tenths / 600, seconds = tenths / 10 - minutes * 60;
  GlyphWriter w{out, 0, x};
  w.Number(minutes);
  w.Put(GLYPH_COLON, 6);
  if (seconds < 10) w.Put(0, 12);
  w.Number(seconds);
  w.Put(GLYPH_COLON, 6);
  w.Put(i16(tenths % 10), 12);
  return w.count;
}

int F1_TimeGlyphs(i32 seconds, i32 x, CockpitGlyph out[kMaxGlyphs]) {
  if (seconds < 0) seconds = 0;
  const i32 minutes = seconds / 60, rest = seconds % 60;
  GlyphWriter w{out, 0, x};
  // Both parts are padded here, so 75 seconds read 01:15.
  if (minutes < 10) w.Put(0, 12);
  w.Number(minutes);
  w.Put(GLYPH_COLON, 6);
  if (rest < 10) w.Put(0, 12);
  w.Number(rest);
  return w.count;
}

void DisplayTheNum(i32 value, i32 x, i32 y, int cells) {
  CockpitGlyph g[kMaxGlyphs];
  DrawGlyphs(g, F1_NumGlyphs(value, x, g, cells), y);
}

void DisplayTheNumByTimePDixiem(i32 tenths, i32 x, i32 y) {
  CockpitGlyph g[kMaxGlyphs];
  DrawGlyphs(g, F1_TimeTenthsGlyphs(tenths, x, g), y);
}

void DisplayTheNumByTime(i32 seconds, i32 x, i32 y) {
  CockpitGlyph g[kMaxGlyphs];
  DrawGlyphs(g, F1_TimeGlyphs(seconds, x, g), y);
}

// Digits that do not fit are lost from the left: 1234 in three places gives 234, and 7 gives 007.
void F1_PaddedDigits(i32 value, i32 n, i16 *digits) {
  u32 v = value < 0 ? 0u : u32(value);
  for (i32 i = n - 1; i >= 0; --i) {
    digits[i] = i16(v % 10);
    v /= 10;
  }
}

void DisplayTBDBNum(i32 value, i32 x, i32 y, i32 size, i32 n, i32 intoBuffer) {
  // The clamp keeps n within the ten entries of d.
  n = Clamp(n, 1, 10);
  i16 d[10];
  F1_PaddedDigits(value, n, d);
  i32 w, sy, h;
  // Drawing into the buffer picks the tiny digits whatever size says.
  if (intoBuffer) {
    w = 6, sy = 79, h = 11;
  } else if (size == 1) {
    w = 19, sy = 23, h = 34;
  } else {
    w = 10, sy = 57, h = 22;
  }
  for (i32 i = 0; i < n; ++i) {
    // A large 7 comes from columns 133..151, and successive digits are set one digit width apart.
    const i32 sx = d[i] * w, dx = x + i * w;
    if (intoBuffer) {
      if (KX_BMap7 && KX_BMap0)
        KX_BitMove(KX_BMap7, KX_BMap0, i16(sx), i16(sy), i16(sx + w - 1), i16(sy + h - 1), i16(dx),
                   i16(y), 1);
    } else {
      ToScreen(sx, sy, sx + w - 1, sy + h - 1, dx, y);
    }
  }
}

u16 F1_ReadJoystick() { return KX_ReadJoystick(4); }

// ---- rectangles ----

MRect *MySetRect(MRect *r, i16 left, i16 top, i16 right, i16 bottom) {
  *r = MRect{left, top, right, bottom};
  return r;
}

void OffsetMyRect(MRect *r, i16 dx, i16 dy) {
  r->left = i16(r->left + dx);
  r->right = i16(r->right + dx);
  r->top = i16(r->top + dy);
  r->bottom = i16(r->bottom + dy);
}

// The result is built before it is stored, so out may be the same rectangle as a or b. An empty
// rectangle is not ignored: its corners still stretch the result.
void AddRects(const MRect *a, const MRect *b, MRect *out) {
  *out = MRect{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
               a->right > b->right ? a->right : b->right,
               a->bottom > b->bottom ? a->bottom : b->bottom};
}

void Set2PointRect(MRect *r, u32 p1, u32 p2) {
  // The halves are read as signed, so 0x0005FFFE is x = -2, y = 5. The two points may be given in
  // either order.
  const i16 x1 = i16(p1 & 0xFFFF), y1 = i16(p1 >> 16), x2 = i16(p2 & 0xFFFF), y2 = i16(p2 >> 16);
  *r = MRect{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 > x2 ? x1 : x2, y1 > y2 ? y1 : y2};
}

i16 SPtInMRect(u32 p, const MRect *r) {
  const i16 x = i16(p & 0xFFFF), y = i16(p >> 16);
  // The edges themselves are outside: a rectangle from 10 to 20 accepts 11..19.
  return (x > r->left && x < r->right && y > r->top && y < r->bottom) ? 1 : 0;
}

void MFrameRect(const MRect *r) {
  if (KX_Screen_Var) KX_Box(KX_Screen_Var, r->left, r->top, r->right, r->bottom, 12, 0);
}

void MFillRect(const MRect *r) {
  if (KX_Screen_Var) KX_RectFill(KX_Screen_Var, r->left, r->top, r->right, r->bottom, 12);
}

// ---- start-up and the race's calls ----

void F1_InitCockpitTables() {
  InitWheelTables();
  InitLowResolutionCounter();
  InitRadar();
}

namespace {

// The calls that were plugged before the cockpit's, which the cockpit's run
// first.
u16 (*mountPictures)();
void (*initRendererTables)();

// The race pictures, then the cockpit's scans of them and the circuit's map.
u16 MountPicturesHook() {
  // The earlier call runs first so that the scans below see the pictures it mounts. Its result is
  // dropped, and the wheel table's flag is returned instead.
  if (mountPictures) mountPictures();
  F1_InitCockOpt(KX_BMap2);
  InitRoadImage();
  return u16(BuildTheWheelsClipTable());
}

void InitTablesHook() {
  if (initRendererTables) initRendererTables();
  F1_InitCockpitTables();
}

}  // namespace

void F1_PlugCockpitHooks() {
  RaceHooks &h = F1_RaceHooks;
  // Without this test a second plugging would save the hook as its own predecessor, and it would
  // then call itself without end.
  if (h.MountBitMapDATA != MountPicturesHook) {
    mountPictures = h.MountBitMapDATA;
    h.MountBitMapDATA = MountPicturesHook;
  }
  if (h.InitRendererTables != InitTablesHook) {
    initRendererTables = h.InitRendererTables;
    h.InitRendererTables = InitTablesHook;
  }
  // These calls replace what was plugged before, with nothing kept to chain to.
  h.DisplayMessage = DisplayMessageHook;
  h.DisplayMessagePosition = F1_DisplayMessagePosition;
  h.ProcessMessage = ProcessMessage;
  h.MessageInProgress = MessageInProcess;
  h.InitBareme = F1_InitBareme;
  h.InitMessageMap = InitMessageMap;
  h.RefreshGameArea = RefreshGameArea;
  h.DrawNumber = DrawNumberHook;
  h.DrawLapRecord = DrawLapRecordHook;
  h.UpdateRegimeDisplay = UpdateRegimeDisplay;
  h.UpdateVolantSpot = DisplayVolantSpot;
}
