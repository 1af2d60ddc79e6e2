// Race set-up: the fixed tables of start-up, the grid before each race and
// the player's place.
#include "race_setup.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "champ.h"
#include "ini.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "network.h"
#include "player_car.h"
#include "player_height.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "road_ring.h"
#include "road_window.h"
#include "shell.h"

// Builds the driving, barrier and drawing tables once at start-up, then sets the player and the
// opponents on the grid before each race and ranks them while it runs. F1_InitCircParams and
// F1_InitTables fill the tables, and InitForPlay reads them together with the loaded circuit, so
// it comes after both. TabPositions links one race to the next: SetF1StartPositions reads it as
// the grid order, SetOtherF1Position rewrites it as the race order, and a championship takes that
// order over for its next grid.
u16 AllCirc[kAllCirc][3];
u16 Decors[4][2];
u16 TabPositions[10];
i16 NbStartPlaces = 10;
i16 BTVit[7][10];
i16 VitMaxTab[10];
i32 F1_CmpParam[10][10];
CollisionTables *TestTabMap;
PointI16 ComptTPts[100];
PointI16 VolantPts[200];
i16 (*TraceRandMap)[10];
// Arena blocks lie at any byte address: the table is placed on the first
// 2-byte boundary of a block one byte longer, which is what gets released.
static void *TraceRandBlock;
// Divides the curve strength in InitForPlay, so it must not be 0.
i16 VirageParm = 1;
i16 F1SoundsFlag;
u16 Sts_KEY_RAPM, Sts_KEY_RAPP, Sts_KEY_CENTRAGE, Sts_KEY_FREIN, Sts_KEY_ACCL, Sts_KEY_VOLANTD,
    Sts_KEY_VOLANTG;
// Side on which the player starts, 2000 or -2000. SetF1StartPositions sets it and InitForPlay then
// hands it, negated, to MoveRoad.
i32 xStart;
static i32 zStart;
i16 StartWithTime;
i16 F1_FinalLapFlag;
i32 F1_MaxDerap, F1_MaxBracage, F1_Decroche, F1_DecrocheSound, F1_MaxVitesse;

namespace {

// Set once F1_LoadCars has run, so that CloseCollisions releases the lists once per load.
u8 carListsLoaded;
// Last result of GetPosition, which keeps returning it once RaceFinished is set.
i32 lastPosition;

// Gear values of gears 1 to 6 per car.
const u16 kGears[10][6] = {
    {8, 16, 28, 40, 53, 60}, {12, 24, 32, 40, 50, 60}, {8, 16, 28, 40, 54, 60},
    {11, 20, 28, 35, 49, 59}, {9, 19, 28, 37, 48, 59},  {8, 16, 28, 40, 51, 60},
    {9, 14, 26, 37, 48, 59},  {5, 12, 22, 35, 49, 58},  {8, 16, 26, 38, 50, 58},
    {6, 11, 22, 36, 48, 58},
};

// Driving profile of one car: zone goes to columns 0 to 3 of F1_CmpParam, values to columns 4 to
// 9, and top to VitMaxTab.
struct Profile {
  i32 zone[4];
  u16 top;
  i32 values[6];
};
const Profile kProfiles[10] = {
    {{32, 10, -5, -10}, 35, {-1000, -500, 8000, 16000, 140, 120}},
    {{32, 10, -5, -10}, 40, {-1000, -500, 8000, 16000, 140, 140}},
    {{32, 10, -5, -10}, 35, {-1000, -500, 8000, 16000, 180, 140}},
    {{32, 16, -5, -10}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
    {{32, 16, -5, -10}, 50, {-8000, -4000, 8000, 16000, 120, 70}},
    {{32, 16, -5, -10}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
    {{32, 16, -5, -10}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
    {{10, 5, -10, -16}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
    {{10, 5, -10, -16}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
    {{10, 5, -10, -16}, 50, {-8000, -4000, 8000, 16000, 160, 60}},
};

struct CarColours {
  u16 c[4];
  const char *name;
};
// Car 0 is the player's own make; the other drivers are the game's own cast.
const CarColours kColours[10] = {
    {{192, 209, 194, 195}, "Travone"},  {{200, 201, 202, 203}, "Barrow"},
    {{204, 205, 206, 207}, "Lindqvist"}, {{200, 201, 206, 207}, "Okafor"},
    {{208, 208, 209, 210}, "Marchetti"}, {{208, 209, 210, 211}, "Havel"},
    {{208, 208, 202, 203}, "Quesada"},   {{192, 193, 194, 195}, "Tamura"},
    {{196, 197, 198, 199}, "Delacroix"}, {{197, 198, 199, 195}, "Brandt"},
};

// Codes that share one lateral limit. Surfaces go to collision table 0 and objects to table 1; a
// null list needs a count of 0.
struct Barrier {
  i32 limit;
  const i16 *surfaces;
  int nSurfaces;
  const i16 *objects;
  int nObjects;
};
const i16 kS4650[] = {8, 9, 10, 45};
const i16 kO4650[] = {2, 3, 4, 5, 45, 46, 47, 48, 49, 50, 51, 52, 67};
const i16 kO5150[] = {40};
const i16 kS6150[] = {7, 61};
const i16 kO6150[] = {27};
const i16 kS6650[] = {65, 66, 75, 76, 84, 85, 86, 89, 28, 13, 72, 73};
const i16 kO6650[] = {75, 76, 84, 85, 86, 89, 28, 13, 58, 59, 53, 54, 72, 73,
                      60, 61, 62, 63, 64, 65, 66};
const i16 kS8650[] = {77, 83};
const i16 kS10650[] = {78, 82};
const i16 kS12650[] = {79, 81, 12};
const i16 kS14650[] = {67, 68, 80, 87, 88};
const i16 kO14650[] = {80, 87, 88};
// Gives a code list and its length as two initialisers. The argument must be a real array, since
// sizeof on a pointer would give a wrong count.
#define CODES(a) a, int(sizeof(a) / sizeof((a)[0]))
// Rows run from the smallest limit to the largest. SetCollision keeps the first limit a code
// receives, so a code listed in two rows would get the smaller one.
const Barrier kBarriers[] = {
    {4650, CODES(kS4650), CODES(kO4650)},     {5150, nullptr, 0, CODES(kO5150)},
    {6150, CODES(kS6150), CODES(kO6150)},     {6650, CODES(kS6650), CODES(kO6650)},
    {8650, CODES(kS8650), CODES(kS8650)},     {10650, CODES(kS10650), CODES(kS10650)},
    {12650, CODES(kS12650), CODES(kS12650)},  {14650, CODES(kS14650), CODES(kO14650)},
};
#undef CODES

// Records a barrier limit for one code; the first call for a code wins. Codes are clamped to
// 1..399, so 0 lands on entry 1 and 400 on entry 399. Without TestTabMap the call does nothing,
// which is why F1_InitTables has to run before the limits are set.
void SetCollision(int table, i32 code, i32 limit) {
  if (!TestTabMap) return;
  if (code < 1) code = 1;
  if (code > kCollisionCodes - 1) code = kCollisionCodes - 1;
  CollisionEntry &e = TestTabMap->table[table][code];
  if (e.set) return;
  e.set = 1;
  e.limit = limit;
}

// Binds the keys from the parameter block and copies their modes. CircPrm is read without a check
// here, so the caller must have tested it.
void LoadControls() {
  // Read through the packed record: its words need not be aligned.
  const CircParamBlock &prm = *CircPrm;
  // Key slot of each control, in the order of prm.keys. Slots 1, 2, 11 and 12 have fixed keys, set
  // below.
  static const i16 kSlots[kControls] = {3, 4, 5, 6, 7, 9, 10};
  KX_SetSpecialKey(1, 81, 27);
  KX_SetSpecialKey(2, 97, 49);
  KX_SetSpecialKey(11, 80, 80);
  KX_SetSpecialKey(12, 16, 16);
  for (int c = 0; c < kControls; ++c) {
    // The mask keeps the code within 0 to 255, because tolower and toupper are undefined for other
    // negative values than EOF.
    int k = prm.keys[c] & 0xFF;
    KX_SetSpecialKey(kSlots[c], u8(tolower(k)), u8(toupper(k)));
  }
  Sts_KEY_RAPM = prm.modes[CTL_GEARDOWN];
  Sts_KEY_RAPP = prm.modes[CTL_GEARUP];
  Sts_KEY_CENTRAGE = prm.modes[CTL_CENTRE];
  Sts_KEY_FREIN = prm.modes[CTL_BRAKE];
  Sts_KEY_ACCL = prm.modes[CTL_ACCEL];
  Sts_KEY_VOLANTD = prm.modes[CTL_RIGHT];
  Sts_KEY_VOLANTG = prm.modes[CTL_LEFT];
}

// The player's car for the drivers' names.
i32 PlayerCar() {
  if (Playing_Mode == PLAY_CHAMPIONSHIP) return CurrentChmpnt.car;
  return TimeExtdF1Nmr;
}

}  // namespace

// Never returns less than 1, even without a circuit, so the remainders taken with it cannot divide
// by zero.
i32 F1_StepCount() {
  if (!TheEdit) return 1;
  i32 count = TheEdit->stepCount;
  if (count < 1) return 1;
  if (count > kMaxSteps) return kMaxSteps;
  return count;
}

i32 F1_CircuitLength() { return F1_StepCount() * kStepDepth; }

const RoadStep &F1_Step(i32 k) {
  // Static, because the function returns a reference that must outlive the call.
  static const RoadStep kFlat = {0, 0, 0, 0, 0, 0};
  if (!TheEdit) return kFlat;
  i32 count = F1_StepCount();
  // A remainder in C++ can be negative, hence the added count. With 100 steps, k = 105 gives step
  // 5 and k = -1 gives step 99.
  if (k < 0 || k > count + 4) k = ((k - 1) % count + count) % count + 1;
  return TheEdit->steps[k];
}

i32 F1_RaceLaps() {
  if (!AllTime) return 0;
  return AllTime[Clamp(CircSel, 0, kTimeRecords - 1)].laps;
}

void F1_InitCircParams() {
  for (int i = 0; i < kAllCirc; ++i) AllCirc[i][0] = 0;
  for (int i = 0; i < kAllCirc; ++i) {
    AllCirc[i][0] = 1;
    AllCirc[i][1] = u16(128 + i);
    AllCirc[i][2] = i == 0 ? 158 : 161;
  }
  for (int i = 0; i < BNR_FORMUL; ++i) TabPositions[i] = u16(i);
  static const u16 kDecors[4][2] = {{0, 0}, {112, 107}, {222, 107}, {106, 107}};
  memcpy(Decors, kDecors, sizeof Decors);

  F1_LoadCircParams();
  if (!CircPrm) {
    F1_RaceHooks.AlertExit(KX_ALERT_NO_DATA);
    return;
  }
  // A repeated call would otherwise lose the block loaded before.
  if (MyAutoPlay) KX_Release(MyAutoPlay);
  MyAutoPlay = LoadDATA_Alloc_Ptr_AutoPlay("Auto", 128);

  LoadControls();
  F1_TakeCircParams();
  if (CircPrm->soundSwitch > 9) CircPrm->soundSwitch = 9;

  // The clamps come before the settings are used below: SndParm for F1SoundsFlag, ConcParm for the
  // gear factors and simplifie for the number of window points.
  MusicParm = Clamp(MusicParm, 0, 3);
  simplifie = Clamp(simplifie, 0, 3);
  BVParm = Clamp(BVParm, 1, 2);
  ConcParm = Clamp(ConcParm, 0, 2);
  SndParm = Clamp(SndParm, 0, 3);
  TimeExtdF1Nmr = Clamp(TimeExtdF1Nmr, 0, 9);
  F1SoundsFlag = (SndParm == 2 || SndParm == 3) ? 1 : 0;

  VirageParm = 1;
  InitBoiteDeVitesse(ConcParm);
  F1_SetWindowPoints();
}

// InitForPlay uses Nbr_Points as the last index of tabpt, so a value of 31 fills 32 points. Set it
// before the race is set up.
void F1_SetWindowPoints() {
  if (simplifie < 3)
    Nbr_Points = 16;
  else
    Nbr_Points = GraphBufMode == 3 ? 20 : 31;
}

void F1_SetBoite(i16 car, u16 g1, u16 g2, u16 g3, u16 g4, u16 g5, u16 g6) {
  const u16 g[6] = {g1, g2, g3, g4, g5, g6};
  BTVit[0][car] = 0;
  for (int i = 0; i < 6; ++i) BTVit[i + 1][car] = i16(g[i]);
}

void F1_SetAvantageZone(i16 car, i32 a, i32 b, i32 c, i32 d) {
  F1_CmpParam[car][0] = a;
  F1_CmpParam[car][1] = b;
  F1_CmpParam[car][2] = c;
  F1_CmpParam[car][3] = d;
}

// The top value is stored times 16: 35 becomes 560, which InitBoiteDeVitesse then scales down.
void F1_SetAvantageValue(i16 car, u16 top, i32 e, i32 f, i32 g, i32 h, i32 i, i32 j) {
  VitMaxTab[car] = i16(top * 16);
  const i32 v[6] = {e, f, g, h, i, j};
  for (int k = 0; k < 6; ++k) F1_CmpParam[car][4 + k] = v[k];
}

// Writes the unscaled constants first and scales them afterwards, so changing the difficulty again
// does not scale values that were already scaled.
void InitBoiteDeVitesse(i16 difficulty) {
  for (i16 car = 0; car < 10; ++car) {
    const u16 *g = kGears[car];
    F1_SetBoite(car, g[0], g[1], g[2], g[3], g[4], g[5]);
    const Profile &p = kProfiles[car];
    F1_SetAvantageZone(car, p.zone[0], p.zone[1], p.zone[2], p.zone[3]);
    F1_SetAvantageValue(car, p.top, p.values[0], p.values[1], p.values[2], p.values[3],
                        p.values[4], p.values[5]);
  }
  // A smaller divisor gives higher gear factors: a gear value of 60 becomes 54, 57 or 60 for
  // difficulty 0, 1 or 2.
  static const i32 kDivisor[3] = {88, 83, 80};
  i32 d = kDivisor[Clamp(difficulty, 0, 2)];
  for (int gear = 1; gear <= 6; ++gear)
    for (int car = 0; car < 10; ++car) BTVit[gear][car] = i16(BTVit[gear][car] * 80 / d);
  // The top speed uses the divisor 88 at every difficulty: 50 * 16 = 800 becomes 727.
  for (int car = 0; car < 10; ++car) VitMaxTab[car] = i16(VitMaxTab[car] * 80 / 88);
}

void F1_InitTables() {
  for (int i = 0; i < BNR_FORMUL - 1; ++i) TabPositions[i] = u16(i);
  // Arc of radius 30 around the origin, from about 2.86 to 6.39 radians. Truncation is towards
  // zero, so the first point is (-28, 8).
  for (int i = 0; i < 100; ++i) {
    double a = (i + 80) / 28.0;
    ComptTPts[i].x = i16(std::trunc(30 * cos(a)));
    ComptTPts[i].y = i16(std::trunc(30 * sin(a)));
  }
  // Half circle of radius 128 around (320, 404), from -3.14 to about -0.01 radians: the points run
  // from (192, 403) to (447, 402).
  for (int i = 0; i < 200; ++i) {
    double a = i * 0.015723270440251572 - 3.14;
    VolantPts[i].x = i16(std::trunc(128 * cos(a) + 320));
    VolantPts[i].y = i16(std::trunc(128 * sin(a) + 404));
  }
  if (!TestTabMap) TestTabMap = static_cast<CollisionTables *>(KX_GetMem(sizeof(CollisionTables)));
  if (!TestTabMap) {
    F1_RaceHooks.AlertExit(KX_ALERT_NO_DATA);
    return;
  }
  // Entries must start unset, as SetCollision skips any that are set. A repeated call also drops
  // the limits recorded so far, so F1_InitCollisionDecors has to follow it.
  for (auto &table : TestTabMap->table)
    for (auto &e : table) e = CollisionEntry{0, 0};
  // Rounds the address up to an even one: 1001 becomes 1002, while 1000 stays. The extra byte
  // makes room for that shift.
  if (!TraceRandMap && (TraceRandBlock = KX_GetMem(kTraceRows * 10 * sizeof(i16) + 1)) != nullptr)
    TraceRandMap = reinterpret_cast<i16 (*)[10]>((reinterpret_cast<uintptr_t>(TraceRandBlock) + 1) &
                                                 ~uintptr_t(1));
  if (!TraceRandMap) {
    F1_RaceHooks.AlertExit(KX_ALERT_NO_DATA);
    return;
  }
  // Offsets centred on zero: a draw of 0 gives -8000, 16000 gives 0 and 1000 gives -7500.
  for (int r = 0; r < kTraceRows; ++r)
    for (int c = 0; c < 10; ++c) TraceRandMap[r][c] = i16((i32(F1_Random(32000)) - 16000) / 2);
  // Values that hold until the first InitForPlay, which sets side, profile, gear, position and
  // control again.
  for (int i = 0; i < BNR_FORMUL; ++i) {
    F1Car &car = tabf1[i];
    memset(&car, 0, sizeof car);
    car.x = i % 2 == 0 ? 2000 : -2000;
    car.profile = i % 2 == 0 ? F1_Random(6) : F1_Random(3);
    car.gear = 1;
    car.trackPos = car.z = 2000 + 2000 * i;
    car.control = F1_CONTROL_LOCAL;
  }
  F1_InitAllColors();
  F1_RaceHooks.InitRendererTables();
}

// Clearing the pointers lets F1_InitTables allocate again and makes a second release harmless.
// TraceRandMap may lie one byte into its block, so the block's own address is released.
void F1_ReleaseTables() {
  if (TestTabMap) KX_Release(TestTabMap);
  if (TraceRandBlock) KX_Release(TraceRandBlock);
  TestTabMap = nullptr;
  TraceRandBlock = nullptr;
  TraceRandMap = nullptr;
}

void F1_InitColor(i16 car, u16 c1, u16 c2, u16 c3, u16 c4, const char *name) {
  F1ColorRecord &r = tabcolorsF1[car];
  r.body[0] = c1;
  r.body[1] = c2;
  r.body[2] = c3;
  r.body[3] = c4;
  // A name too long for the record is cut to leave room for the closing zero.
  size_t len = strnlen(name, sizeof r.name - 1);
  memcpy(r.name, name, len);
  r.name[len] = 0;
}

void F1_InitAllColors() {
  for (i16 car = 0; car < 10; ++car) {
    const CarColours &c = kColours[car];
    F1_InitColor(car, c.c[0], c.c[1], c.c[2], c.c[3], c.name);
  }
}

void SetNewColisionDecT1(i32 code, i32, i32, i32 limit, i32) { SetCollision(0, code, limit); }

void SetNewColisionDecT2(i32 code, i32, i32, i32 limit, i32) { SetCollision(1, code, limit); }

// Fills both collision tables from kBarriers and loads the car lists, which CloseCollisions
// releases. The tables themselves stay until F1_ReleaseTables.
void F1_InitCollisionDecors() {
  for (const Barrier &b : kBarriers) {
    for (int i = 0; i < b.nSurfaces; ++i) SetNewColisionDecT1(b.surfaces[i], 0, 0, b.limit, 0);
    for (int i = 0; i < b.nObjects; ++i) SetNewColisionDecT2(b.objects[i], 0, 0, b.limit, 0);
  }
  F1_LoadCars();
  carListsLoaded = 1;
}

void CloseCollisions() {
  if (!carListsLoaded) return;
  F1_ReleaseCars();
  carListsLoaded = 0;
}

// Gives each opponent record its colours and name, leaving out the player's car: with car 3,
// records 0 to 2 keep their number and record 3 takes 4. In network play record k takes entry k.
// Playing_Mode and the chosen car must be set first.
void InitF1PilotsNames() {
  for (int k = 0; k < BNR_FORMUL; ++k) {
    if (Playing_Mode == PLAY_NETWORK) {
      TabAtribF1Colors[k] = u16(k);
      continue;
    }
    TabAtribF1Colors[k] = u16(k >= PlayerCar() ? k + 1 : k);
  }
}

// Puts the player on the grid and resets the race state. Playing_Mode, CircSel, the circuit and
// Nbr_Points must be set before the call. A higher place stands further back.
void InitForPlay(i16 place) {
  F1_FinalLapFlag = 0;
  F1_MaxDerap = 50;
  static const i32 kBracage[3] = {325, 300, 275};
  F1_MaxBracage = kBracage[Clamp(ConcParm, 0, 2)];
  F1_Decroche = 100;
  F1_DecrocheSound = (GraphBufMode == 1 || GraphBufMode == 2) ? 50 : 60;
  F1_MaxVitesse = 200;

  F1_NetworkPerdu = F1_NetworkPause = F1_NetPeerPause = F1_NetworkQuit = 0;
  LapRecordShown = TimeBonusShown = 0;
  if (Playing_Mode == PLAY_NETWORK) NbStartPlaces = 9;

  // Until the race runs, the place shown is the grid place, not the last race's.
  lastPosition = BNR_FORMUL + 1 - place;
  F1_RaceHooks.InitBareme();
  InitF1PilotsNames();
  F1_RaceHooks.InitMessageMap();

  i32 count = F1_StepCount();
  i32 length = F1_CircuitLength();
  // Steps between the player and the start line: with 10 start places, place 10 gives 30 steps and
  // place 1 gives 21.
  i32 s = place - NbStartPlaces + 30;
  StartLance = -(s * kStepDepth / 200);
  MyDistanceFromStart = -(s * kStepDepth);
  rltvZ = -(s * kStepDepth);
  if (rltvZ < 0) rltvZ += length;
  RoadIndx = count - s;
  // On a circuit shorter than the grid's distance the index falls below 1 and wraps: 20 steps with
  // s = 30 give -10, which becomes step 10.
  if (RoadIndx < 1) RoadIndx = ((RoadIndx - 1) % count + count) % count + 1;
  // Keeps the player's own step, since the loop below moves RoadIndx on to the step after the last
  // window point.
  RoadIndxM32 = RoadIndx;

  Decole = 0;
  StopAnims = 0;
  Decolage = DecolageVct = DecAngle = 0;
  EngineSoundValue = 1000;
  OldLapTime = LapTime = 0;
  MyLapRecor = 32100;
  OldLapRecor = 32000;
  FirstTmExt = 1;
  EndScreen = 0;
  MyTime = StartWithTime ? MyTime - 1 : -1;
  MyNBRTours = -1;
  n = Nbr_Points;
  VX = VY = 0;
  vt = 1;
  regime = 1;
  rapport = 0;
  // Without the table of times the race starts with no time to run down.
  TimeExtend = AllTime ? AllTime[Clamp(CircSel, 0, kTimeRecords - 1)].seconds * 15360 : 0;
  Horizon = HorizonPoint{1, 20, 40000, 0};
  derapage = bracage = Travers = AccAss = accY = Assiette = VctAss = 0;
  CarHeading = TrackHeading = SlideRate = 0;
  // Nothing of the previous race carries over into this one.
  OldTravers = ThrottleLoad = BrakeForce = GripLost = SlipRevs = 0;
  CurentOnde = OndeVct = OndeLvl = EngineSoundOffset = Vibrations = CameraShift = 0;
  SteerAngle = 0;
  AfterFinish = TimeUpShown = 0;
  T = 0;
  Colision = 0;
  MyX = MyVX = OldMyX = 0;

  for (int i = 0; i <= Nbr_Points; ++i) {
    const RoadStep &st = F1_Step(RoadIndx);
    RoadPoint &p = tabpt[i];
    // Each point continues the previous sideways change and adds the curvature. A constant
    // curvature of 1 with VirageParm 1 gives 0, 0, 450, 1350, 2700. The sum is made in 64 bits
    // before RoadCoord takes it.
    p.x = i < 2 ? 0
                : RoadCoord(2 * i64(tabpt[i - 1].x) - tabpt[i - 2].x + i64(st.curvature) * (450 / VirageParm));
    p.y = 40;
    p.z = i * kStepDepth;
    p.surface = st.surface;
    p.object = st.object;
    p.marking = u16(st.marking);
    p.halfWidth = st.extraHalfWidth;
    p.step = u16(RoadIndx);
    p.variant = 1;
    if (++RoadIndx > count) RoadIndx = 1;
  }

  zStart = place * kStepDepth - kStepDepth;
  // Must come before MoveRoad, which needs the xStart chosen here.
  SetF1StartPositions(zStart, place);
  StartUpCount = StartUp = 0;
  MoveRoad(-xStart, 0, 0, 0, 0);
  for (int i = 0; i < BNR_FORMUL; ++i) TabOrder[i] = u16(i);
}

// Lines up the opponents one step apart on alternating sides, starting `depth` ahead of the
// player. The first car's track position does not depend on the player's place, because depth and
// s grow together.
void SetF1StartPositions(i32 depth, i32 place) {
  // From the second championship circuit on, TabPositions is left as it stands, so the order last
  // ranked becomes the grid.
  bool keepOrder = Playing_Mode == PLAY_CHAMPIONSHIP && CircSel != 0;
  if (!keepOrder)
    for (int i = 0; i < NbStartPlaces; ++i) TabPositions[i] = u16(i);
  if (Playing_Mode == PLAY_ARCADE) {
    // Shuffles by random swaps; drawing the same index twice changes nothing.
    for (int k = 0; k < BNR_FORMUL; ++k) {
      // A draw of BNR_FORMUL itself would reach past the grid's nine places.
      int a = F1_Random(BNR_FORMUL) % BNR_FORMUL;
      int b = F1_Random(BNR_FORMUL) % BNR_FORMUL;
      u16 t = TabPositions[a];
      TabPositions[a] = TabPositions[b];
      TabPositions[b] = t;
    }
  }
  i32 length = F1_CircuitLength();
  i32 s = place - NbStartPlaces + 30;
  xStart = 2000;
  i32 side = -2000;
  i32 d = depth;
  for (int i = 0; i < BNR_FORMUL; ++i) {
    int c = TabPositions[i] % F1_CARS;
    // Depth 0 is the player's own row. The player takes the side that was due and the car moves
    // across: at place 1 the player gets -2000 and the first car 2000.
    if (d == 0) {
      xStart = side;
      side = -side;
    }
    F1Car &car = tabf1[c];
    car.x = side;
    car.profile = c;
    car.height = car.speed = car.laneStep = car.hitAhead = car.lapTicks = car.raceTicks = 0;
    car.laneChange = car.lateralSpeed = car.stepTicks = 0;
    car.hitCar = -1;
    car.revs = 5000;
    car.gear = 6;
    // With place 10 of 10 the first car gets 22500 - 75000 - 1600 = -54100, so the circuit length
    // is added to bring it onto the lap before the line.
    car.trackPos = d - s * kStepDepth - 1600;
    if (car.trackPos < 0) car.trackPos += length;
    car.laps = F1_NO_LAP;
    car.z = d - 1600;
    car.speedBonus = 5000;
    car.startPhase = -(i * 200 + 3800);
    // In network play the cars are under local control only where MyF1Number is 0.
    car.control = (Playing_Mode == PLAY_NETWORK && MyF1Number != 0) ? F1_CONTROL_NETWORK
                                                                      : F1_CONTROL_LOCAL;
    // Needs the laps and trackPos set above; the ranking compares this value.
    car.distance = F1_CarLaps(car) * length + car.trackPos;
    side = -side;
    d -= kStepDepth;
  }
  if (Playing_Mode == PLAY_NETWORK) F1_RaceHooks.NetInitForPlay();
}

// Sorts the cars by distance, the furthest first. The comparison must stay strict: swapping equal
// distances would keep the loop running for ever. Starting from number order leaves tied cars with
// the lower number first.
void SetOtherF1Position() {
  for (int i = 0; i < BNR_FORMUL; ++i) TabPositions[i] = u16(i);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < BNR_FORMUL; ++i) {
      if (tabf1[TabPositions[i + 1]].distance > tabf1[TabPositions[i]].distance) {
        u16 t = TabPositions[i];
        TabPositions[i] = TabPositions[i + 1];
        TabPositions[i + 1] = t;
        swapped = true;
      }
    }
  }
}

// Returns how many cars the player is ahead of, not a rank counted from the front: 0 means last.
// Ahead of three cars gives 3, or 4 in network play, where the player's own record is skipped and
// one is added. It also refreshes TabPositions, until RaceFinished freezes both the result and
// that order.
i32 GetPosition() {
  if (RaceFinished) return lastPosition;
  SetOtherF1Position();
  i32 behind = 0;
  for (int c = 0; c < BNR_FORMUL; ++c) {
    // Outside network play every record is an opponent.
    if (c == MyF1Number && Playing_Mode == PLAY_NETWORK) continue;
    if (tabf1[c].distance < MyDistanceFromStart) ++behind;
  }
  if (Playing_Mode == PLAY_NETWORK) ++behind;
  lastPosition = behind;
  return behind;
}
