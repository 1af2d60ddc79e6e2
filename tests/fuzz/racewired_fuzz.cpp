// A race on a fuzzed circuit file as racer runs it: the stand-in race set up
// from the data kit's tree (KX_DATA_DIR) with the circuit replaced, the race
// loop joined to the renderer, every detail level and buffer mode, and race
// frames driven by keys taken from the input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bufmode.h"
#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "game_fuzz.h"
#include "host_display.h"
#include "kx_input.h"
#include "kx_sys_input.h"
#include "mappers.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "shell.h"
#include "../game/wired_race_testlib.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *data = getenv("KX_DATA_DIR");
  if (!data) {
    fprintf(stderr, "racewired: KX_DATA_DIR names no data tree\n");
    abort();
  }
  std::filesystem::path from = std::filesystem::absolute(data);
  fuzz::Scratch();
  std::filesystem::copy(from, ".", std::filesystem::copy_options::recursive |
                                       std::filesystem::copy_options::overwrite_existing);
  return 0;
}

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
  fuzz::WriteData("ROAD128", parts[0]);
  const std::vector<uint8_t> &keys = parts[1];
  u8 setting = keys.empty() ? 0 : keys[0];

  HOST_ResetDisplay();
  KX_Startup(4540000, 0);
  KX_InstallSpecialKey();
  WIN_ClearKeyMap();
  InitMULTIPLICATIONTables();
  F1_ResetRaceHooks();
  F1_PlugRaceWiring();
  KX_VideoMode(2);
  F1_Offscreen = KX_InitBmap(640, 480, KX_BMAP_VIRTUAL);
  KX_ClearBmap(F1_Offscreen);
  F1_InitCircParams();
  F1_InitTables();
  F1_InitCollisionDecors();
  if (CircPrm) CircPrm->chmpRace = 64536;  // the arcade race on circuit 0 (ROAD128)

  simplifie = i16(setting & 3);
  GraphBufMode = 1 + (setting >> 2) % 5;
  Nbr_Points = i16(simplifie < 3 ? 16 : GraphBufMode == 3 ? 20 : 31);
  F1_SetUpStandInRace();
  F1_ExitApp = 0;
  F1_ReInit();
  F1_FixedTicks = 1 + (setting >> 7);
  const u16 controls[4] = {Sts_KEY_ACCL, Sts_KEY_FREIN, Sts_KEY_VOLANTG, Sts_KEY_VOLANTD};
  for (size_t f = 0; f < 150 && !F1_ExitApp; ++f) {
    u8 k = keys.size() > 1 ? keys[1 + (f / 8) % (keys.size() - 1)] : 1;
    for (int c = 0; c < 4; ++c) WIN_SetKeyMap(controls[c], u16(k >> c & 1));
    F1_RaceFrame();
  }
  F1_FixedTicks = 0;
  WIN_ClearKeyMap();

  ReleaseWiredRace();
  KX_ShutDown();
  F1_ResetRaceHooks();
  return 0;
}
