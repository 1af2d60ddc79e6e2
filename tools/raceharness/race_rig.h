// The race set-up shared by the race harness, the race and network tests and
// their fuzz targets: the headless race's clock and menu calls, the factory
// parameter record with its driving controls, a course held in memory, the
// race globals of a fresh arcade race and the state a network race starts
// from.
#pragma once
#include "circprm.h"
#include "data_files.h"
#include "kx_types.h"

namespace raceharness {

// The calls a headless race answers itself; a null call keeps the hook
// table's default. Every other hook is reset to its default.
struct RaceCalls {
  void (*message)(i16 id, i16 ticks, i16 mode) = nullptr;
  void (*effect)(i16 effect) = nullptr;
  u32 (*readMs)() = nullptr;
  void (*waitMs)(u32 ms) = nullptr;
  u64 (*readMicros)() = nullptr;
  void (*menu)() = nullptr;
};
void PlugRaceCalls(const RaceCalls &calls);

// CircPrm := `record` (an arena block when null) holding the factory values;
// the driving controls' modes taken from it.
void UseFactoryRecord(CircParamBlock *record = nullptr);

// A race driven through the key map: the calls plugged, the special keys
// installed, no key down, and the factory record in an arena block.
void SetUpKeyedRace(const RaceCalls &calls);

// TheEdit, AllTime and TrajctTab as arena blocks: a course of `steps` zero
// steps on scenery set 1, every circuit `seconds` long with `laps` laps, and
// every racing line at x 0 and speed 3000.
void HoldCourse(int steps, u16 seconds, u16 laps);

// The globals of a fresh arcade race on circuit 0: difficulty 2, effects on,
// automatic gearbox, 16 road points, one tick a frame, the player car 0 of a
// ten-car grid; the gearbox built for the difficulty.
void ResetRaceGlobals();

// A network race's starting state over an in-memory course of 100 steps and
// the factory record: every car driven here, no crash or finish yet, the
// player's car at rest.
void ResetNetRace(CircuitRoad *road, CircParamBlock *record);

}  // namespace raceharness
