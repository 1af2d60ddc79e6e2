// The roadside scenery drawn per road segment, far to near: trees and
// hillsides, tyre marks of the flat levels, buildings, and the three object
// passes in their full and flat variants. Pass I runs passes II and III.
#pragma once
#include "kx_types.h"
#include "render_types.h"
#include "road_window.h"
#include "scenery.h"

// Trees, hillsides, tyre marks and buildings.
void FirstOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, i32 row, RoadPoint *road);
void DrawBuildingFront(Point3D *p, i32 upperPage, i32 lowerPage, i32 width, i32 height);
void DrawBuildingTypeA(Point3D *p, Point3D *q, i32 width, i32 height, i32 a5, i32 a6, i32 a7, i32 a8);
void DrawBuildingTypeB(Point3D *p, Point3D *q, i32 width, i32 height, i32 a5, i32 a6, i32 a7, i32 a8);
void DrawBuildingTypeC(Point3D *p0, Point3D *p1, Point3D *p2, i32 height, i32 a5, i32 a6, i32 a7,
                       i32 a8);

// Pass I (ContinuOtherDisplay is declared in scenery.h).
void FLATLEVEL1ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void FLATLEVEL2ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);

// Pass II.
void ContinuOtherDisplayII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void FLATLEVEL1ContinuOtherDisplayII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void FLATLEVEL2ContinuOtherDisplayII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);

// Pass III.
void ContinuOtherDisplayIII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void FLATLEVEL1ContinuOtherDisplayIII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void FLATLEVEL2ContinuOtherDisplayIII(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
