// Race logic benchmark: a full field (the player and nine opponents) for
// 10,000 frames of one tick, headless, on a generated circuit; prints the
// microseconds per frame. Two runs: the driver on the keyboard (every key
// read pumps the window messages, as in the game), and the race logic alone
// with the controls on a mouse that reads no system state.
//   race_bench <data root> [circuit]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "circprm.h"
#include "race_harness.h"
#include "race_hooks.h"
#include "race_setup.h"

namespace {

const int kFrames = 10000;

// The accelerator on the left button, held; no key or cursor is read.
u16 HeldLeftButton(i16 *x, i16 *y) {
  *x = 320;
  *y = 200;
  return 1;
}

double Measure(const raceharness::Options &o, bool logicOnly) {
  raceharness::StartRace(o);
  if (logicOnly) {
    F1_RaceHooks.GetMouseCoordinates = HeldLeftButton;
    Sts_KEY_ACCL = MODE_MOUSELEFT;
    Sts_KEY_FREIN = MODE_MOUSERIGHT;
    Sts_KEY_VOLANTD = Sts_KEY_VOLANTG = MODE_JOYSTICK;
  }
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) {
    if (!raceharness::Frame(o, nullptr)) {
      raceharness::StartRace(o);
      if (logicOnly) F1_RaceHooks.GetMouseCoordinates = HeldLeftButton;
    }
  }
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / kFrames;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: race_bench <data root> [circuit]\n");
    return 2;
  }
  if (!raceharness::Startup(argv[1])) {
    fprintf(stderr, "race_bench: no usable data tree at %s\n", argv[1]);
    return 1;
  }
  raceharness::Options o;
  o.mode = PLAY_CHAMPIONSHIP;
  o.circuit = argc > 2 ? atoi(argv[2]) : 0;
  if (o.circuit < 0 || o.circuit > 14) o.circuit = 0;
  double keyboard = Measure(o, false);
  o.driver = raceharness::Driver::Idle;
  double logic = Measure(o, true);
  printf("race frame with keyboard reads: %.2f us\n", keyboard);
  printf("race logic alone: %.2f us per frame (%d frames, budget 50 us)\n", logic, kFrames);
  raceharness::Shutdown();
  return 0;
}
