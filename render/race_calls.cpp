// Do-nothing defaults of the renderer's calls into the race game.
#include "race_calls.h"

static void NoBarriers(i16, RoadPoint *) {}
static void NoCars() {}
static void NoSort() {}
static void NoDebug(const char *) {}

RaceCalls RenderRaceCalls = {NoBarriers, NoCars, NoSort, NoDebug};

void ResetRaceCalls() { RenderRaceCalls = RaceCalls{NoBarriers, NoCars, NoSort, NoDebug}; }
