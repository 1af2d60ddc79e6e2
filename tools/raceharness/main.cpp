// raceharness: runs one race of the game headless and prints its per-frame
// trace, then a summary line.
//   raceharness <data root> [circuit=N] [mode=N] [ticks=N] [difficulty=N]
//               [place=N] [frames=N] [laps=N] [driver=auto|idle|demo]
//               [limit=N] [demo=N] [detail=N] [bufmode=N] [quiet]
// demo=N records the demonstration drive N (1 to 3) with the autopilot first
// and then replays it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "race_harness.h"

namespace {

// Parses name=value arguments into race options, checks them, starts the harness on the data tree
// and prints the outcome of one race. With a demo number it first records a drive into the shared
// demonstration record, then runs the race in mode 5 with that record driving. Arg fails both for
// another name and for a value with trailing text, so "laps=2x" ends up reported as an unknown
// argument. Bad arguments exit with 2 and an unusable data tree with 1.
bool Arg(const char *arg, const char *name, int *value) {
  size_t len = strlen(name);
  if (strncmp(arg, name, len) != 0 || arg[len] != '=') return false;
  char *end = nullptr;
  long v = strtol(arg + len + 1, &end, 10);
  if (!end || *end != '\0') return false;
  *value = int(v);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: raceharness <data root> [name=value ...]\n");
    return 2;
  }
  raceharness::Options o;
  int demo = 0;
  bool quiet = false;
  for (int i = 2; i < argc; ++i) {
    const char *a = argv[i];
    if (Arg(a, "circuit", &o.circuit) || Arg(a, "mode", &o.mode) || Arg(a, "ticks", &o.ticks) ||
        Arg(a, "difficulty", &o.difficulty) || Arg(a, "place", &o.place) ||
        Arg(a, "frames", &o.maxFrames) || Arg(a, "laps", &o.practiceLaps) ||
        Arg(a, "limit", &o.speedLimit) || Arg(a, "demo", &demo) ||
        Arg(a, "detail", &o.detail) || Arg(a, "bufmode", &o.bufMode))
      continue;
    if (strcmp(a, "driver=auto") == 0) {
      o.driver = raceharness::Driver::Autopilot;
    } else if (strcmp(a, "driver=idle") == 0) {
      o.driver = raceharness::Driver::Idle;
    } else if (strcmp(a, "driver=demo") == 0) {
      o.driver = raceharness::Driver::Demo;
    } else if (strcmp(a, "quiet") == 0) {
      quiet = true;
    } else {
      fprintf(stderr, "raceharness: unknown argument %s\n", a);
      return 2;
    }
  }
  // These bounds are checked before any game code runs. The limit on demo also keeps the index
  // into the circuit table below within its three entries.
  if (o.circuit < 0 || o.circuit > 14 || o.mode < 1 || o.mode > 5 || o.mode == 4 ||
      o.ticks < 1 || o.ticks > 6 || o.difficulty < 0 || o.difficulty > 2 || o.place < 1 ||
      o.place > 10 || demo < 0 || demo > 3 || o.detail < -1 || o.detail > 3 ||
      o.bufMode < 0 || o.bufMode > 5) {
    fprintf(stderr, "raceharness: a value is out of range\n");
    return 2;
  }
  if (!raceharness::Startup(argv[1])) {
    fprintf(stderr, "raceharness: no usable data tree at %s\n", argv[1]);
    return 1;
  }
  if (demo) {
    static const int kDemoCircuits[3] = {4, 9, 11};
    // The demo's circuit replaces a circuit given on the command line: demo=2 takes entry 1,
    // circuit 9.
    o.circuit = kDemoCircuits[demo - 1];
    // A failed recording only warns; the replay still runs, so its trace shows where the drive
    // went wrong.
    if (!raceharness::RecordDemo(o.circuit, 0)) fprintf(stderr, "raceharness: the drive was cut short\n");
    o.mode = 5;
    o.driver = raceharness::Driver::Demo;
  }
  std::string trace;
  // With quiet no trace pointer is passed, so no frame text is built and the empty string prints
  // nothing.
  raceharness::Result r = raceharness::Run(o, quiet ? nullptr : &trace);
  fputs(trace.c_str(), stdout);
  printf("frames=%d ended=%d endscreen=%d win=%d defeat=%d laps=%d jumps=%d hits=%d bonus=%d "
         "timeout=%d\n",
         r.frames, r.ended ? 1 : 0, r.endScreen, r.winScreens, r.defeatScreens, r.lapsDone,
         r.jumps, r.barrierHits, r.timeBonusMessages, r.timedOut ? 1 : 0);
  // Starts above any real lap count, so the first opponent replaces it.
  int fewest = 1 << 30;
  for (int l : r.carLaps) fewest = l < fewest ? l : fewest;
  printf("opponents' fewest laps=%d\n", fewest);
  raceharness::Shutdown();
  return 0;
}
