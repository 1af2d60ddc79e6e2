// The full-detail frame (detail levels 2 and 3): sky, textured road and
// verges, ground rows, road markings, special surfaces, scenery and cars,
// drawn far to near from the road window into OffscreenBits.
#pragma once
#include "frame_race.h"  // FrameLast, FrameNext, FramePrev
#include "kx_types.h"
#include "render_types.h"
#include "road_window.h"

extern RoadPoint roadPoints[2];  // working copies: near, far
extern i16 Indx, PrvIndx;
extern i32 VarCycles;
extern i16 StopDebug;
extern const TexUV textureOffsets[14][4];

void DisplayTheRoad(u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height, i32 zOffset,
                    i32 lateral, i32 pitch);
// The parts of a frame that differ between detail levels; DrawFrame runs the
// skeleton they share (the flat levels' drivers pass their own).
struct FrameLevel {
  void (*rewrite)(RoadPoint *road, i16 last);       // codes this level does not draw
  void (*trace)(u8 *bits, i16 n, RoadPoint *road);  // road row tables (CUT_3)
  void (*fill)(u8 *bits);                           // ground rows (DrawInTheBuf)
  // Before the lines of the order-th nearest segment; may be null.
  void (*nearMarks)(u8 *bits, i16 nearIndex, i16 farIndex, i32 order, RoadPoint *road);
  void (*beginFarPass)();
  void (*special)();  // special surface of the segment in roadPoints
  void (*passes)(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
};
void DrawFrame(const FrameLevel &level, u8 *bits, i16 n, RoadPoint *road, i32 xOffset, i32 height,
               i32 zOffset, i32 lateral, i32 pitch);

void CUT_2(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road);
void CUT_4(i32 xOffset, i32 height, i32 zOffset, i32 pitch, i32 lateral, RoadPoint *road);
void CUT_3(u8 *bits, i16 n, RoadPoint *road);
void DrawInTheBuf(u8 *bits);


// The sky of a frame: horizon projection, panorama copy and sky fills; m is
// the topmost ground row. Exposed for the frame's tests.
void DrawSky(i16 n, i32 m);
