// Texture mappers: wall columns, scaled sprites, ground strips and verges,
// the textured polygons, and the general mapper from the material bitmap.
//
// Texture sources (bound by the race set-up from its bitmap slots):
//   pages   OffscreenBits6: 64 x 64-byte pages one after another; walls read
//           texel (u, v) at u * 64 + v, sprites at v * 64 + u
//   strip   OffscreenBits9: rows of 400 bytes, row r at MUL400[r]
//   low     LowTextureBits: rows of 256 bytes, four blocks of 64 rows
//   sky     SkyBits: the 1536-wide panorama (read by the frame)
//   material MaterialBits: rows of 256 bytes, read by MapPolygone
// Every mapper keeps its texel indexes inside the source it was given and
// draws nothing from a source that is not bound.
#pragma once
#include "kx_types.h"
#include "bitmap_slots.h"  // OffscreenBits6, OffscreenBits9, the game's slots
#include "render_types.h"

const i32 TEXTURE_PAGE_BYTES = 4096;
const i32 STRIP_WIDTH = 400;
const i32 LOW_STRIP_WIDTH = 256;
const i32 SKY_WIDTH = 1536;
const int MUL400_ROWS = 2000;
const int TEXT_ROWS = 240;

extern i32 TexturePageCount;
extern i32 TextureStripRows;
extern u8 *LowTextureBits;
extern i32 LowTextureRows;
extern u8 *SkyBits;
extern i32 SkyHeight;
extern i32 SkyStride;
extern u8 *MaterialBits;
extern i32 MaterialRows;

extern i32 MUL400[MUL400_ROWS];
extern i16 CurText, CurText2;
extern TexUV tabBorderAText[TEXT_ROWS];
extern TexUV tabBorderBText[TEXT_ROWS];

void InitMULTIPLICATIONTables();

void Column(i32 u, i32 x, i32 top, i32 bottom);
void TranspColumn(i32 u, i32 x, i32 top, i32 bottom);
void DoubleColumn(i32 u, i32 x, i32 top, i32 bottom);
void Mapping(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
             i32 lowerPage, i32 twoPages, i32 mirror);
void MappingTransp(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page);
void MappingOffset(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
                   i32 firstColumn, i32 count);
void MappingOffsetTransp(i32 x0, i32 top0, i32 x1, i32 top1, i32 bottom0, i32 bottom1, i32 page,
                         i32 firstColumn, i32 count);

// page + 65536: drawn upside down.
void SquareMapping(i32 x0, i32 y0, i32 x1, i32 y1, i32 page);
void TransparentSquareMapping(i32 x0, i32 y0, i32 x1, i32 y1, i32 page);

void MappingHrztl(i32 farLeftX, i32 farRow, i32 nearLeftX, i32 nearRow, i32 farRightX,
                  i32 nearRightX, i32 rows, i32 firstRow);
void MappingHrztlPat(i32 farLeftX, i32 farRow, i32 nearLeftX, i32 nearRow, i32 farRightX,
                     i32 nearRightX, i32 rows, i32 firstRow, i32 side);
void CopyMappLine(i32 textureRow, i32 y, i32 xL, i32 xR);
void CopyMappLinePatDroite(i32 textureRow, i32 y, i32 xL, i32 xR);
void CopyMappLinePatGauche(i32 textureRow, i32 y, i32 xL, i32 xR);

// t: the texture corners of P0 to P3.
void DrawPoly3DAllTTextured(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, const TexUV *t);
void DrawPoly3DAllTTexturedSubdv(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3,
                                 const TexUV *t, i32 block);
void EnterPointBorderAText(i32 x1, i32 y1, i32 x2, i32 y2, const TexUV *t1, const TexUV *t2);
void EnterPointBorderBText(i32 x1, i32 y1, i32 x2, i32 y2, const TexUV *t1, const TexUV *t2);
void DrawTheTextPolyz(i32 top, i32 bottom);
void DrawTextLineLow(i32 y);
void DrawTextLineMapped(i32 y);

// Traces a textured edge into caller tables of TEXT_ROWS rows; first and last
// are widened to the rows written.
void EnterTexturedLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 tu1, i32 tv1, i32 tu2, i32 tv2, i32 *xs,
                       TexUV *uvs, i32 *first, i32 *last);

// A projected vertex of MapPolygone: screen x, y and u, v scaled by 32768.
struct MapVertex {
  double x, y, u, v;
};
void ProjectMapVertex(MapVertex *out, Point3D *p, const TexUV *t);
void MapTrapezoid(const MapVertex *topLeft, const MapVertex *topRight, const MapVertex *bottomLeft,
                  const MapVertex *bottomRight);
void MapPolygone(Point3D *p0, Point3D *p1, Point3D *p2, Point3D *p3, const TexUV *t0,
                 const TexUV *t1, const TexUV *t2, const TexUV *t3);
