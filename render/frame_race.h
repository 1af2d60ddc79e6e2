// What a frame of the renderer does to the race besides drawing it: the road
// codes its detail level rewrites (what the level does not draw becomes plain
// code 75, and the barrier test sees the rewritten codes), its calls into the
// race, and the computer cars it pushes back onto the road while it draws
// them. Whatever runs a race without drawing it (no render buffer, the race
// harness) makes the same changes here, so the race goes as on the screen.
#pragma once
#include "kx_types.h"
#include "road_window.h"

// level: simplifie, 0 to 3 (3 rewrites nothing). Points 0..last.
void F1_RewriteRoadCodes(i16 level, RoadPoint *road, i16 last);

// A frame's effects on the race without its drawing: the code rewrite of the
// level, the race calls, and the push-back of every segment of the far-to-near
// pass on the window's depths less zOffset, as the camera shear has them.
void F1_FrameRaceCalls(i16 level, i16 far, RoadPoint *road, i32 zOffset);
// The zOffset the race draws its frames with.
const i32 kRaceFrameZOffset = 1;

// The last point of the road window the frame reaches (Nbr_Points kept where
// the renderer's tables can hold it), and the window's ring order.
i16 FrameLast();
i16 FrameNext(i16 i);
i16 FramePrev(i16 i);
