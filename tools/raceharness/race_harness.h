// The headless race harness: runs races of the game's own race loop frame by
// frame on a data tree, with a fixed tick count per frame and scripted driver
// input (the key map the window procedure would fill, or a demonstration
// record), and writes a per-frame trace. The race's calls into the screens,
// messages and sound are recorded instead of shown.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "kx_types.h"

namespace raceharness {

enum class Driver {
  Autopilot,  // accelerator held, steering keys keep the car on the road
  Idle,       // no control touched
  Demo,       // the demonstration record in MyAutoPlay drives
};

struct Options {
  int circuit = 0;      // circuit index 0 to 14
  int mode = 1;         // way of playing 1 to 5
  int ticks = 1;        // ticks per frame (a demonstration always takes 3)
  int difficulty = 2;
  int place = 10;       // the player's grid place
  int maxFrames = 30000;
  int practiceLaps = 2; // practice has no end of its own: stop after these laps
  Driver driver = Driver::Autopilot;
  int speedLimit = 0;   // the autopilot brakes above this speed (0: never)
  int lane = 0;         // the autopilot's lateral offset from the road centre
  int detail = -1;      // detail level 0 to 3 (simplifie); -1: the record's
  int bufMode = 0;      // buffer mode 1 to 5 (GraphBufMode); 0: the record's
};

struct CarState {
  i32 x, distance, speed, laps;
};

struct FrameState {
  int frame;
  i32 speed, revs, gear, myX, road, laps, timeExtend, place;
  CarState cars[9];
};

struct Result {
  int frames = 0;
  bool ended = false;         // the race loop ended (end screens reached)
  int endScreen = 0;          // EndScreen when it ended
  int winScreens = 0, defeatScreens = 0, classifications = 0, titleScreens = 0;
  int timeBonusMessages = 0;  // time-extended messages shown
  int jumps = 0;              // take-offs
  int barrierHits = 0;        // frames with a barrier collision
  int lapsDone = 0;           // the player's laps at the end
  int minTimeExtend = 0;
  bool timedOut = false;      // the arcade clock ran out
  std::vector<int> carLaps;   // each opponent's laps at the end
};

// Starts the library's arena and the game's tables from the data tree at
// dataRoot (its DATA directory holds the game's files); false when the data
// cannot be used. The working directory becomes dataRoot.
bool Startup(const std::string &dataRoot);
void Shutdown();

// Sets up a race as the main menu does (circuit, way of playing, grid).
void StartRace(const Options &options);
// Runs one frame; false once the race loop has ended.
bool Frame(const Options &options, FrameState *state);
// A whole race; each frame's trace line goes to trace when given.
Result Run(const Options &options, std::string *trace);
std::string FormatFrame(const FrameState &state);

// Records a demonstration drive into MyAutoPlay on the circuit with the
// autopilot; true when it drove its 800 frames without a collision and
// replays so at every detail level. The record then replays with
// Driver::Demo.
bool RecordDemo(int circuit, int lane);
// The drive in MyAutoPlay replayed on the circuit at each detail setting of
// the options screen (each meets the barriers of its own code rewrite and
// has its own road window): true when every replay runs its 800 frames
// without a collision.
bool DemoDrivesAtEveryDetail(int circuit);
// Frames a demonstration runs before it ends by itself.
const int kDemoFrames = 800;
// Road centre ahead of the car as the autopilot sees it, and its steering.
i32 AutopilotSteer(int lane);

}  // namespace raceharness
