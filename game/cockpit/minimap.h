// The cockpit's small screen at the top right: a map of the whole circuit
// with the cars' dots and a waving start flag, or a radar of the cars around
// the player (radarMode, cockpit.h). The map's outline is walked once per
// circuit by a turtle over the curvatures, rasterised into a scratch bitmap
// and kept as a list of render-buffer offsets:
//
//   RoadImagePixels: offsets of 4-pixel runs, 0, of 2-pixel runs, 0,
//                    of single pixels, 0
//
// Both draw into the render buffer (KX_BMap0); in the 320-wide modes at half
// scale.
#pragma once
#include "kx_types.h"

struct KX_Bmap;

struct MapPoint {
  i16 x, y;
};

const int kRoadImagePoints = 2001;
const int kRoadImagePixels = 8000;

extern i32 TurtleHeading;  // degrees, 0 to 360
extern float TurtleX, TurtleY;
extern MapPoint RoadImagePoints[kRoadImagePoints];
extern i32 RoadImageSteps;
extern i32 RoadImageRuns[3];  // entries of 4-, 2- and 1-pixel runs
extern u32 DrapeauCounter, RoadImageBlink;

void InitRoadImage();
void RotateTurtle(i32 degrees);
void MoveTurtle(float distance);
void DrawRoadImageLine(KX_Bmap *bitmap, i32 x1, i32 y1, i32 x2, i32 y2, i32 colour);
// Rasterises the outline through the map points into a scratch bitmap of
// width x height (the scaled outline's extent) and lists its pixels.
void BuildRoadImagePixels(i32 width, i32 height);
void DrawRoadImagePixels();
void DisplayRoadImage();
void FILLRECT(i32 x, i32 y, i32 colour, i32 z);
void DisplayDrapeau(i32 x, i32 y);

void InitRadar();
void DisplayRadar();
void DrawRadarF1(i32 colour, i32 x, i32 y);
void DrawRadarHLine(KX_Bmap *bitmap, i32 x1, i32 x2, i32 y, u32 pattern);
void DrawRadarVLine(KX_Bmap *bitmap, i32 y1, i32 y2, i32 x, u32 pattern);
// Where the radar shows a car at lateral x and depth z relative to the
// player; false when it lies outside the radar.
bool F1_RadarPlace(i32 x, i32 z, bool enlarged, i32 *column, i32 *row);
// The player's car number: the championship car or the arcade car.
i32 F1_PlayerCarNumber();
