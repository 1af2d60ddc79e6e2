// The road window's records and ring state (filled by the race game, drawn
// by the renderer); the road's motion is in road_motion.cpp.
#include "road_ring.h"
#include "road_window.h"

RoadPoint tabpt[ROAD_WINDOW_SLOTS];
i16 Nbr_Points = 16;
HorizonPoint Horizon = {1, 20, 40000, 0};

i16 n;
i16 pp, pp2;
i32 VX, VY;
i32 RoadIndx, RoadIndxM32;
i32 rltvZ, MyDistanceFromStart;
i32 MyNBRTours = -1;
i32 TraceIndx;
i32 StartLance;
i32 AngleAlign, AlignPercent, Align_to_Road;
i32 RECORD_TRAJ;
i16 LapRecordShown, TimeBonusShown;
i16 FirstTmExt;

