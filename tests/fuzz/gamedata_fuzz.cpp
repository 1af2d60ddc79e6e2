// The game's data files through their loaders: circuit (ROAD), time records
// (TmEx), racing lines (TRJT), recorded drive (Auto), message line list
// (OCmp) and the car line lists (F1?.LIN). A circuit the loader refuses, and
// a file of the wrong length, end the game; those are left to the loaders'
// own tests.
#include <cstring>

#include "circprm.h"
#include "data_files.h"
#include "game_fuzz.h"
#include "race_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Library lib;
  auto parts = fuzz::Split(data, size, 8);
  const char *names[] = {"ROAD128", "TMEX130", "TRJT128", "AUTO128", "OCMP7", "F1G.LIN", "F1B.LIN", "F1R.LIN"};
  for (int i = 0; i < 8; ++i) fuzz::WriteData(names[i], parts[size_t(i)]);
  ConcParm = 2;

  CircuitRoad road;
  memset(&road, 0, sizeof road);
  if (!parts[0].empty()) memcpy(&road, parts[0].data(), parts[0].size() < sizeof road ? parts[0].size() : sizeof road);
  F1_FormatRoadData(&road);
  bool timesWhole = parts[1].empty() || parts[1].size() >= kTimeFileSize;
  if (F1_RoadImageValid(&road, u32(parts[0].size())) && timesWhole && F1_PathSizeValid(u32(parts[2].size()))) {
    MountCircDATA(128);
    // Every step the race reads, through the accessor the race uses.
    for (i32 k = -3; k < F1_StepCount() + 8; ++k) F1_Step(k);
    F1_ReleaseCircData();
  }
  if (parts[3].empty() || parts[3].size() >= sizeof(AutoPlay))
    if (AutoPlay *a = LoadDATA_Alloc_Ptr_AutoPlay("Auto", 128)) KX_Release(a);
  if (LineList *l = MountGraphMessageDATA(7)) KX_Release(l);
  F1_LoadCars();
  F1_ReleaseCars();
  return 0;
}
