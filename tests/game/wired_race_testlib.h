// What a race set up through the game's own wiring holds, released the way
// the shell releases it after a race, back to the windowed video mode.
#pragma once
#include "data_files.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "shell.h"

inline void ReleaseWiredRace() {
  CloseCollisions();
  F1_ReleaseRendererTables();
  F1_ReleaseTables();
  F1_ReleaseCircData();
  for (void **block : {reinterpret_cast<void **>(&MyAutoPlay), reinterpret_cast<void **>(&CircPrm)}) {
    if (*block) KX_Release(*block);
    *block = nullptr;
  }
  F1_ReleaseRacePictures();
  KX_FreeBmap(F1_Offscreen);
  F1_Offscreen = nullptr;
  KX_VideoMode(1);
}
