// The race set-up shared by the harness, the tests and the fuzz targets.
#include "race_rig.h"

#include <cstring>

#include "cars.h"
#include "kx_arena.h"
#include "kx_input.h"
#include "kx_window_input.h"
#include "ini.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

namespace raceharness {

// Puts the game's globals into known starting states, so that a race can be run without a player
// or real course files. SetUpKeyedRace chains the hook and parameter-record set-up; HoldCourse and
// ResetRaceGlobals add the course and the race state, and neither calls the other. ResetNetRace
// stands apart: it takes the caller's road and record and stores only their addresses, so both
// must outlive the race.
void PlugRaceCalls(const RaceCalls &calls) {
  F1_ResetRaceHooks();
  if (calls.message) F1_RaceHooks.DisplayMessage = calls.message;
  if (calls.effect) F1_RaceHooks.PlayEffect = calls.effect;
  if (calls.readMs) F1_RaceHooks.ReadMs = calls.readMs;
  if (calls.waitMs) F1_RaceHooks.WaitMs = calls.waitMs;
  if (calls.readMicros) F1_RaceHooks.ReadMicros = calls.readMicros;
  if (calls.menu) F1_RaceHooks.PrincipalMenu = calls.menu;
}

void UseFactoryRecord(CircParamBlock *record) {
  CircPrm = record ? record : static_cast<CircParamBlock *>(KX_GetMem(sizeof(CircParamBlock)));
  // The defaults must be written first: the four control modes below are copied out of the record,
  // so a later change to it does not reach them.
  F1_InitDefault(CircPrm);
  Sts_KEY_FREIN = CircPrm->modes[CTL_BRAKE];
  Sts_KEY_ACCL = CircPrm->modes[CTL_ACCEL];
  Sts_KEY_VOLANTD = CircPrm->modes[CTL_RIGHT];
  Sts_KEY_VOLANTG = CircPrm->modes[CTL_LEFT];
}

void SetUpKeyedRace(const RaceCalls &calls) {
  PlugRaceCalls(calls);
  KX_InstallSpecialKey();
  WIN_ClearKeyMap();
  UseFactoryRecord();
}

void HoldCourse(int steps, u16 seconds, u16 laps) {
  TheEdit = static_cast<CircuitRoad *>(KX_GetMem(sizeof(CircuitRoad)));
  // Clears the whole block, so that each field not set below reads as zero.
  memset(TheEdit, 0, sizeof(CircuitRoad));
  TheEdit->stepCount = u16(steps);
  TheEdit->scenery = 1;
  AllTime = static_cast<TimeRecord *>(KX_GetMem(kTimeBlockSize));
  memset(AllTime, 0, kTimeBlockSize);
  for (int i = 0; i < kTimeRecords; ++i) {
    AllTime[i].seconds = seconds;
    AllTime[i].laps = laps;
  }
  TrajctTab = static_cast<VirRec *>(KX_GetMem(kLinePathRecords * sizeof(VirRec)));
  // Each record's line holds four pairs: x at the even index, speed at the odd one after it.
  for (int k = 0; k < kLinePathRecords; ++k)
    for (int w = 0; w < 8; w += 2) {
      TrajctTab[k].line[w] = 0;
      TrajctTab[k].line[w + 1] = 3000;
    }
}

void ResetRaceGlobals() {
  Playing_Mode = PLAY_ARCADE;
  AutoDemoMode = 0;
  CircSel = 0;
  ConcParm = 2;
  SndParm = 2;
  BVParm = 1;
  VirageParm = 1;
  Nbr_Points = 16;
  MyF1Number = 0;
  NbStartPlaces = 10;
  F1_ExitApp = 0;
  F1_FixedTicks = 1;
  MultForTime = 1;
  TotalMicros = 0;
  TotalTicks = 0;
  StartWithTime = 0;
  // Comes after ConcParm is set, since the gearbox is built from that value.
  InitBoiteDeVitesse(ConcParm);
}

void ResetNetRace(CircuitRoad *road, CircParamBlock *record) {
  road->stepCount = 100;
  TheEdit = road;
  F1_InitDefault(record);
  CircPrm = record;
  ConcParm = 2;
  SndParm = 1;
  InitBoiteDeVitesse(ConcParm);
  for (int c = 0; c < F1_CARS; ++c) {
    // The whole car is cleared first; setting control before this would lose it.
    tabf1[c] = F1Car{};
    tabf1[c].control = F1_CONTROL_LOCAL;
  }
  MyF1Number = 0;
  F1_ChocCount = 0;
  RaceFinished = 0;
  Playing_Mode = PLAY_NETWORK;
  F1_Protocol = 0;
  vt = regime = rapport = MyX = rltvZ = MyDistanceFromStart = 0;
}

}  // namespace raceharness
