// Polygons and 3-D primitives. Near-plane cuts are done in floating point and
// truncated; every coordinate that reaches the screen is clamped so that the
// rasterisers' 32-bit sums cannot overflow.
#include "poly3d.h"
#include "scanline.h"
#include "mappers.h"
#include "race_link.h"
#include <algorithm>
#include <cmath>

// Most primitives here follow one path: reject geometry that lies behind, pull near corners to
// depth 1 with Cut, project, then pass screen edges to row tables, span fills or mappers. The four
// slots in points are shared input: callers fill them before using a primitive that takes no
// corners, and the cut writes back into them, so they must be refilled before the next primitive
// that needs the uncut quad. Long walls are split into depth slices built from copies, so their
// corners survive the slicing. Lines, ribbons, trees and blocks clip in screen space with 64-bit
// sums before they ask for a row.
QuadPoint points[4];

// Private corners of DrawLine3DPLargeure's sections and DrawLinePL's tables.
static Point3D sectionA, sectionB;
// One x per screen row for each ribbon edge. PreDrawLinePL limits itself to 240 rows, which keeps
// its writes inside these arrays.
static i16 lineTableA[240], lineTableB[240];
// Row range filled for lineTableA. DrawLinePL resets it to an empty range before each use.
static i32 minLine, maxLine;

namespace {

// The forms differ in the factor used for the shift. CUT_A2 takes the depth as it is, so a corner
// at depth 0 keeps its x and y; CUT_A replaces depth 0 by 1, and CUT_B adds 1 to every depth.
enum CutForm { CUT_A, CUT_A2, CUT_B };

i32 Sign(i32 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The clamp comes before the cast because converting a double outside the i32 range is undefined
// behaviour.
i32 TruncD(double v) { return i32(std::max(-2147483647.0, std::min(2147483647.0, v))); }

// Moves every corner with depth below 1 toward its partner; false when form
// B turns the sign of a non-zero x.
bool Cut(Point3D *const *p, const int *order, const int *partner, int count, CutForm form) {
  // Corners are rewritten in place, so order matters when both ends of a pair are too near: the
  // second is cut against the already moved first.
  for (int n = 0; n < count; n++) {
    const int i = order[n];
    Point3D *c = p[i];
    if (c->z >= 1) continue;
    const Point3D *o = p[partner[i]];
    double f = c->z;
    if (form == CUT_A && c->z == 0) f = 1;
    if (form == CUT_B) f = double(c->z) + 1;
    const i32 oldX = c->x;
    // The factor 0.0004 is 1/2500, so the shift assumes that partners lie 2500 apart in depth,
    // whatever their real distance. With depth -500, x 1000 and partner x 2003, the shift is
    // 0.0004 * -500 * -1003 = 200.6, truncated to 200, giving x 1200.
    c->x = ClampI32(i64(c->x) + TruncD(0.0004 * f * (double(c->x) - o->x)));
    c->y = ClampI32(i64(c->y) + TruncD(0.0004 * f * (double(c->y) - o->y)));
    c->z = 1;
    // An early return leaves the corners cut so far rewritten and the later ones untouched.
    // WallQuad is the caller that acts on this result, by dropping the wall.
    if (form == CUT_B && oldX != 0 && Sign(oldX) != Sign(c->x)) return false;
  }
  return true;
}

// One corner at or beyond the limit is enough to keep the shape; Cut then deals with the others.
bool AllBehind(Point3D *const *p, int count, i32 limit) {
  for (int i = 0; i < count; i++)
    if (p[i]->z >= limit) return false;
  return true;
}

const int kOrder[4] = {0, 1, 2, 3};
// Partners are the two ends of the same depth-running edge: P0 with P1 and P2 with P3. Pairing
// across an edge of constant depth would make the 2500-deep shift meaningless.
const int kPartner[4] = {1, 0, 3, 2};

void Project4(Point3D *const *p, LongPoint2D *s) {
  for (int i = 0; i < 4; i++) Longpt3dto2d(&s[i], p[i]);
}

// Outlines a quad in the two border tables and lets DrawThePoly fill between them. The corners
// passed in are changed by the cut.
void FlatQuad(Point3D *const *p, i16 colour) {
  if (AllBehind(p, 4, 1)) return;
  Cut(p, kOrder, kPartner, 4, CUT_A);
  LongPoint2D s[4];
  Project4(p, s);
  // Rows that no edge touches keep -320 in both tables, which DrawThePoly skips as lying left of
  // the screen.
  for (int r = 0; r < 240; r++) tabBorderA[r] = tabBorderB[r] = -320;
  // Exchanging P1 and P3 walks the same outline the other way round, so the direction test below
  // sorts the edges consistently.
  if (s[0].x > s[1].x) std::swap(s[1], s[3]);
  // Downward edges go to one border call, level and upward ones to the other, so the two sides of
  // a convex quad are entered separately.
  for (int i = 0; i < 4; i++) {
    const LongPoint2D &a = s[i], &b = s[(i + 1) & 3];
    if (a.y < b.y)
      EnterPointBorderB(a.x, a.y, b.x, b.y);
    else
      EnterPointBorderA(a.x, a.y, b.x, b.y);
  }
  const i32 h = Buffer_Hauteur;
  const i32 top = Clamp32(std::min({s[0].y, s[1].y, s[2].y, s[3].y}), 0, h);
  const i32 bottom = Clamp32(std::max({s[0].y, s[1].y, s[2].y, s[3].y}), 0, h);
  DrawThePoly(colour, top, bottom);
}

// The pointers lead to the live slots, not to copies, so a cut through them alters points for
// later primitives.
Point3D *const *PointsQuad() {
  static Point3D *q[4] = {&points[0].p, &points[1].p, &points[2].p, &points[3].p};
  return q;
}

// A textured wall: cut (form B), project, and hand the two vertical edges to
// the mapper: fn(x0, top0, x1, top1, bottom0, bottom1).
template <typename Fn>
void WallQuad(Point3D *const *p, Fn fn) {
  if (AllBehind(p, 4, 1)) return;
  // Walls are the one shape dropped when the cut carries a corner across x = 0.
  if (!Cut(p, kOrder, kPartner, 4, CUT_B)) return;
  LongPoint2D s[4];
  Project4(p, s);
  // The mapper takes one x per side, so P0/P3 and P1/P2 must project to the same column. Callers
  // keep this by giving both corners of a side equal x and depth; otherwise nothing is drawn.
  if (s[0].x != s[3].x || s[1].x != s[2].x) return;
  fn(s[0].x, s[0].y, s[1].x, s[1].y, s[3].y, s[2].y);
}

// Ground strips: corners cut in the order P1, P0, P3, P2, partners P1-P0 and
// P3-P2; fn(farLeftX, farRow, nearLeftX, nearRow, farRightX, nearRightX).
template <typename Fn>
void StripQuad(i32 rowOffset, Fn fn) {
  Point3D *const *p = PointsQuad();
  if (AllBehind(p, 4, 1)) return;
  static const int order[4] = {1, 0, 3, 2};
  Cut(p, order, kPartner, 4, CUT_A);
  LongPoint2D s[4];
  Project4(p, s);
  // Far corners must share a row and near corners must share a row, as the strip mapper receives
  // one row for each end.
  if (s[1].y != s[2].y || s[0].y != s[3].y) return;
  // The limit 0x3FFFFFFF leaves room to add two such rows in 32 bits: their sum is 0x7FFFFFFE.
  fn(s[1].x, Clamp32(i64(s[1].y) + rowOffset, -0x3FFFFFFF, 0x3FFFFFFF), s[0].x,
     Clamp32(i64(s[0].y) + rowOffset, -0x3FFFFFFF, 0x3FFFFFFF), s[2].x, s[3].x);
}

// The accumulators are 16.16 fixed point. The shift rounds down, so a negative offset of half a
// unit becomes -1, not 0.
Point3D Along16(const Point3D &start, i64 accX, i64 accY, i32 z) {
  return {ClampI32(start.x + (accX >> 16)), ClampI32(start.y + (accY >> 16)), z};
}

}  // namespace

// ---- Flat and road quads -------------------------------------------------

void DrawPoly3DAllT(i16 colour) { FlatQuad(PointsQuad(), colour); }

void FlatPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i16 colour) {
  Point3D *p[4] = {p0, p1, p2, p3};
  FlatQuad(p, colour);
}

// Fills rows top up to but not including bottom from border tables that must already be filled.
// The borders may come in either order, since each row sorts its pair.
void DrawThePoly(i16 colour, i32 top, i32 bottom) {
  const i32 bm = ClipBottom();
  if (bottom > bm) bottom = bm;
  if (top < 0) top = 0;
  const i32 w = Buffer_Largeure;
  for (i32 y = top; y < bottom && y < SCAN_ROWS; y++) {
    i32 a = tabBorderA[y], b = tabBorderB[y];
    if (a > b) std::swap(a, b);
    if (b < 0 || a >= w) continue;
    // Clipping moves the start as well as the length: borders -20 and 50 give start 0 and length
    // 50.
    if (a < 0) a = 0;
    if (b > w - 1) b = w - 1;
    ZER(RowPtr(y), b - a, colour, a, y);
  }
}

// Paints nothing directly: it passes the left edge P0-P1 with both colours, then the right edge
// from far to near. The third colour is ignored. The cut changes points, which is why CUT_3
// refills the slots before calling it.
void DrawPoly3DRoad(i16 roadColour, i16 groundColour, i16) {
  Point3D *const *p = PointsQuad();
  if (AllBehind(p, 4, 1)) return;
  Cut(p, kOrder, kPartner, 4, CUT_A2);
  LongPoint2D s[4];
  Project4(p, s);
  EnterPoint1(s[0].x, s[0].y, s[1].x, s[1].y, roadColour, groundColour);
  EnterPoint2(s[2].x, s[2].y, s[3].x, s[3].y);
}

void DrawPoly3DRoadBis(i16 roadColour, i16 groundColour, i16 thirdColour) {
  DrawPoly3DRoad(roadColour, groundColour, thirdColour);
}

// ---- Textured walls -----------------------------------------------------

void DrawPoly3DAllTMapped(i16 page) {
  WallQuad(PointsQuad(), [&](i32 x0, i32 t0, i32 x1, i32 t1, i32 b0, i32 b1) {
    Mapping(x0, t0, x1, t1, b0, b1, page, 0, 0, 0);
  });
}

void DrawPoly3DAllTMappedTransp(i16 page) {
  WallQuad(PointsQuad(), [&](i32 x0, i32 t0, i32 x1, i32 t1, i32 b0, i32 b1) {
    MappingTransp(x0, t0, x1, t1, b0, b1, page);
  });
}

void Draw2MaterialsPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 upperPage,
                           i32 lowerPage) {
  Point3D *p[4] = {p0, p1, p2, p3};
  WallQuad(p, [&](i32 x0, i32 t0, i32 x1, i32 t1, i32 b0, i32 b1) {
    Mapping(x0, t0, x1, t1, b0, b1, upperPage, lowerPage, 1, 0);
  });
}

void DrawPoly3DAllTMappedOffset(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page,
                                i32 firstColumn, i32 count) {
  Point3D *p[4] = {p0, p1, p2, p3};
  WallQuad(p, [&](i32 x0, i32 t0, i32 x1, i32 t1, i32 b0, i32 b1) {
    MappingOffset(x0, t0, x1, t1, b0, b1, page, firstColumn, count);
  });
}

void DrawPoly3DAllTMappedOffsetTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page,
                                      i32 firstColumn, i32 count) {
  Point3D *p[4] = {p0, p1, p2, p3};
  WallQuad(p, [&](i32 x0, i32 t0, i32 x1, i32 t1, i32 b0, i32 b1) {
    MappingOffsetTransp(x0, t0, x1, t1, b0, b1, page, firstColumn, count);
  });
}

namespace {

// The near and far pairs of a sliced wall: top and bottom of each.
struct WallPairs {
  // Held by value, so slicing and cutting never touch the caller's corners.
  Point3D nt, nb, ft, fb;
};

// P0/P3 form one side of the wall and P1/P2 the other; the flag says which side is nearer, as
// slices are counted from there.
WallPairs Pairs(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, bool nearIsP1) {
  if (nearIsP1) return {*p1, *p2, *p0, *p3};
  return {*p0, *p3, *p1, *p2};
}

// Eight steps of 313 make 2504, just over the 2500 depth that Cut assumes. From depth 100, slice 7
// starts at 100 + 7 * 313 = 2291; the far corner's own depth is not consulted.
i32 SliceZ(i32 nearZ, int i) { return ClampI32(i64(nearZ) + 313 * i); }

// Slice i of eight by integer eighths: corner = start + i * eighth.
Point3D ByEighths(const Point3D &a, const Point3D &b, int i) {
  // The eighth is rounded down before it is multiplied, so the error grows with i. An edge of 100
  // gives 12 per slice, and slice 7 starts at 84.
  const i64 ex = (i64(b.x) - a.x) >> 3, ey = (i64(b.y) - a.y) >> 3;
  return {ClampI32(a.x + i * ex), ClampI32(a.y + i * ey), SliceZ(a.z, i)};
}

Point3D ByFloatEighths(const Point3D &a, const Point3D &b, int i) {
  // Keeps the fraction until after the multiplication: an edge of 100 puts slice 7 at 87.5,
  // truncated to 87.
  const double ex = (double(b.x) - a.x) * 0.125, ey = (double(b.y) - a.y) * 0.125;
  return {ClampI32(a.x + i64(TruncD(i * ex))), ClampI32(a.y + i64(TruncD(i * ey))), SliceZ(a.z, i)};
}

// Draws the eight slices, slice i with draw(farBottom, nearBottom, nearTop,
// farTop, i); corner(a, b, i) gives the point i eighths from a toward b.
template <typename Corner, typename Draw>
void Slices(const WallPairs &w, Corner corner, Draw draw) {
  for (int i = 0; i < 8; i++) {
    Point3D nt = corner(w.nt, w.ft, i), nb = corner(w.nb, w.fb, i);
    // The last slice ends on the exact far corner, which absorbs the rounding of the steps. Other
    // slices end where the next one starts, since both use the same corner(a, b, i + 1).
    Point3D ft = i < 7 ? corner(w.nt, w.ft, i + 1) : w.ft;
    Point3D fb = i < 7 ? corner(w.nb, w.fb, i + 1) : w.fb;
    // The corners arrive as P0 to P3 with the far side as P0/P3 and the near side as P1/P2,
    // matching the vertical sides WallQuad checks and the partners Cut uses.
    draw(&fb, &nb, &nt, &ft, i);
  }
}

}  // namespace

void DrawPoly3DAllTMappedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page) {
  // Either end may be the nearer one here, while the transparent version always takes P0/P3 as
  // near.
  const WallPairs w = Pairs(p0, p1, p2, p3, p1->z < p0->z);
  // A distant wall is drawn in one piece from the quad slots, so points must hold the same corners
  // as the arguments for both branches to show the same wall.
  if (w.nt.z > 5000) {
    DrawPoly3DAllTMapped(i16(page));
    return;
  }
  // 16.16 eighths of each edge, summed once per slice.
  const i64 ext = ((i64(w.ft.x) - w.nt.x) * 65536) >> 3, eyt = ((i64(w.ft.y) - w.nt.y) * 65536) >> 3;
  const i64 exb = ((i64(w.fb.x) - w.nb.x) * 65536) >> 3, eyb = ((i64(w.fb.y) - w.nb.y) * 65536) >> 3;
  i64 axt = 0, ayt = 0, axb = 0, ayb = 0;
  for (int i = 0; i < 8; i++) {
    Point3D nt = Along16(w.nt, axt, ayt, SliceZ(w.nt.z, i));
    Point3D nb = Along16(w.nb, axb, ayb, SliceZ(w.nb.z, i));
    // Advancing between the near and far corners makes this slice's far edge use the very sums of
    // the next slice's near edge, so neighbours meet without a gap.
    axt += ext;
    ayt += eyt;
    axb += exb;
    ayb += eyb;
    Point3D ft = i < 7 ? Along16(w.nt, axt, ayt, SliceZ(w.nt.z, i + 1)) : w.ft;
    Point3D fb = i < 7 ? Along16(w.nb, axb, ayb, SliceZ(w.nb.z, i + 1)) : w.fb;
    // Texture columns run backwards with distance: slice 0 starts at column 55 and slice 6 at
    // column 7.
    DrawPoly3DAllTMappedOffset(&fb, &nb, &nt, &ft, page, (7 - i) * 8 - 1, 8);
  }
}

void DrawPoly3DAllTMappedSubdvTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page) {
  if (p0->z > 5000) {
    DrawPoly3DAllTMappedTransp(i16(page));
    return;
  }
  Slices(Pairs(p0, p1, p2, p3, false), ByEighths,
         [&](Point3D *fb, Point3D *nb, Point3D *nt, Point3D *ft, int i) {
           DrawPoly3DAllTMappedOffsetTransp(fb, nb, nt, ft, page, (7 - i) * 8 - 1, 8);
         });
}

// Each slice shows its own page, so pages must hold eight entries, the nearest slice first.
void DrawPoly3DAllTMappedRepeated(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                  const i32 *pages) {
  Slices(Pairs(p0, p1, p2, p3, p1->z <= p0->z), ByFloatEighths,
         [&](Point3D *fb, Point3D *nb, Point3D *nt, Point3D *ft, int i) {
           DrawPoly3DAllTMappedOffset(fb, nb, nt, ft, pages[i], 0, 62);
         });
}

void DrawPoly3DAllTMappedRepeatedTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                        const i32 *pages) {
  Slices(Pairs(p0, p1, p2, p3, false), ByEighths,
         [&](Point3D *fb, Point3D *nb, Point3D *nt, Point3D *ft, int i) {
           DrawPoly3DAllTMappedOffsetTransp(fb, nb, nt, ft, pages[i], 0, 62);
         });
}

// ---- Ground strips ------------------------------------------------------

void DrawPoly3DAllTMappedHrztl(i32 rows, i32 firstRow, i32 rowOffset) {
  StripQuad(rowOffset, [&](i32 fl, i32 fr, i32 nl, i32 nr, i32 frx, i32 nrx) {
    MappingHrztl(fl, fr, nl, nr, frx, nrx, rows, firstRow);
  });
}

void DrawPoly3DAllTMappedHrztlPat(i32 rows, i32 firstRow, i32 rowOffset, i32 side) {
  StripQuad(rowOffset, [&](i32 fl, i32 fr, i32 nl, i32 nr, i32 frx, i32 nrx) {
    MappingHrztlPat(fl, fr, nl, nr, frx, nrx, rows, firstRow, side);
  });
}

// ---- Finish line --------------------------------------------------------

static Point3D Mid(const Point3D &a, const Point3D &b) {
  return {ClampI32(b.x + (i64(a.x) - b.x) / 2), ClampI32(b.y + (i64(a.y) - b.y) / 2),
          ClampI32(b.z + (i64(a.z) - b.z) / 2)};
}

// Splits the quad into quarters until level 3. Started at level 0 this makes 64 cells, of which
// the 32 with an even i + j are filled; the others leave the picture as it was. Called at level 3
// or above, it passes the caller's own corners to be cut.
void DrawFinish(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 level, i32 i, i32 j) {
  if (level >= 3) {
    if (((i + j) & 1) == 0) FlatPolygon(p0, p1, p2, p3, 24);
    return;
  }
  Point3D m01 = Mid(*p0, *p1), m12 = Mid(*p1, *p2), m23 = Mid(*p2, *p3), m30 = Mid(*p3, *p0);
  Point3D c = Mid(m01, m23);
  // Each quarter gets its own copies: the cut rewrites the corners it moves.
  Point3D q[4];
  q[0] = *p0; q[1] = m01; q[2] = c; q[3] = m30;
  DrawFinish(&q[0], &q[1], &q[2], &q[3], level + 1, i, j);
  q[0] = m30; q[1] = c; q[2] = m23; q[3] = *p3;
  DrawFinish(&q[0], &q[1], &q[2], &q[3], level + 1, i + 1, j);
  q[0] = m01; q[1] = *p1; q[2] = m12; q[3] = c;
  DrawFinish(&q[0], &q[1], &q[2], &q[3], level + 1, i, j + 1);
  q[0] = c; q[1] = m12; q[2] = *p2; q[3] = m23;
  DrawFinish(&q[0], &q[1], &q[2], &q[3], level + 1, i + 1, j + 1);
}

// ---- Lines and ribbons --------------------------------------------------

void DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, u32 pattern, i32 width1, i32 width2) {
  const i32 w = Buffer_Largeure, bm = ClipBottom();
  // Rejecting level lines also protects the divisions by dy below.
  if (y1 == y2 || (y1 >= bm && y2 >= bm) || (x1 >= w && x2 >= w)) return;
  if (i64(x1) + width1 < 0 && i64(x2) + width2 < 0) return;
  // The widths belong to the ends, so they are swapped along with the coordinates.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(width1, width2);
  }
  const i64 dy = i64(y2) - y1;
  const i64 dx = ((i64(x2) - x1) * 65536) / dy, dw = ((i64(width2) - width1) * 65536) / dy;
  const i64 first = std::max<i64>(y1, 0), last = std::min<i64>(y2, bm);
  // Starts directly at the first visible row. From (10, -10) to (110, 40) the slope is 2 per row,
  // so row 0 begins at x = 10 + 10 * 2 = 30.
  i64 x = i64(x1) * 65536 + (first - y1) * dx, wd = i64(width1) * 65536 + (first - y1) * dw;
  for (i64 y = first; y <= last; y++, x += dx, wd += dw)
    Transfert(RowPtr(i32(y)), ClampI32(wd >> 16), pattern, ClampI32(x >> 16), i32(y));
}

// Draws the edge P2-P3 and rewrites those two slots if they are cut. Both ends nearer than 100
// drop the line; one such end is allowed.
void DrawLine3D(i16 colour, i32 width) {
  Point3D *p[4] = {&points[0].p, &points[1].p, &points[2].p, &points[3].p};
  if (p[2]->z < 100 && p[3]->z < 100) return;
  Cut(p, kOrder + 2, kPartner, 2, CUT_A2);
  LongPoint2D s2, s3;
  Longpt3dto2d(&s2, p[2]);
  Longpt3dto2d(&s3, p[3]);
  const i32 size = ClampI32(i64(width) * 100);
  // Sizes are taken after the cut, so both depths are at least 1 here.
  DrawLine(s2.x, s2.y, s3.x, s3.y, PatternOf(colour), SizeIn3D(size, p[2]->z), SizeIn3D(size, p[3]->z));
}

// Takes its input from sectionA and sectionB, which DrawLine3DPLargeure must set before each call
// because the cut rewrites them.
void DDrawLine3DPLargeure(i16 colour) {
  Point3D *p[2] = {&sectionA, &sectionB};
  if (sectionA.z < 1 && sectionB.z < 1) return;
  static const int order[2] = {0, 1}, partner[2] = {1, 0};
  Cut(p, order, partner, 2, CUT_A2);
  LongPoint2D a, b;
  Longpt3dto2d(&a, &sectionA);
  Longpt3dto2d(&b, &sectionB);
  DrawLine(a.x, a.y, b.x, b.y, PatternOf(colour), SizeIn3D(500, sectionA.z), SizeIn3D(500, sectionB.z));
}

void DrawLine3DPLargeure(i16 colour) {
  // Copies keep the four sections independent of cuts. Depth advances by 625 per section, 2500 in
  // all, counted from P1; the depth of P2 is not read.
  const Point3D p1 = points[1].p, p2 = points[2].p;
  const i64 dx = (i64(p2.x) - p1.x) / 4, dy = (i64(p2.y) - p1.y) / 4;
  for (int k = 0; k < 4; k++) {
    sectionA = {ClampI32(p1.x + k * dx + 1), ClampI32(p1.y + k * dy + 1), ClampI32(i64(p1.z) + 625 * k)};
    sectionB = {ClampI32(p1.x + (k + 1) * dx + 1), ClampI32(p1.y + (k + 1) * dy + 1),
                ClampI32(i64(p1.z) + 625 * (k + 1))};
    DDrawLine3DPLargeure(colour);
  }
}

// Draws a slanted band, each row shifted one pixel in direction dir from the one above. Both end
// rows are included, so size 4 gives five rows of width 4 when nothing is clipped.
static void Band(i32 x, i32 y, i16 colour, i32 size, i32 dir) {
  const i64 s = size < 1 ? 1 : size;
  const i64 bm = ClipBottom();
  if (y >= bm || x + s < 0 || x - s >= Buffer_Largeure) return;
  // Starting at -y skips the rows above the screen while keeping the slant, because x is computed
  // from i.
  const i64 first = std::max<i64>(0, -i64(y)), last = std::min<i64>(s, bm - y);
  for (i64 i = first; i <= last; i++)
    IndirectTransfert(RowPtr(i32(y + i)), i32(s), i16(colour & 255), ClampI32(x + dir * i), i32(y + i));
}

void DrawLine45(i32 x, i32 y, i16 colour, i32 size) { Band(x, y, colour, size, 1); }
void DrawLine45N(i32 x, i32 y, i16 colour, i32 size) { Band(x, y, colour, size, -1); }

static void Band3D(i16 colour, i32 size, i32 dir) {
  Point3D *p = &points[0].p;
  if (p->z < 100) return;
  Point2D s;
  pt3dto2d(&s, p);
  Band(s.x, s.y, colour, SizeIn3D(size, p->z), dir);
}

void DrawLine3D45(i16 colour, i32 size) { Band3D(colour, size, 1); }
void DrawLine3D45N(i16 colour, i32 size) { Band3D(colour, size, -1); }

// Traces one edge into xs and only widens the caller's row range. An edge that is wholly outside
// returns without touching the range, so a range preset to empty stays empty.
void PreDrawLinePL(i32 x1, i32 y1, i32 x2, i32 y2, i32 *lastRow, i32 *firstRow, i16 *xs) {
  const i64 w = Buffer_Largeure;
  const i64 bm = std::min<i64>(ClipBottom(), 240);
  if ((y1 < 0 && y2 < 0) || (y1 >= bm && y2 >= bm)) return;
  i64 ax = x1, ay = y1, bx = x2, by = y2;
  if (ay > by) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  // Cut to rows 0..bm-1, then to columns 0..w-1, by integer proportion.
  if (ay < 0) {
    // The division is sound because this end is above row 0 and the other, after the test above,
    // is not.
    ax += (bx - ax) * (0 - ay) / (by - ay);
    ay = 0;
  }
  if (by > bm - 1) {
    bx = ax + (bx - ax) * (bm - 1 - ay) / (by - ay);
    by = bm - 1;
  }
  if ((ax < 0 && bx < 0) || (ax > w - 1 && bx > w - 1)) return;
  for (int end = 0; end < 2; end++) {
    // References let one body cut either end. The second pass already sees the first end as cut,
    // which still lies on the same line.
    i64 &x = end ? bx : ax, &y = end ? by : ay;
    const i64 ox = end ? ax : bx, oy = end ? ay : by;
    const i64 edge = x < 0 ? 0 : x > w - 1 ? w - 1 : x;
    if (edge != x && ox != x) {
      // The row must be corrected before x is overwritten, since the proportion uses the old x.
      y += (oy - y) * (edge - x) / (ox - x);
      x = edge;
    }
  }
  if (ay > by) return;
  // The added 32768 is half a pixel, so x is sampled at pixel centres.
  i64 x = ax * 65536 + 32768;
  // Both ends count as covered pixels, hence the + 1 terms. Columns 0 to 9 over rows 0 to 4 give a
  // step of 10 / 5 = 2 and the values 0, 2, 4, 6, 8.
  const i64 step = ((bx - ax + 1) * 65536) / (by - ay + 1);
  i64 last = -1;
  for (i64 y = ay; y <= by && y < bm; y++, x += step) {
    xs[y] = i16(Clamp32(x >> 16, -32768, 32767));
    last = y;
  }
  if (last < 0) return;
  if (ay < *firstRow) *firstRow = i32(ay);
  if (last > *lastRow) *lastRow = i32(last);
}

// Fills a ribbon between a line and its copy shifted sideways by dx1 at the first end and dx2 at
// the second.
void DrawLinePL(i32 x1, i32 y1, i32 x2, i32 y2, u32 pattern, i32 dx1, i32 dx2) {
  // A last row of -1 and a first row of 256 mean empty, so an edge that was never traced makes the
  // fill loop run zero times.
  maxLine = -1;
  minLine = 256;
  i32 lastB = -1, firstB = 256;
  PreDrawLinePL(x1, y1, x2, y2, &maxLine, &minLine, lineTableA);
  PreDrawLinePL(ClampI32(i64(x1) + dx1), y1, ClampI32(i64(x2) + dx2), y2, &lastB, &firstB, lineTableB);
  // Only rows that both edges reached have both ends.
  const i32 first = std::max(minLine, firstB), last = std::min(maxLine, lastB);
  for (i32 y = std::max(first, 0); y <= last && y < 240; y++) {
    const i32 a = lineTableA[y], b = lineTableB[y];
    const i32 len = b - a + 1;
    // Rows where the second edge lies more than one pixel left of the first are skipped.
    if (len >= 0) Transfert(RowPtr(y), len, pattern, a, y);
  }
}

// ---- Trees, tyres and blocks --------------------------------------------

static void Tree3D(Point3D *p, i16 colour, i32 size, i32 page, void (*flat)(i32, i32, i16, i32)) {
  if (p->z < 100) return;
  LongPoint2D s;
  Longpt3dto2d(&s, p);
  const i32 h = SizeIn3DV(size, p->z);
  // The setting chooses between a textured tree, 80% as wide as it is high, and the flat shape
  // drawn by the given function.
  if (simplifie >= 2)
    TransparentSquareMapping(s.x, s.y, ClampI32(s.x + i64(h) * 80 / 100), ClampI32(i64(s.y) + h), page);
  else
    flat(s.x, s.y, colour, h);
}

void DrawArbre3D(Point3D *p, i16 colour, i32 size) { Tree3D(p, colour, size, 9, DrawArbre); }
void DrawArbre3D2(Point3D *p, i16 colour, i32 size) { Tree3D(p, colour, size, 18, DrawArbre2); }
void DrawArbre3D3(Point3D *p, i16 colour, i32 size) { Tree3D(p, colour, size, 19, DrawArbre3); }

// Uses the full height as a generous half-width, so it may keep a tree that is just off screen.
// Trees above the top are not rejected here; the drawing loops skip ahead instead.
static bool TreeRejected(i64 x, i64 y, i64 h) {
  return y >= ClipBottom() || x + h < 0 || x - h >= Buffer_Largeure;
}

static void TreeRow(i64 y, i64 x, i64 width, i16 colour) {
  IndirectTransfert(RowPtr(ClampI32(y)), ClampI32(width), colour, ClampI32(x), ClampI32(y));
}

// Draws a triangle with its tip at (x, y), in steps of three equal rows. Height 12 gives four
// steps of widths 3, 5, 7 and 9, each centred on x.
void DrawArbre(i32 x, i32 y, i16 colour, i32 height) {
  const i64 h = height < 1 ? 1 : height;
  if (TreeRejected(x, y, h)) return;
  const i64 steps = std::max<i64>(1, h / 3), bm = ClipBottom();
  // Skips most steps above the screen, keeping one in reserve for the rounding: y = -10 starts at
  // step 2, whose first row is -4.
  const i64 k0 = y < 0 ? std::max<i64>(0, (-i64(y)) / 3 - 1) : 0;
  for (i64 k = k0; k < steps; k++) {
    const i64 row = i64(y) + 3 * k;
    for (int r = 0; r < 3; r++) TreeRow(row + r, x - 1 - k, 3 + 2 * k, colour);
    if (row + 2 >= bm) break;
  }
}

// Widens to the middle and narrows again, three rows per step. Height 4 gives six steps of widths
// 3, 5, 7, 5, 3, 1, so the shape spans 18 rows; height sets the number of steps, not of rows.
void DrawArbre2(i32 x, i32 y, i16 colour, i32 height) {
  const i64 h = height < 1 ? 1 : height;
  if (TreeRejected(x, y, h)) return;
  const i64 half = h >> 1, bm = ClipBottom();
  const i64 k0 = y < 0 ? std::max<i64>(0, (-i64(y)) / 3 - 1) : 0;
  for (i64 k = k0; k < 2 * half + 2; k++) {
    const i64 row = i64(y) + 3 * k;
    i64 width, start;
    if (k <= half) {
      width = 3 + 2 * k;
      start = x - 1 - k;
    } else {
      const i64 j = k - half;
      width = 3 + 2 * half - 2 * j;
      start = x - 1 - half + j;
    }
    for (int r = 0; r < 3; r++) TreeRow(row + r, start, width, colour);
    if (row + 2 >= bm) break;
  }
}

// A diamond with one row per step. Height 4 gives the widths 1, 3, 5, 7, 5, 3, all centred on x.
void DrawArbre3(i32 x, i32 y, i16 colour, i32 height) {
  const i64 h = height < 0 ? 1 : height;
  if (TreeRejected(x, y, h < 1 ? 1 : h)) return;
  const i64 half = h / 2, bm = ClipBottom();
  const i64 k0 = y < 0 ? -i64(y) : 0;
  for (i64 k = k0; k < 2 * half + 2; k++) {
    const i64 row = i64(y) + k;
    i64 width, start;
    if (k <= half) {
      width = 1 + 2 * k;
      start = x - k;
    } else {
      const i64 j = k - half - 1;
      width = 2 * half + 3 - 2 * j;
      start = x - half - 1 + j;
    }
    TreeRow(row, start, width, colour);
    if (row >= bm) break;
  }
}

void DrawPneu3D(Point3D *p, i32 size, i32 variant) {
  if (p->z < 1) return;
  LongPoint2D s;
  Longpt3dto2d(&s, p);
  const i32 h = SizeIn3DV(size, p->z);
  TransparentSquareMapping(s.x, s.y, ClampI32(s.x + i64(h) * 150 / 100), ClampI32(i64(s.y) + h),
                           27 + variant);
}

// Places sixteen tyres from the nearer point onward; equal depths take a as the nearer. Depth
// grows by 156 per tyre, so the farther point sets the x and y direction but not the depths.
void DrawSome3DTyres(Point3D *a, Point3D *b) {
  const Point3D *n = a->z <= b->z ? a : b;
  const Point3D *f = n == a ? b : a;
  const double dx = (double(f->x) - n->x) / 15, dy = (double(f->y) - n->y) / 15;
  // Runs from far to near so that nearer tyres cover those behind them. Tyre 0 already sits one
  // step beyond the near point, and k % 2 alternates the two variants.
  for (int k = 15; k >= 0; k--) {
    Point3D t = {ClampI32(n->x + i64(TruncD((k + 1) * dx))), ClampI32(n->y + i64(TruncD((k + 1) * dy))),
                 ClampI32(i64(n->z) + 156 * k + 156)};
    DrawPneu3D(&t, 498, k % 2);
  }
}

void DrawBloc3D(Point3D *p, i16 colour, i32 width, i32 height) {
  if (p->z < 0) return;
  Point2D s;
  pt3dto2d(&s, p);
  const i32 w = std::abs(SizeIn3D(width, p->z)), h = std::abs(SizeIn3D(height, p->z));
  DrawBloc(s.x, s.y, colour, w, h);
}

static void Bloc3DMapped(Point3D *p, i32 page, i32 width, i32 height, bool transp) {
  // Mapped blocks are dropped closer than depth 10, while the flat DrawBloc3D accepts anything
  // from 0 on.
  if (p->z < 10) return;
  Point2D s;
  pt3dto2d(&s, p);
  const i32 x1 = ClampI32(i64(s.x) + SizeIn3D(width, p->z)), y1 = ClampI32(i64(s.y) + SizeIn3D(height, p->z));
  if (transp)
    TransparentSquareMapping(s.x, s.y, x1, y1, page);
  else
    SquareMapping(s.x, s.y, x1, y1, page);
}

void DrawBloc3DMapped(Point3D *p, i32 page, i32 width, i32 height) {
  Bloc3DMapped(p, page, width, height, false);
}

void DrawBloc3DMappedTransp(Point3D *p, i32 page, i32 width, i32 height) {
  Bloc3DMapped(p, page, width, height, true);
}

// Sizes below 1 count as 1, and both end columns and rows are filled: width 5 at x = 10 covers
// columns 10 to 15, six in all.
void DrawBloc(i32 x, i32 y, i16 colour, i32 width, i32 height) {
  const i64 w1 = std::max(width, 1), h1 = std::max(height, 1);
  const i64 wb = Buffer_Largeure, bm = ClipBottom();
  if (x + w1 < 0 || y + h1 < 0 || x >= wb || y >= bm) return;
  const i64 c0 = std::max<i64>(x, 0), c1 = std::min<i64>(x + w1, wb - 1);
  const i64 r0 = std::max<i64>(y, 0), r1 = std::min<i64>(y + h1, bm - 1);
  for (i64 r = r0; r <= r1; r++)
    ZER(RowPtr(i32(r)), i32(c1 - c0 + 1), colour, i32(c0), i32(r));
}
