// The renderer's calls into the race game, made through this table so that the
// race game plugs its functions in and tests can record the calls. Every entry
// starts as a function that does nothing.
#pragma once
#include "kx_types.h"
#include "road_window.h"

struct RaceCalls {
  void (*DoBarrieresCollisions)(i16 n, RoadPoint *road);
  void (*ManageAllF1)();
  void (*RangerParOrdre)();
  void (*Error_Debug)(const char *text);
};

extern RaceCalls RenderRaceCalls;

// Puts every entry back to its do-nothing default.
void ResetRaceCalls();
