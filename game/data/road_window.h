// The road window: the few road points ahead of the player in camera space,
// kept as a ring by the race game and drawn (and partly rewritten) by the
// renderer; its recycling, checkpoints, laps and the road's motion.
#pragma once
#include "kx_types.h"

// One point of the road window, 24 bytes.
struct RoadPoint {
  i32 x;          // lateral position of the centre line (edges at x +- (6000 + halfWidth))
  i32 y;          // height, y down
  i32 z;          // depth ahead of the player; consecutive points 2500 apart
  i16 surface;    // surface code of the circuit step
  i16 object;     // object code of the step
  u16 marking;    // 2 kerbs, 3 to 5 lines, 1000 finish line
  i16 halfWidth;  // extra half-width of the road
  u16 step;       // circuit step index (low 16 bits)
  u16 variant;    // surface texture variant 1 to 7
};
static_assert(sizeof(RoadPoint) == 24, "RoadPoint is 24 bytes");

// The horizon point, moved with the road; the renderer places the sky from it.
struct HorizonPoint {
  i32 x, y, z;
  i32 spare;
};

const int ROAD_WINDOW_SLOTS = 34;
const i32 kStepDepth = 2500;

extern RoadPoint tabpt[ROAD_WINDOW_SLOTS];
extern i16 Nbr_Points;  // ring index of the last point: 16, 20 or 31
extern HorizonPoint Horizon;

extern i32 VX, VY;        // direction of the nearest segment
extern i32 RoadIndx;      // step the next recycled point takes
extern i32 RoadIndxM32;   // step under the player
extern i32 rltvZ;         // position along the circuit
extern i32 MyDistanceFromStart;
extern i32 MyNBRTours;    // laps completed, -1 before the line
extern i32 TraceIndx;     // tyre-mark row, 0 to 99
extern i32 StartLance;    // start countdown in ticks
extern i32 AngleAlign, AlignPercent, Align_to_Road;
extern i32 RECORD_TRAJ;   // line recording 0 off, 1 to 4 the pair recorded
extern i16 LapRecordShown, TimeBonusShown;
extern i16 FirstTmExt;    // the first checkpoint gives nothing

// A road coordinate worked out in 64 bits, held where later sums of a few of
// them still fit 32 bits.
inline i32 RoadCoord(i64 v) {
  const i64 kLimit = i64(1) << 28;
  return i32(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Ring neighbours.
inline i16 RingNext(i32 i) { return i16(i >= Nbr_Points ? 0 : i + 1); }
inline i16 RingPrev(i32 i) { return i16(i <= 0 ? Nbr_Points : i - 1); }

void AdvanceRoadPoints();
void MoveRoad(i32 shift, i32, i32, i32 shear, i32);

// The road-motion steps of MoveMyF1, in their order.
void RoadAlign();
void RoadAdvance();
void RoadWrapsAndLaps();
void RoadCountdown();
void RoadRecentreHeight();
void RoadRecentreLateral();
