// The opponents' car records, their processing and drawing order, their
// colours, and their driving (ManageAllF1) with the car searches.
#pragma once
#include "kx_types.h"

struct F1Car {
  i32 revs;
  i32 gear;
  i32 profile;
  i32 laneChange;
  i32 laneStep;
  i32 lateralSpeed;
  i32 stepTicks;
  i32 hitAhead;
  i32 hitCar;
  i32 startPhase;
  i32 trackPos;
  i32 raceTicks;
  i32 speedBonus;
  i32 speed;
  i32 lapTicks;
  i32 distance;
  i32 x;
  i32 height;
  i32 z;
  u16 control;  // 65535 driven here, 65534 by a network player
  u16 laps;     // 65535 before the first crossing of the line
};

const int F1_CARS = 10;
const int BNR_FORMUL = 9;
const u16 F1_CONTROL_LOCAL = 65535;
const u16 F1_CONTROL_NETWORK = 65534;
const i16 F1_PLAYER = 127;  // the player in the car searches
const u16 F1_NO_LAP = 65535;

// One car's colours: four body colours (palette indexes) and the driver's name.
struct F1ColorRecord {
  u16 body[4];
  char name[66];
};

extern F1Car tabf1[F1_CARS];
extern u16 TabOrder[20];
extern F1ColorRecord tabcolorsF1[F1_CARS];
extern u16 TabAtribF1Colors[BNR_FORMUL];
extern i16 MyF1Number;
extern i16 AreF1NF;

void ManageAllF1();
void RangerParOrdre();
i16 FindAF1reltv(i32 x, i32 z, i16 own);
i16 FindAF1reltvLarge(i32 x, i32 z);
i16 F1_Collision_FXZ(i32 x, i32 z, u16 own);
i16 F1_Collision_A(i32 x, i32 z, u16 own);
i16 GetRandom();
void FinishTheQualif();
// Laps of a car as a signed count (-1 before the first crossing).
inline i32 F1_CarLaps(const F1Car &c) { return c.laps == F1_NO_LAP ? -1 : i32(c.laps); }
