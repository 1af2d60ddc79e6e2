// Polygons and 3-D primitives: flat, road, textured wall and ground-strip
// quads, the finish line, lines and ribbons, trees, tyres and blocks. Each cuts
// its geometry at the near plane (rewriting the corners it moves in the
// caller's records), projects it and draws through the row tables, span fills
// and texture mappers.
#pragma once
#include "kx_types.h"
#include "render_types.h"

// The quad slots P0..P3 read by the primitives that take no corners.
extern QuadPoint points[4];

void DrawPoly3DAllT(i16 colour);
void FlatPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i16 colour);
void DrawThePoly(i16 colour, i32 top, i32 bottom);
void DrawPoly3DRoad(i16 roadColour, i16 groundColour, i16 thirdColour);
void DrawPoly3DRoadBis(i16 roadColour, i16 groundColour, i16 thirdColour);

void DrawPoly3DAllTMapped(i16 page);
void DrawPoly3DAllTMappedTransp(i16 page);
void Draw2MaterialsPolygon(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 upperPage,
                           i32 lowerPage);
void DrawPoly3DAllTMappedOffset(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page,
                                i32 firstColumn, i32 count);
void DrawPoly3DAllTMappedOffsetTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page,
                                      i32 firstColumn, i32 count);
void DrawPoly3DAllTMappedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page);
void DrawPoly3DAllTMappedSubdvTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 page);
void DrawPoly3DAllTMappedRepeated(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                  const i32 *pages);
void DrawPoly3DAllTMappedRepeatedTransp(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                        const i32 *pages);
void DrawPoly3DAllTMappedHrztl(i32 rows, i32 firstRow, i32 rowOffset);
void DrawPoly3DAllTMappedHrztlPat(i32 rows, i32 firstRow, i32 rowOffset, i32 side);
void DrawFinish(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, i32 level, i32 i, i32 j);

void DrawLine3D(i16 colour, i32 width);
void DrawLine3DPLargeure(i16 colour);
void DDrawLine3DPLargeure(i16 colour);
void DrawLine3D45(i16 colour, i32 size);
void DrawLine3D45N(i16 colour, i32 size);
void DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, u32 pattern, i32 width1, i32 width2);
void DrawLine45(i32 x, i32 y, i16 colour, i32 size);
void DrawLine45N(i32 x, i32 y, i16 colour, i32 size);
void DrawLinePL(i32 x1, i32 y1, i32 x2, i32 y2, u32 pattern, i32 dx1, i32 dx2);
void PreDrawLinePL(i32 x1, i32 y1, i32 x2, i32 y2, i32 *lastRow, i32 *firstRow, i16 *xs);

void DrawArbre3D(Point3D *p, i16 colour, i32 size);
void DrawArbre3D2(Point3D *p, i16 colour, i32 size);
void DrawArbre3D3(Point3D *p, i16 colour, i32 size);
void DrawArbre(i32 x, i32 y, i16 colour, i32 height);
void DrawArbre2(i32 x, i32 y, i16 colour, i32 height);
void DrawArbre3(i32 x, i32 y, i16 colour, i32 height);
void DrawPneu3D(Point3D *p, i32 size, i32 variant);
void DrawSome3DTyres(Point3D *a, Point3D *b);
void DrawBloc3D(Point3D *p, i16 colour, i32 width, i32 height);
void DrawBloc3DMapped(Point3D *p, i32 page, i32 width, i32 height);
void DrawBloc3DMappedTransp(Point3D *p, i32 page, i32 width, i32 height);
void DrawBloc(i32 x, i32 y, i16 colour, i32 width, i32 height);
