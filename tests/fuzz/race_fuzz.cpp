// A race on a fuzzed circuit file: the circuit through its loader, the
// set-up on the grid and race frames driven by keys taken from the input.
#include <cstring>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "game_fuzz.h"
#include "kx_input.h"
#include "kx_sys_input.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_rig.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

namespace {

u32 clockMs;
void NoMessage(i16, i16, i16) {}
void NoEffect(i16) {}
u32 Clock() { return clockMs; }
void Wait(u32 ms) { clockMs += ms; }
void Menu() { F1_ExitApp = 1; }

// Racing lines for every step, in file order (big-endian).
std::vector<uint8_t> PathImage() {
  std::vector<uint8_t> v;
  for (int r = 0; r < kLinePathRecords; ++r)
    for (int w = 0; w < 8; ++w) {
      u16 x = w % 2 ? 3000 : u16(i16((r % 7) * 200 - 600));
      v.push_back(u8(x >> 8));
      v.push_back(u8(x));
    }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  auto parts = fuzz::Split(data, size, 2);
  // A circuit file of another length ends the game (the loaders' tests cover
  // that): the input's bytes are taken as a whole file.
  parts[0].resize(sizeof(CircuitRoad));
  CircuitRoad road;
  memcpy(&road, parts[0].data(), sizeof road);
  F1_FormatRoadData(&road);
  // The loader ends the game on a refused image; its tests cover that.
  if (!F1_RoadImageValid(&road, u32(parts[0].size()))) return 0;
  const std::vector<uint8_t> &keys = parts[1];

  fuzz::Library lib(4u << 20);
  static const std::vector<uint8_t> path = PathImage();
  fuzz::WriteData("ROAD128", parts[0]);
  fuzz::WriteData("TRJT128", path);
  clockMs = 0;
  raceharness::RaceCalls calls;
  calls.message = NoMessage;
  calls.effect = NoEffect;
  calls.readMs = Clock;
  calls.waitMs = Wait;
  calls.menu = Menu;
  raceharness::SetUpKeyedRace(calls);
  ConcParm = 2;
  MountCircDATA(128);
  for (int i = 0; i < kTimeRecords; ++i) {
    AllTime[i].seconds = 60;
    AllTime[i].laps = 2;
  }
  F1_InitTables();
  F1_InitCollisionDecors();
  u8 setting = keys.empty() ? 0 : keys[0];
  raceharness::ResetRaceGlobals();
  Playing_Mode = setting & 1 ? PLAY_PRACTICE : PLAY_ARCADE;
  BVParm = i16(setting >> 1 & 1);
  VirageParm = i16(1 + (setting >> 2 & 1));
  Nbr_Points = i16(8 + (setting >> 3 & 15) % 26);
  F1_FixedTicks = 1 + (setting >> 7);
  InitForPlay(i16(1 + (setting >> 4) % 10));
  F1_ReInit();

  // Each key byte holds for 16 frames: accelerator, brake, left, right.
  const u16 controls[4] = {Sts_KEY_ACCL, Sts_KEY_FREIN, Sts_KEY_VOLANTG, Sts_KEY_VOLANTD};
  for (size_t f = 0; f < 800 && !F1_ExitApp; ++f) {
    u8 k = keys.size() > 1 ? keys[1 + (f / 16) % (keys.size() - 1)] : 1;
    for (int c = 0; c < 4; ++c) WIN_SetKeyMap(controls[c], u16(k >> c & 1));
    if (F1_RaceFrame()) break;
  }

  WIN_ClearKeyMap();
  CloseCollisions();
  F1_ReleaseTables();
  F1_ResetRaceHooks();
  F1_ReleaseCircData();
  KX_Release(CircPrm);
  CircPrm = nullptr;
  return 0;
}
