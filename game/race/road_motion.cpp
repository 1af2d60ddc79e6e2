// The road window's motion: recycling of the points that passed behind the
// player, checkpoints and the lap-record and time messages, the sideways
// shift and shear of MoveRoad, and the road-motion steps of the player's car
// (advance, laps, countdown, re-centring).
#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "road_ring.h"
#include "road_window.h"

namespace {

const i32 kCheckpointSeconds = 15360;  // TimeExtend units in a second

// Id of the countdown message shown last. RoadCountdown compares against it so that a range of
// StartLance values spanning several calls shows its message once.
i16 countdownShown;

// Products that can pass 32 bits are taken in 64.
inline i64 MulDiv(i64 a, i64 b, i64 c) { return a * b / c; }

// x += d, held in range.
inline void MoveX(i32 &x, i64 d) { x = RoadCoord(x + d); }

// Stores the player's sideways position and speed for the step Nbr_Points behind RoadIndx, which
// belongs to the farthest point. With 500 steps and 30 points, RoadIndx 10 gives -20, wrapped to
// record 480. RECORD_TRAJ picks a pair of values: 3 fills line[4] and line[5].
void RecordLine() {
  if (RECORD_TRAJ < 1 || RECORD_TRAJ > 4 || MyNBRTours < 0 || !TrajctTab) return;
  i32 r = RoadIndx - Nbr_Points;
  if (r < 0) r += F1_StepCount();
  if (r < 0 || r >= kLinePathRecords) return;
  VirRec &rec = TrajctTab[r];
  rec.line[2 * (RECORD_TRAJ - 1)] = i16(MyX);
  rec.line[2 * (RECORD_TRAJ - 1) + 1] = i16(vt);
}

// Surfaces 4, 5 and 11 add 10, 15 and 20 seconds, so surface 4 adds 153600 units. While FirstTmExt
// is set, the first such surface only clears it and adds no time. TimeBonusShown leaves the
// message to AdvanceRoadPoints.
void Checkpoint(i16 surface) {
  if (Playing_Mode != PLAY_ARCADE || RaceFinished != 0) return;
  i32 seconds = surface == 4 ? 10 : surface == 5 ? 15 : surface == 11 ? 20 : 0;
  if (seconds == 0) return;
  if (FirstTmExt) {
    FirstTmExt = 0;
    return;
  }
  TimeExtend += seconds * kCheckpointSeconds;
  TimeBonusShown = 1;
}

// The number is drawn when a point is recycled and kept in it, so the variant does not change
// while the point approaches.
u16 Variant(i16 surface) {
  switch (surface) {
    case 10: return 5;
    case 9: return 6;
    case 8:
    case 45:
    case 46:
    case 54: return 7;
    default: return u16(F1_Random(4) + 1);
  }
}

// The slot after the farthest one is the nearest, so VX and VY run from the nearest point to the
// next. RoadAdvance turns the road by VX before the first lap.
void SetDirection() {
  i16 a = RingNext(n), b = RingNext(a);
  VX = tabpt[b].x - tabpt[a].x;
  VY = tabpt[b].y - tabpt[a].y;
}

// Makes slot i the farthest point with the next circuit step. The full form
// (AdvanceRoadPoints) also handles checkpoints, step index, texture variant
// and line recording.
void Recycle(int i, i32 curveFactor, i32 slopeFactor, bool full) {
  RoadPoint &p = tabpt[i];
  p.z = tabpt[RingPrev(i)].z + kStepDepth;
  ++RoadIndx;
  ++RoadIndxM32;
  if (full) {
    RecordLine();
    // Must run before the new surface is stored below: the checkpoint counts when its point has
    // passed the player, not when it appears in the distance.
    Checkpoint(p.surface);
  }
  const RoadStep &st = F1_Step(RoadIndx);
  const RoadPoint &far = tabpt[n];
  const RoadPoint &before = tabpt[RingPrev(n)];
  // Extends the line through the two farthest points and bends it by the curvature. With far.x
  // 100, before.x 90, curvature 2 and factor 5 the new x is 120. n must still name the old
  // farthest slot here.
  p.x = RoadCoord(2 * i64(far.x) - before.x + i64(st.curvature) * curveFactor);
  p.y = RoadCoord(2 * i64(far.y) - before.y + i64(slopeFactor) * st.slope);
  ++TraceIndx;
  p.surface = st.surface;
  p.object = st.object;
  p.marking = u16(st.marking);
  p.halfWidth = st.extraHalfWidth;
  if (full) {
    p.step = u16(RoadIndx);
    p.variant = Variant(p.surface);
  }
  n = i16(i);
  SetDirection();
}

// The cars driven here move back as the road advances under the player.
void MoveCarsBack(i32 d) {
  for (int c = 0; c < BNR_FORMUL; ++c) {
    F1Car &car = tabf1[c];
    if (car.control != F1_CONTROL_LOCAL) continue;
    // In a network race the player's own car keeps its z; in other modes it moves back too if it
    // is driven locally.
    if (Playing_Mode == PLAY_NETWORK && c == MyF1Number) continue;
    car.z -= d;
  }
}

i16 Nearest() { return RingNext(n); }

}  // namespace

// A point is recycled once it lies a whole kStepDepth behind the player. VirageParm divides the
// curve factor and must not be zero.
void AdvanceRoadPoints() {
  for (int i = 0; i <= Nbr_Points; ++i)
    if (tabpt[i].z < -(kStepDepth - 1)) Recycle(i, 450 / VirageParm, -30, true);
  if (TraceIndx > 99) TraceIndx = 0;
  // The flags stay set while another message is on screen, so a waiting one is delayed and not
  // lost. The lap record goes first.
  if (F1_RaceHooks.MessageInProgress()) return;
  if (LapRecordShown) {
    F1_RaceHooks.DisplayMessage(MSG_LAP_RECORD, 180, MSGMODE_STEADY);
    LapRecordShown = 0;
  } else if (TimeBonusShown) {
    F1_RaceHooks.DisplayMessage(MSG_TIME_EXTENDED, 120, MSGMODE_SCROLL);
    TimeBonusShown = 0;
  }
}

// Moves each point by shift less a part that grows with depth: shift 10 and shear 30 move a point
// at z 5999 by -20. The recycling follows, so new points extend the road already moved.
void MoveRoad(i32 shift, i32, i32, i32 shear, i32) {
  for (int i = 0; i <= Nbr_Points; ++i)
    MoveX(tabpt[i].x, shift - MulDiv(i64(tabpt[i].z) + 1, shear, 6000));
  for (int i = 0; i <= Nbr_Points; ++i)
    if (tabpt[i].z < -(kStepDepth - 1)) Recycle(i, 250 / VirageParm, -18, false);
  if (TraceIndx > 99) TraceIndx = 0;
}

// AngleAlign is measured on every call, but the road is turned only when Align_to_Road asks, once
// per request. With AngleAlign 40 and AlignPercent 50, a point one step away moves by 20.
void RoadAlign() {
  i16 a = Nearest();
  AngleAlign = tabpt[a].x - tabpt[RingNext(a)].x;
  if (!Align_to_Road) return;
  i64 turn = i64(AngleAlign) * AlignPercent / 100;
  for (int i = 0; i <= Nbr_Points; ++i) MoveX(tabpt[i].x, turn * tabpt[i].z / kStepDepth);
  MoveX(Horizon.x, turn * Horizon.z / kStepDepth);
  Align_to_Road = 0;
}

void RoadAdvance() {
  i32 d;
  if (MyNBRTours < 0) {
    if (Playing_Mode != PLAY_PRACTICE) {
      // Before the first lap, outside practice, the player takes the speed of car 8.
      vt = tabf1[8].speed;
      F1_RevsFollowSpeed();
    }
    d = (vt >> 4) * MultForTime;
    i64 turn = -(i64(d) * (VX >> 3)) / 120;
    i64 kick = i64(derapage) * MultForTime * 3;
    for (int i = 0; i <= Nbr_Points; ++i) {
      tabpt[i].z -= d;
      MoveX(tabpt[i].x, MulDiv(turn, tabpt[i].z, 6000) + kick);
    }
    MoveX(Horizon.x, MulDiv(turn, Horizon.z, 6000) + kick);
  } else {
    d = (vt >> 4) * MultForTime;
    // Step 20 arms the check and a flag of 1 keeps it armed, so a crash sound only delays the
    // final lap message.
    if (Playing_Mode != PLAY_PRACTICE && (RoadIndxM32 == 20 || F1_FinalLapFlag == 1)) {
      F1_FinalLapFlag = 1;
      bool crash = SND_who >= 2 && SND_who <= 4;
      if (MyNBRTours == F1_RaceLaps() - 1 && !crash) {
        F1_RaceHooks.DisplayMessage(MSG_FINAL_LAP, 120, MSGMODE_STEADY);
        F1_FinalLapFlag = 2;
      }
    }
    // Whole division: a change of Travers below 60 either way gives no drift.
    i32 drift = (Travers - OldTravers) / 60;
    if (drift != 0) {
      for (int i = 0; i <= Nbr_Points; ++i) MoveX(tabpt[i].x, i64(tabpt[i].z) * drift);
      MoveX(Horizon.x, i64(Horizon.z) * drift);
    }
    i64 steer = -((i64(mvL) * BracageEffect / 1000) * d) / 120;
    i64 kick = i64(derapage) * MultForTime * 3;
    for (int i = 0; i <= Nbr_Points; ++i) {
      tabpt[i].z -= d;
      // Decole stops the sideways movement only; the road still comes nearer.
      if (!Decole) MoveX(tabpt[i].x, MulDiv(tabpt[i].z, steer, 6000) + kick);
    }
    if (!Decole) MoveX(Horizon.x, MulDiv(Horizon.z, steer, 6000) + kick);
  }
  MoveCarsBack(d);
  rltvZ += d;
  MyDistanceFromStart += d;
}

void RoadWrapsAndLaps() {
  i32 count = F1_StepCount();
  if (RoadIndx > count) RoadIndx = 1;
  if (RoadIndxM32 <= count) return;
  RoadIndxM32 = 1;
  i32 length = F1_CircuitLength();
  // Subtracting the length, not clearing rltvZ, keeps the distance already driven past the line.
  if (rltvZ >= length) rltvZ -= length;
  bool racing = RaceFinished == 0;
  if (racing) LastLapTime = LapTime;
  ++MyNBRTours;
  // The crossing that brings MyNBRTours to 0 starts the first lap, so only later crossings have a
  // full lap to compare. LapTime is cleared after the comparisons.
  if (MyNBRTours >= 1) {
    if (CircPrm) {
      CircuitParam &rec = CircPrm->circuits[CircSel >= 0 && CircSel < kCircuits ? CircSel : 0];
      if (LapTime < rec.lapRecord) rec.lapRecord = LapTime;
    }
    if (racing && LapTime < MyLapRecor) MyLapRecor = LapTime;
  }
  LapTime = 0;
}

void RoadCountdown() {
  struct Range {
    i32 low, high;
    i16 message, ticks;
  };
  static const Range kRanges[] = {{-119, -91, MSG_COUNT_THREE, 60},
                                  {-59, -31, MSG_COUNT_TWO, 60},
                                  {1, 29, MSG_COUNT_ONE, 60},
                                  {61, 89, MSG_GO, 120}};
  if (StartLance < -119) countdownShown = 0;
  for (const Range &r : kRanges) {
    if (StartLance >= r.low && StartLance <= r.high && countdownShown != r.message) {
      F1_RaceHooks.DisplayMessage(r.message, r.ticks, MSGMODE_STEADY);
      countdownShown = r.message;
    }
  }
  // 125 lies above the last range, so the counter can rest there without showing anything again.
  if (StartLance > 125) StartLance = 125;
}

// Lowers points and horizon by the same amount, which keeps the slopes and puts the nearest point
// at height 0. The loop includes slot Nbr_Points + 1, which the motion loops leave out.
void RoadRecentreHeight() {
  i32 t = tabpt[Nearest()].y;
  if (t == 0) return;
  for (int i = 0; i <= Nbr_Points + 1; ++i) tabpt[i].y -= t;
  Horizon.y -= t;
}

// Works only before the first lap. A nearest x of 50 with xStart 200 shifts all by 250 and leaves
// that point at -200.
void RoadRecentreLateral() {
  if (MyNBRTours >= 0) return;
  i32 x = tabpt[Nearest()].x;
  if (x == 0) return;
  i32 t = x + xStart;
  for (int i = 0; i <= Nbr_Points + 1; ++i) tabpt[i].x -= t;
  Horizon.x -= t;
}
