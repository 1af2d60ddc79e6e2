// Projection and the row tables with their edge tracers (LongPal and the span
// fills are in draw/spans.cpp). Every entry is clipped to the rows
// 0..ClipBottom(); coordinates far outside the buffer are walked in 64 bits.
#include "scanline.h"
#include "race_link.h"
#include <cstring>
#include <utility>

i16 TabRgn[TABRGN_SLOTS];
i16 tab2d1[SCAN_ROWS];
i16 tab2d2[SCAN_ROWS];
i16 tabC[SCAN_ROWS];
i16 tabCC[SCAN_ROWS];
i32 tabBorderA[SCAN_ROWS];
i32 tabBorderB[SCAN_ROWS];

// Projected coordinates are kept within this range so that sums of two of
// them stay inside 32 bits.
static const i32 kCoordLimit = 0x3FFFFFFF;

static void Project(i64 *sx, i64 *sy, Point3D *in) {
  if (in->z == 0) in->z = 1;
  if (in->y == 0) in->y = 1;
  if (in->x == 0) in->x = 1;
  const i64 s = (3 * i64(in->z)) >> 1;
  i64 d = s + 64;
  if (d == 0) d = 1;  // cannot happen for integer depths; kept as a guard
  const i64 s4 = s >> 4;
  const i64 yy = i64(in->y) - 2 * s - ((s4 * s4) >> 12);
  i64 x = (i64(in->x) * 128) / d;
  i64 y = (yy * 256) / d;
  if (GraphBufMode >= 4) {
    x >>= 1;
    y >>= 1;
  }
  *sx = x + DecalX;
  *sy = y + DecalY;
}

void pt3dto2d(Point2D *out, Point3D *in) {
  i64 x, y;
  Project(&x, &y, in);
  out->x = i16(u16(u64(x)));
  out->y = i16(u16(u64(y)));
}

void Longpt3dto2d(LongPoint2D *out, Point3D *in) {
  i64 x, y;
  Project(&x, &y, in);
  out->x = Clamp32(x, -kCoordLimit, kCoordLimit);
  out->y = Clamp32(y, -kCoordLimit, kCoordLimit);
}

static i32 Size(i64 size, i32 z) {
  const i64 zz = z == 0 ? 1 : z;
  i64 d = ((3 * zz) >> 1) + 64;
  if (d == 0) d = 1;
  i64 r = size / d;
  if (GraphBufMode >= 4) r >>= 1;
  return Clamp32(r, -kCoordLimit, kCoordLimit);
}

i32 SizeIn3D(i32 size, i32 z) { return Size(i64(size) * 128, z); }
i32 SizeIn3DV(i32 size, i32 z) { return Size(i64(size) * 256, z); }

// One edge walked with the integer Bresenham walk; Store(row, x) writes an
// entry. Rows are produced from closed forms at the first visible row and
// then stepped, so ends far outside the buffer cost nothing extra.
template <typename Store>
static void TraceEdge(i64 x1, i64 y1, i64 x2, i64 y2, bool road, Store store) {
  if (y1 == y2) return;
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const i64 w = Buffer_Largeure;
  const i64 bm = ClipBottom();
  if (bm < 0) return;
  if (y1 > bm && y2 > bm) return;
  if (y1 < 0 && y2 < 0) return;
  const i64 ys = y1 < 0 ? 0 : y1 > bm ? bm : y1;
  const i64 ye = y2 < 0 ? 0 : y2 > bm ? bm : y2;

  const bool bothLeft = x1 < 0 && x2 < 0;
  const bool bothRight = road ? (x1 >= w && x2 >= w) : (x1 > w && x2 > w);
  if (bothLeft || bothRight) {
    const i64 v = bothLeft ? 0 : w;
    const i64 last = road ? ye - 1 : ye;
    for (i64 r = ys; r <= last; r++) store(r, v);
    return;
  }

  const i64 dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const i64 dy = y2 - y1;
  const i64 sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
  const bool yMajor = dx < dy;
  const i64 major = yMajor ? dy : dx;
  const i64 steps = road ? major + 1 : major;
  const bool leaves = road ? (x1 >= 0 && x1 <= w - 1 && (x2 < 0 || x2 > w - 1))
                           : (x1 > 0 && x1 < w && (x2 < 0 || x2 > w));
  const i64 fillEnd = road ? ye - 1 : (ye < bm - 1 ? ye : bm - 1);

  // Rows of the walk (relative to y1) and the clip rows.
  const i64 walkRows = yMajor ? steps : (steps * dy) / dx;
  const i64 hi = (!road && !yMajor) ? bm : bm - 1;
  i64 first = y1 < 0 ? 0 : y1;
  i64 last = y1 + walkRows - 1;
  if (last > hi) last = hi;

  // x of relative row t: y-major x1 + sx * floor(t * dx / dy);
  // x-major x1 + sx * floor(((t + 1) * dx - 1) / dy), the step at which the
  // walk moves down from the row.
  i64 t = first - y1;
  i64 q, rem, stepQ = 0, stepR = 0;
  if (yMajor) {
    const i64 num = t * dx;
    q = num / dy;
    rem = num - q * dy;
  } else {
    const i64 num = (t + 1) * dx - 1;
    q = num / dy;
    rem = num - q * dy;
    stepQ = dx / dy;
    stepR = dx - stepQ * dy;
  }
  for (i64 r = first; r <= last; r++) {
    const i64 x = x1 + sx * q;
    if (leaves && (x >= w || x < 0)) {
      const i64 v = x >= w ? w : 0;
      for (i64 f = r; f <= fillEnd; f++) store(f, v);
      return;
    }
    store(r, x);
    if (yMajor) {
      rem += dx;
      if (rem >= dy) {
        rem -= dy;
        q++;
      }
    } else {
      q += stepQ;
      rem += stepR;
      if (rem >= dy) {
        rem -= dy;
        q++;
      }
    }
  }
}

// Road tables are 16-bit: x is kept where a span of the row still clips right.
static i16 RoadX(i64 x) { return i16(x < -16000 ? -16000 : x > 16000 ? 16000 : x); }
static i32 SideX(i64 x) { return Clamp32(x, -kCoordLimit, kCoordLimit); }

void EnterPointBorderA(i32 x1, i32 y1, i32 x2, i32 y2) {
  TraceEdge(x1, y1, x2, y2, false, [](i64 r, i64 x) { tabBorderA[r] = SideX(x); });
}

void EnterPointBorderB(i32 x1, i32 y1, i32 x2, i32 y2) {
  TraceEdge(x1, y1, x2, y2, false, [](i64 r, i64 x) { tabBorderB[r] = SideX(x); });
}

void EnterPoint1(i32 x1, i32 y1, i32 x2, i32 y2, i16 roadColour, i16 groundColour) {
  TraceEdge(x1, y1, x2, y2, true, [=](i64 r, i64 x) {
    tab2d1[r] = RoadX(x);
    tabC[r] = roadColour;
    tabCC[r] = groundColour;
  });
}

void EnterPoint2(i32 x1, i32 y1, i32 x2, i32 y2) {
  TraceEdge(x1, y1, x2, y2, true, [](i64 r, i64 x) { tab2d2[r] = RoadX(x); });
}
