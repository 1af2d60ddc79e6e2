// A race on a synthetic circuit held in memory: the arena, the parameter
// record, the time records, the racing lines and a course of chosen steps,
// with the race's calls into the rest of the game recorded.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "kx_arena.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_window_input.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_rig.h"
#include "race_loop.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

namespace racetest {

struct Calls {
  std::vector<int> messages;
  int effects[64] = {};
  u64 clockUs = 0;
  u32 waitOvershootUs = 0;  // how much longer than asked a wait lasts
  std::vector<u32> waits;
};
inline Calls &Recorded() {
  static Calls calls;
  return calls;
}

inline void Message(i16 id, i16, i16) { Recorded().messages.push_back(id); }
inline void Effect(i16 e) {
  if (e >= 0 && e < 64) ++Recorded().effects[e];
}
inline u32 Clock() { return u32(Recorded().clockUs / 1000); }
inline u64 Micros() { return Recorded().clockUs; }
// A wait moves the fake clock on; even one of 0 ms pumps messages for a while.
inline void Wait(u32 ms) {
  Recorded().waits.push_back(ms);
  Recorded().clockUs += (ms ? ms * 1000u : 50u) + Recorded().waitOvershootUs;
}
inline void Menu() { F1_ExitApp = 1; }

class Race : public ::testing::Test {
 protected:
  static const int kSteps = 40;

  void SetUp() override {
    KX_Flags_Var = 0;
    KX_MemAsked_Var = 4 * 1024 * 1024;
    ASSERT_EQ(0, KX_InitMemManager());
    Recorded() = Calls();
    raceharness::RaceCalls calls;
    calls.message = Message;
    calls.effect = Effect;
    calls.readMs = Clock;
    calls.waitMs = Wait;
    calls.readMicros = Micros;
    calls.menu = Menu;
    raceharness::SetUpKeyedRace(calls);
    raceharness::HoldCourse(kSteps, 60, 3);
    F1_InitTables();
    F1_InitCollisionDecors();
    raceharness::ResetRaceGlobals();
  }

  void TearDown() override {
    CloseCollisions();
    F1_ReleaseTables();
    F1_ResetRaceHooks();
    KX_ShutMemManager();
    TheEdit = nullptr;
    AllTime = nullptr;
    TrajctTab = nullptr;
    CircPrm = nullptr;
    WIN_ClearKeyMap();
  }

  void Steps(int from, int to, RoadStep step) {
    for (int k = from; k <= to; ++k) TheEdit->steps[k] = step;
  }

  // A race set up on the grid and the fade-in passed.
  void Start(int place = 10) {
    InitForPlay(i16(place));
    F1_ReInit();
  }

  // Runs frames until the player has crossed the line (racing).
  void RunToLine(int limit = 5000) {
    for (int i = 0; i < limit && MyNBRTours < 0; ++i) F1_RaceFrame();
  }
};

}  // namespace racetest
