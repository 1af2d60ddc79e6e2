// Mini-map and radar of the cockpit's small screen: the turtle walk over the
// circuit, the outline's pixel list, the cars' dots, the start flag, and the
// radar with its frame.
#include "minimap.h"

#include <cmath>

#include "bitmap_slots.h"
#include "bufmode.h"
#include "cars.h"
#include "circprm.h"
#include "cockpit.h"
#include "data_files.h"
#include "champ.h"
#include "kx_bmap.h"
#include "player_car.h"
#include "race_hooks.h"
#include "road_window.h"
#include "spans.h"

// Turns the circuit's curvatures into a small outline and draws it with car dots and a start flag,
// or draws a radar of the cars near the player. InitRoadImage must run first for each circuit: it
// walks the turtle, scales the points and has BuildRoadImagePixels list the outline's pixels.
// DisplayRoadImage replays that list and looks the cars up in the same points by their track step.
// DisplayRadar needs none of this and places cars straight from their records.
i32 TurtleHeading;
float TurtleX, TurtleY;
MapPoint RoadImagePoints[kRoadImagePoints];
i32 RoadImageSteps;
static i16 RoadImageMinX, RoadImageMinY, RoadImageMaxX, RoadImageMaxY;
static MapPoint RoadImageFlag;
static u32 RoadImagePixels[kRoadImagePixels];
i32 RoadImageRuns[3];
static i32 RoadImageStride;  // buffer width the list was made for (0: none)
u32 DrapeauCounter, RoadImageBlink;

namespace {

const i32 kMapSide = 150;      // the map's longer side in pixels
const i32 kOutlineColour = 17;
const u8 kMapPixel = 10;
const i32 kRadarColour = 10;
// Kept after InitRoadImage so that the pixel list can be made again when the buffer width changes.
i32 scaledWidth, scaledHeight;  // extent of the scaled outline

bool Enlarged() { return GraphBufMode >= 4; }
i32 Zoom() { return Enlarged() ? 2 : 1; }

// The render buffer with its row stride and rows; null when missing.
u8 *Buffer(i32 *stride, i32 *rows) {
  if (!KX_BMap0 || !KX_BMap0->pixels) return nullptr;
  *stride = KX_BMap0->bytesPerRow;
  *rows = KX_BMap0->height;
  return KX_BMap0->pixels;
}

// Copies w x h pixels of CHIFFRES, taking every xStep-th column and every
// yStep-th row from (sx, sy), into the render buffer at (dx, dy); zero is
// transparent.
void MaskedCopy(i32 sx, i32 sy, i32 w, i32 h, i32 xStep, i32 yStep, i32 dx, i32 dy) {
  const KX_Bmap *src = KX_BMap7;
  i32 stride, rows;
  u8 *dst = Buffer(&stride, &rows);
  if (!dst || !src || !src->pixels) return;
  for (i32 j = 0; j < h; ++j) {
    const i32 srcY = sy + j * yStep, y = dy + j;
    if (srcY < 0 || srcY >= src->height || y < 0 || y >= rows) continue;
    for (i32 i = 0; i < w; ++i) {
      const i32 srcX = sx + i * xStep, x = dx + i;
      if (srcX < 0 || srcX >= src->width || x < 0 || x >= stride) continue;
      const u8 p = src->pixels[srcY * src->bytesPerRow + srcX];
      if (p) dst[y * stride + x] = p;
    }
  }
}

bool InRange(i32 step) { return step >= 0 && step < RoadImageSteps; }

i32 BodyColour(i32 car) { return tabcolorsF1[car >= 0 && car < F1_CARS ? car : 0].body[2]; }

}  // namespace

i32 F1_PlayerCarNumber() {
  i32 car = Playing_Mode == PLAY_CHAMPIONSHIP ? CurrentChmpnt.car : TimeExtdF1Nmr;
  return car >= 0 && car < F1_CARS ? car : 0;
}

// ---- map ----

void RotateTurtle(i32 degrees) {
  // One correction is enough while a turn stays within 360 degrees either way: 350 plus 20 becomes
  // 10. Exactly 360 is left as it is.
  TurtleHeading += degrees;
  if (TurtleHeading > 360)
    TurtleHeading -= 360;
  else if (TurtleHeading < 0)
    TurtleHeading += 360;
}

void MoveTurtle(float distance) {
  const double a = TurtleHeading * 0.017445917748151983;
  TurtleX = float(TurtleX + std::cos(a) * distance);
  TurtleY = float(TurtleY + std::sin(a) * distance);
}

void InitRoadImage() {
  TurtleHeading = 0;
  TurtleX = TurtleY = 0.0f;
  i32 minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
  RoadImageSteps = 0;
  RoadImageStride = 0;
  for (i32 &r : RoadImageRuns) r = 0;
  RoadImagePixels[0] = 0;
  // Steps past the table's 2001 entries are dropped. Without a circuit the count is 0, and the
  // list cleared above leaves the map empty.
  const i32 count = TheEdit ? (TheEdit->stepCount < kRoadImagePoints ? TheEdit->stepCount : kRoadImagePoints) : 0;
  for (i32 i = 0; i < count; ++i) {
    // The turn comes before the move, so point i is the end of step i and point 0 already lies 10
    // units from the origin. Even 2001 steps in a straight line reach only 20010, which fits an
    // i16.
    RotateTurtle(2 * TheEdit->steps[i].curvature);
    MoveTurtle(10.0f);
    const i32 x = i32(std::trunc(TurtleX)), y = i32(std::trunc(TurtleY));
    RoadImagePoints[i] = MapPoint{i16(x), i16(y)};
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
  }
  if (count == 0) return;
  RoadImageSteps = count;
  RoadImageMinX = i16(minX);
  RoadImageMinY = i16(minY);
  RoadImageMaxX = i16(maxX);
  RoadImageMaxY = i16(maxY);
  const i32 w = maxX - minX, h = maxY - minY;
  const i32 longer = w > h ? w : h;
  // The scale is in whole hundredths and comes from the longer side, so both axes keep their
  // proportion. A side of 1000 gives 15 and maps to 150 pixels; 400 gives 37 and maps to 148.
  const i32 s = longer > 0 ? kMapSide * 100 / longer : 0;
  scaledWidth = scaledHeight = 0;
  for (i32 i = 0; i < count; ++i) {
    MapPoint &p = RoadImagePoints[i];
    p.x = i16((p.x - minX) * s / 100);
    p.y = i16((p.y - minY) * s / 100);
    if (p.x + 1 > scaledWidth) scaledWidth = p.x + 1;
    if (p.y + 1 > scaledHeight) scaledHeight = p.y + 1;
  }
  RoadImageFlag = RoadImagePoints[0];
  // The scratch holds the scaled outline and its one-pixel shifts.
  BuildRoadImagePixels(scaledWidth + 1, scaledHeight + 1);
}

void DrawRoadImageLine(KX_Bmap *bitmap, i32 x1, i32 y1, i32 x2, i32 y2, i32 colour) {
  if (Enlarged()) {
    // Points are stored at full scale and halved only here. A one-pixel shift therefore shows only
    // from odd coordinates: 7 and 8 become 3 and 4, but 6 and 7 both become 3.
    x1 /= 2, y1 /= 2, x2 /= 2, y2 /= 2;
  }
  KX_DrawLine(bitmap, i16(x1), i16(y1), i16(x2), i16(y2), u16(colour - 9));
}

// Draws the closed outline four times, shifted by a pixel, to thicken it, then collects its pixels
// as runs, longest first, so that drawing needs fewer list entries.
void BuildRoadImagePixels(i32 width, i32 height) {
  for (i32 &r : RoadImageRuns) r = 0;
  RoadImagePixels[0] = 0;
  RoadImageStride = 0;
  if (width < 1 || height < 1 || RoadImageSteps < 1) return;
  // The 32 spare columns let the test for a run of four look past the last column without leaving
  // the row.
  KX_Bmap *scratch = KX_InitBmap(u16(width + 32), u16(height), KX_BMAP_MEMORY);
  if (!scratch) return;
  if (!scratch->pixels) {
    KX_FreeBmap(scratch);
    return;
  }
  KX_ClearBmap(scratch);
  static const i32 kShifts[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto &d : kShifts)
    for (i32 i = 0; i < RoadImageSteps; ++i) {
      const MapPoint a = RoadImagePoints[i], b = RoadImagePoints[(i + 1) % RoadImageSteps];
      DrawRoadImageLine(scratch, a.x + d[0], a.y + d[1], b.x + d[0], b.y + d[1], kOutlineColour);
    }

  const i32 z = Zoom();
  const i32 stride = Enlarged() ? 320 : 640;
  // At full scale the map's top left is column 485, row 26. At half scale the base is 560, more
  // than one 320-byte row, so with the 13 rows added below it lands on column 240, row 14.
  const i32 base = 635 - 150 / z;
  i32 used = 0;
  static const i32 kRuns[3] = {4, 2, 1};
  // The outline's pixels are whatever the library made of its colour: any
  // non-zero byte of the cleared scratch.
  for (int pass = 0; pass < 3; ++pass) {
    const i32 len = kRuns[pass];
    for (i32 row = 0; row < height; ++row) {
      u8 *line = scratch->pixels + row * scratch->bytesPerRow;
      for (i32 col = 0; col < width; ++col) {
        bool run = true;
        for (i32 k = 0; k < len && run; ++k) run = line[col + k] != 0;
        if (!run) continue;
        // Keeps room for the end marks still to come: the first pass stops at 7997 entries, which
        // leaves three places.
        if (used < kRoadImagePixels - (3 - pass)) {
          RoadImagePixels[used++] = u32((26 / z + row) * stride + col + base);
          ++RoadImageRuns[pass];
        }
        // Erasing a run hides it from the shorter passes: seven pixels in a row become one run of
        // 4, one of 2 and one single.
        for (i32 k = 0; k < len; ++k) line[col + k] = 0;
      }
    }
    RoadImagePixels[used++] = 0;
  }
  RoadImageStride = stride;
  KX_FreeBmap(scratch);
}

void DrawRoadImagePixels() {
  i32 stride, rows;
  u8 *p = Buffer(&stride, &rows);
  if (!p || RoadImageStride == 0) return;
  // A list made for the other buffer width is made again for this one.
  if (RoadImageStride != stride) {
    BuildRoadImagePixels(scaledWidth + 1, scaledHeight + 1);
    // The rebuild takes its width from GraphBufMode. If the buffer still disagrees, the offsets
    // would skew the picture, so no outline is drawn.
    if (RoadImageStride != stride) return;
  }
  const u32 size = u32(stride) * u32(rows);
  static const u32 kRuns[3] = {4, 2, 1};
  i32 at = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (i32 k = 0; k < RoadImageRuns[pass]; ++k) {
      const u32 o = RoadImagePixels[at++];
      if (o + kRuns[pass] > size) continue;
      for (u32 b = 0; b < kRuns[pass]; ++b) p[o + b] = kMapPixel;
    }
    ++at;  // the 0 that ends the run list
  }
}

void FILLRECT(i32 x, i32 y, i32 colour, i32 z) {
  if (!KX_BMap0 || z < 1) return;
  // At z 2 the halved corner also moves two columns left and one row down. Map point 0,0 arrives
  // as 483,24 and starts at 239,13, one pixel left of and above the outline's 240,14.
  const i32 col = x / z - 2 * (z / 2), row = y / z + z / 2;
  KX_RectFill(KX_BMap0, i16(col), i16(row), i16(col + 3), i16(row + 3), u16(colour & 0xFF));
}

void DisplayDrapeau(i32 x, i32 y) {
  // The four flag pictures lie 16 rows apart in CHIFFRES, and the counter moves on with each
  // drawing, not with time.
  const i32 f = i32(DrapeauCounter++ % 4);
  if (Enlarged())
    MaskedCopy(123, 88 + 16 * f, 12, 8, 2, 2, x / 2, y / 2 + 1);
  else
    MaskedCopy(123, 88 + 16 * f, 24, 16, 1, 1, x, y);
}

void DisplayRoadImage() {
  DrawRoadImagePixels();
  const i32 z = Zoom();
  if (MyNBRTours >= 0 && RoadImageSteps > 0) {
    // Practice shows only the player's dot. Otherwise the player's comes after the opponents' and
    // so lies on top.
    if (Playing_Mode != PLAY_PRACTICE)
      for (i32 k = 0; k < BNR_FORMUL; ++k) {
        const i32 step = tabf1[k].trackPos / kStepDepth;
        // On a circuit longer than the point table, a car beyond the last stored step gets no dot.
        if (!InRange(step)) continue;
        const MapPoint p = RoadImagePoints[step];
        FILLRECT(p.x + 483, p.y + 24, BodyColour(TabAtribF1Colors[k]) - 32, z);
      }
    const i32 step = rltvZ / kStepDepth;
    if ((RoadImageBlink & 1) && InRange(step)) {
      const MapPoint p = RoadImagePoints[step];
      FILLRECT(p.x + 483, p.y + 24, BodyColour(F1_PlayerCarNumber()), z);
    }
  }
  if (RoadImageSteps > 0) DisplayDrapeau(RoadImageFlag.x + 485, RoadImageFlag.y + 10);
  ++RoadImageBlink;
}

// ---- radar ----

void InitRadar() { radarMode = 2; }

// At full scale a car at the player's x and z 0 sits at column 550, row 150; 1800 more in z lifts
// it 10 rows, and 2000 more in x moves it 10 columns right. The limits allow for the dot's size:
// column 589 plus 8 pixels ends at 596, inside the frame line at 600. Both results are written
// even when the answer is false.
bool F1_RadarPlace(i32 x, i32 z, bool enlarged, i32 *column, i32 *row) {
  if (enlarged) {
    *row = -z / 360 + 100;
    *column = 280 - (-MyX - x) / 400;
    return *row > 50 && *row < 121 && *column >= 256 && *column < 301;
  }
  *row = -z / 180 + 150;
  *column = 550 - (-MyX - x) / 200;
  return *row > 50 && *row < 192 && *column >= 501 && *column < 590;
}

// The cells stand side by side by car number, so at full scale car 3 starts at column 124.
void DrawRadarF1(i32 colour, i32 x, i32 y) {
  if (Enlarged())
    MaskedCopy(100 + 4 * colour, 83, 4, 3, 1, 2, x, y);
  else
    MaskedCopy(100 + 8 * colour, 73, 8, 10, 1, 1, x, y);
}

void DrawRadarHLine(KX_Bmap *bitmap, i32 x1, i32 x2, i32 y, u32 pattern) {
  if (!bitmap || !bitmap->pixels || x1 == x2) return;
  if (x1 > x2) {
    const i32 t = x1;
    x1 = x2;
    x2 = t;
  }
  const i32 lines = Enlarged() ? 1 : 2;
  for (i32 r = y; r < y + lines; ++r) {
    if (r < 0 || r >= bitmap->height) continue;
    u8 *row = bitmap->pixels + r * bitmap->bytesPerRow;
    // x2 itself is not drawn. The pattern's four bytes are counted from the unclipped x1, so
    // cutting at the left edge does not shift them.
    for (i32 x = x1 < 0 ? 0 : x1; x < x2 && x < bitmap->bytesPerRow; ++x)
      row[x] = u8(pattern >> (8 * ((x - x1) & 3)));
  }
}

void DrawRadarVLine(KX_Bmap *bitmap, i32 y1, i32 y2, i32 x, u32 pattern) {
  if (!bitmap || !bitmap->pixels || y1 == y2) return;
  if (y1 > y2) {
    const i32 t = y1;
    y1 = y2;
    y2 = t;
  }
  const i32 columns = Enlarged() ? 1 : 2;
  for (i32 r = y1 < 0 ? 0 : y1; r < y2 && r < bitmap->height; ++r)
    for (i32 c = x; c < x + columns; ++c)
      if (c >= 0 && c < bitmap->bytesPerRow) bitmap->pixels[r * bitmap->bytesPerRow + c] = u8(pattern);
}

void DisplayRadar() {
  const bool big = !Enlarged();
  const i32 player = F1_PlayerCarNumber();
  if (big)
    DrawRadarF1(player, 550, 158);
  else
    DrawRadarF1(player, 280, 104);
  if (Playing_Mode != PLAY_PRACTICE)
    for (i32 i = 0; i < BNR_FORMUL; ++i) {
      // Outside the championship this number is the player's own car, whose dot is already drawn
      // at its fixed place.
      if (Playing_Mode == PLAY_NETWORK && i == TimeExtdF1Nmr) continue;
      i32 column, row;
      if (F1_RadarPlace(tabf1[i].x, tabf1[i].z, !big, &column, &row))
        DrawRadarF1(TabAtribF1Colors[i], column, row);
    }
  // The frame comes after the dots because they can overlap it: a dot at row 191 reaches row 200.
  const u32 pattern = PatternOf(kRadarColour);
  if (big) {
    DrawRadarHLine(KX_BMap0, 500, 600, 50, pattern);
    DrawRadarHLine(KX_BMap0, 500, 600, 200, pattern);
    DrawRadarVLine(KX_BMap0, 50, 200, 500, pattern);
    // Two rows longer than the left side: the bottom line stops at column 599, so this one fills
    // the corner.
    DrawRadarVLine(KX_BMap0, 50, 202, 600, pattern);
  } else {
    DrawRadarHLine(KX_BMap0, 255, 305, 50, pattern);
    DrawRadarHLine(KX_BMap0, 255, 305, 125, pattern);
    DrawRadarVLine(KX_BMap0, 50, 125, 255, pattern);
    DrawRadarVLine(KX_BMap0, 50, 126, 305, pattern);
  }
}
