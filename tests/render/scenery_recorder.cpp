// The recording primitive layer and the globals of the frame and the race
// game that the scenery passes read.
#include "frame_ring.h"
#include "scenery_recorder.h"
#include "bufmode.h"
#include "frame.h"
#include "mappers.h"
#include "poly3d.h"
#include "race_link.h"
#include "race_setup.h"
#include "scanline.h"

namespace srec {

// Answers the drawing calls of the scenery code by writing them down: each primitive turns its
// arguments into a text, numbers and corners and hands them to Add, which appends to one list that
// Texts joins for comparing. Some primitives get their corners as arguments, others read the
// global points, which must be filled before the call. Nothing here empties the list, so records
// pile up in call order until its user clears it.
std::vector<Call> calls;

// Sizes and corners are left out, so calls that differ just there read the same; an empty list
// gives an empty string.
std::string Texts() {
  std::string out;
  for (const Call &c : calls) {
    if (!out.empty()) out += "; ";
    out += c.text;
  }
  return out;
}

static void Add(const std::string &text, std::vector<i32> args, std::vector<Point3D> corners) {
  calls.push_back({text, std::move(args), std::move(corners)});
}

// Copies the corners at the moment of the call, so a record keeps its values when points is
// refilled for the next primitive.
static std::vector<Point3D> Slots() { return {points[0].p, points[1].p, points[2].p, points[3].p}; }

// Reads eight entries whatever the caller uses, so the array must hold that many.
static std::string Pages(const i32 *pages) {
  std::string s;
  for (int i = 0; i < 8; i++) s += (i ? "," : "") + std::to_string(pages[i]);
  return s;
}

}  // namespace srec

using srec::Add;
using srec::Slots;

// Frame, scanline and buffer-mode state.
QuadPoint points[4];
RoadPoint roadPoints[2];
i16 k = 0, Indx = 0, PrvIndx = 0;
i32 VarCycles = 0;
// The contents stay zero; what counts is the address, from which DrawPoly3DAllTTexturedSubdv works
// out the group.
const TexUV textureOffsets[14][4] = {};
i16 BottomMax = 240;
i16 TabRgn[TABRGN_SLOTS];
i32 FLATMODE = 0;
i32 LOWFLAT = 0;

// Race game state.
i16 simplifie = 3;
i32 Playing_Mode = 2;
i16 FirstTmExt = 0;
i32 TraceIndx = 0;
// Null until a test points it at a table, which must happen before any code indexes it.
i16 (*TraceRandMap)[10] = nullptr;

void pt3dto2d(Point2D *out, Point3D *in) {
  // Zeros are replaced in the caller's own point, which therefore holds 1 afterwards. Depth has no
  // effect on the result, and division drops the fraction: 250 becomes 2 and -250 becomes -2.
  if (in->z == 0) in->z = 1;
  if (in->y == 0) in->y = 1;
  if (in->x == 0) in->x = 1;
  out->x = i16(in->x / 100);
  out->y = i16(in->y / 100);
}

// The projection's size, halved in the enlarged buffer modes (4 and up) as
// the real one is; the tests pin its values (scanline_test checks the same
// numbers on the real one).
i32 GraphBufMode = 0;
i32 SizeIn3D(i32 size, i32 z) {
  // The product is 64-bit so large sizes do not overflow. Size 1000 at depth 1000 gives 128000 /
  // 1564 = 81, or 40 when halved. Depth 0 counts as 1, and the divisor is not zero for negative
  // depths either: -42 gives 1 and -43 gives -1.
  const i64 r = (i64(size) * 128) / (((3 * i64(z == 0 ? 1 : z)) >> 1) + 64);
  return i32(GraphBufMode >= 4 ? r >> 1 : r);
}

void DrawPoly3DAllT(i16 colour) { Add("Poly " + std::to_string(colour), {}, Slots()); }
void FlatPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i16 colour) {
  Add("FlatPoly " + std::to_string(colour), {}, {*p0, *p1, *p2, *p3});
}
void Draw2MaterialsPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 upperPage,
                           i32 lowerPage) {
  Add("Mat2 " + std::to_string(upperPage) + "/" + std::to_string(lowerPage), {}, {*p0, *p1, *p2, *p3});
}
// The unnamed third argument is not recorded, so a test cannot see it.
void DrawPoly3DRoad(i16 roadColour, i16 groundColour, i16) {
  Add("Road " + std::to_string(roadColour) + "/" + std::to_string(groundColour), {}, Slots());
}
void DrawPoly3DAllTMappedTransp(i16 page) { Add("Transp " + std::to_string(page), {}, Slots()); }
void DrawPoly3DAllTMappedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page) {
  Add("Subdv " + std::to_string(page), {}, {*p0, *p1, *p2, *p3});
}
void DrawPoly3DAllTMappedSubdvTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page) {
  Add("SubdvTransp " + std::to_string(page), {}, {*p0, *p1, *p2, *p3});
}
void DrawPoly3DAllTMappedRepeated(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                  const i32 *pages) {
  Add("Repeated " + srec::Pages(pages), {}, {*p0, *p1, *p2, *p3});
}
void DrawPoly3DAllTMappedRepeatedTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                        const i32 *pages) {
  Add("RepTransp " + srec::Pages(pages), {}, {*p0, *p1, *p2, *p3});
}
void DrawPoly3DAllTTexturedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, const TexUV *t,
                                 i32 block) {
  // The pointer must lie inside textureOffsets, four entries to a group: the start of row 5 is 20
  // entries in, which gives g5.
  const long group = long(t - &textureOffsets[0][0]) / 4;
  Add("Textured g" + std::to_string(group) + " v" + std::to_string(block), {}, {*p0, *p1, *p2, *p3});
}
void DrawLine3D(i16 colour, i32 width) {
  // The ends are slots 2 and 3 here, but slots 1 and 2 for the ribbon below.
  Add("Line " + std::to_string(colour), {width}, {points[2].p, points[3].p});
}
void DrawLine3DPLargeure(i16 colour) {
  Add("Ribbon " + std::to_string(colour), {}, {points[1].p, points[2].p});
}
void DrawLine3D45(i16 colour, i32 size) { Add("Band45 " + std::to_string(colour), {size}, {points[0].p}); }
void DrawLine3D45N(i16 colour, i32 size) { Add("Band45N " + std::to_string(colour), {size}, {points[0].p}); }
void DrawArbre3D(Point3D *p, i16 colour, i32 size) { Add("Tree1 " + std::to_string(colour), {size}, {*p}); }
void DrawArbre3D2(Point3D *p, i16 colour, i32 size) { Add("Tree2 " + std::to_string(colour), {size}, {*p}); }
void DrawArbre3D3(Point3D *p, i16 colour, i32 size) { Add("Tree3 " + std::to_string(colour), {size}, {*p}); }
void DrawSome3DTyres(Point3D *a, Point3D *b) { Add("Tyres", {}, {*a, *b}); }
void DrawBloc3D(Point3D *p, i16 colour, i32 width, i32 height) {
  Add("Bloc " + std::to_string(colour), {width, height}, {*p});
}
void DrawBloc3DMappedTransp(Point3D *p, i32 page, i32 width, i32 height) {
  Add("Sprite " + std::to_string(page), {width, height}, {*p});
}
void DrawBloc(i32 x, i32 y, i16 colour, i32 width, i32 height) {
  Add("DrawBloc " + std::to_string(colour), {x, y, width, height}, {});
}
void SquareMapping(i32 x0, i32 y0, i32 x1, i32 y1, i32 page) {
  Add("Square " + std::to_string(page), {x0, y0, x1, y1}, {});
}
