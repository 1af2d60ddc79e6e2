// Race set-up: the fixed tables built once at start-up (circuit list, scenery
// colours, gearbox and driving profiles, collision tables, needle and wheel
// points, tyre marks, colours and names), the grid set-up before each race
// (InitForPlay) and the player's place (GetPosition).
#pragma once
#include "kx_types.h"

const int kAllCirc = 16;
const int kCollisionCodes = 400;
const int kTraceRows = 100;
// Speed of the cars at a practice's rolling start, by difficulty 0 to 2.
inline constexpr i32 kRollingSpeed[3] = {2688, 2816, 2960};

// Arena blocks carry no alignment guarantee: the block's records are packed.
#pragma pack(push, 1)
// One entry of a collision table: set when the code is a barrier.
struct CollisionEntry {
  u16 set;
  i32 limit;  // lateral limit of the barrier
};
// Both collision tables in one block: [0] by surface code, [1] by object code.
struct CollisionTables {
  CollisionEntry table[2][kCollisionCodes];
};
#pragma pack(pop)

struct PointI16 {
  i16 x, y;
};

extern u16 AllCirc[kAllCirc][3];  // enabled, road number, reserved
extern u16 Decors[4][2];          // per scenery set 1..3: sky, ground palette indexes
extern u16 TabPositions[10];      // car numbers in grid order, later in race order
extern i16 NbStartPlaces;
extern i16 BTVit[7][10];          // gear factors [gear][profile]
extern i16 VitMaxTab[10];
extern i32 F1_CmpParam[10][10];   // zone a, b, c, d, then e to j
extern CollisionTables *TestTabMap;
extern PointI16 ComptTPts[100];
extern PointI16 VolantPts[200];
extern i16 (*TraceRandMap)[10];   // kTraceRows rows
extern i16 VirageParm;
extern i16 F1SoundsFlag;
extern u16 Sts_KEY_RAPM, Sts_KEY_RAPP, Sts_KEY_CENTRAGE, Sts_KEY_FREIN, Sts_KEY_ACCL,
    Sts_KEY_VOLANTD, Sts_KEY_VOLANTG;
extern i32 xStart;
extern i16 StartWithTime;
extern i16 F1_FinalLapFlag;
extern i32 F1_MaxDerap, F1_MaxBracage, F1_Decroche, F1_DecrocheSound, F1_MaxVitesse;

void F1_InitCircParams();
void F1_InitTables();
void F1_InitCollisionDecors();
void SetNewColisionDecT1(i32 code, i32 v1, i32 v2, i32 limit, i32 v3);
void SetNewColisionDecT2(i32 code, i32 v1, i32 v2, i32 limit, i32 v3);
void CloseCollisions();
void F1_InitAllColors();
void F1_InitColor(i16 car, u16 c1, u16 c2, u16 c3, u16 c4, const char *name);
void InitF1PilotsNames();
void InitBoiteDeVitesse(i16 difficulty);
// The road window's points for the detail level and buffer mode (Nbr_Points).
void F1_SetWindowPoints();
void F1_SetBoite(i16 car, u16 g1, u16 g2, u16 g3, u16 g4, u16 g5, u16 g6);
void F1_SetAvantageZone(i16 car, i32 a, i32 b, i32 c, i32 d);
void F1_SetAvantageValue(i16 car, u16 top, i32 e, i32 f, i32 g, i32 h, i32 i, i32 j);
void InitForPlay(i16 place);
void SetF1StartPositions(i32 depth, i32 place);
void SetOtherF1Position();
i32 GetPosition();
// Frees the blocks of the tables (TestTabMap, TraceRandMap).
void F1_ReleaseTables();

// The circuit of the race: its step count and the step k wrapped into the
// loaded steps (0 to count + 4 read as stored, anything else into 1..count).
i32 F1_StepCount();
i32 F1_CircuitLength();  // step count x 2500
struct RoadStep;
const RoadStep &F1_Step(i32 k);
// The laps and the starting time of the race's circuit.
i32 F1_RaceLaps();
