// The headless race harness over the game's own race loop.
#include "race_harness.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "frame_race.h"
#include "kx_arena.h"
#include "kx_input.h"
#include "kx_window_input.h"
#include "player_car.h"
#include "race_calls.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_rig.h"
#include "race_setup.h"
#include "road_ring.h"
#include "road_window.h"
#include "shell.h"

namespace raceharness {

namespace {

// Runs the game's race loop without screen, clock or keyboard. InstallHooks replaces the screens
// and messages by counters that write to the Result behind the recording pointer, and the clock by
// constants. StartRace sets the game's globals, Frame feeds the driver's input and advances one
// step, and Run repeats that and gathers the result. RecordDemo steers through the same frames
// while filling MyAutoPlay, then has the drive replayed at each detail setting. The state lives in
// globals, so only one race can run at a time, and Startup must come first.
bool arenaStarted;
Result *recording;  // where the hooks count what the race showed

const i16 MSG_TIME_EXTENDED = 5;

void Message(i16 id, i16, i16) {
  if (recording && id == MSG_TIME_EXTENDED) ++recording->timeBonusMessages;
}
void WinScreen() {
  if (recording) ++recording->winScreens;
}
void DefeatScreen() {
  if (recording) ++recording->defeatScreens;
}
void TitleScreen() {
  if (recording) ++recording->titleScreens;
}
i16 Classification() {
  if (recording) ++recording->classifications;
  return 0;
}
// Back at the main menu the harness run is over.
void Menu() { F1_ExitApp = 1; }
// No wall clock: the harness gives every frame its fixed ticks.
u32 NoClock() { return 0; }
u64 NoMicros() { return 0; }
void NoWait(u32) {}

// A frame's effects on the race without its drawing, at the detail level:
// the barriers and the opponents are those the game meets on the screen.
void RaceCallsAtDetail(i16 level, i16 far, RoadPoint *road, i32, i32, i32) {
  F1_FrameRaceCalls(level, far, road, kRaceFrameZOffset);
}

// Startup and StartRace both call this; it only assigns pointers, so repeating it does no harm.
// The collision, opponent and ordering calls get the game's real functions, because the race's
// course depends on them.
void InstallHooks() {
  RaceCalls calls;
  calls.message = Message;
  calls.readMs = NoClock;
  calls.waitMs = NoWait;
  calls.readMicros = NoMicros;
  calls.menu = Menu;
  PlugRaceCalls(calls);
  F1_RaceHooks.DisplayWinRaceScreen = WinScreen;
  F1_RaceHooks.DisplayDefaiteScreen = DefeatScreen;
  F1_RaceHooks.DisplayTravoneScreen = TitleScreen;
  F1_RaceHooks.StopRacingAndDClsmt = Classification;
  F1_RaceHooks.DisplayRoad = RaceCallsAtDetail;
  RenderRaceCalls.DoBarrieresCollisions = DoBarrieresCollisions;
  RenderRaceCalls.ManageAllF1 = ManageAllF1;
  RenderRaceCalls.RangerParOrdre = RangerParOrdre;
}

// Holds or releases a driving control through the key map, as the window
// procedure would for its key.
void Press(int control, bool down) {
  // A mode below 256 is itself the key-map index. For a typed key the index is the upper-case
  // character, so 'a' (97) sets entry 65. Other modes are ignored.
  if (!CircPrm) return;
  u16 mode = CircPrm->modes[control];
  u16 key = CircPrm->keys[control];
  if (mode < 256)
    WIN_SetKeyMap(mode, down ? 1 : 0);
  else if (mode == MODE_TYPED)
    WIN_SetKeyMap(u16(toupper(key & 0xFF)), down ? 1 : 0);
}

void ReleaseAll() {
  for (int c = 0; c < kControls; ++c) Press(c, false);
}

// Steering has a dead band of 25 either side of the wanted angle: for 100, right is held below 75,
// left above 125 and neither between, which keeps the keys from alternating every frame.
void DriveKeys(const Options &o) {
  i32 want = AutopilotSteer(o.lane);
  const i32 margin = 25;
  Press(CTL_RIGHT, SteerAngle < want - margin);
  Press(CTL_LEFT, SteerAngle > want + margin);
  bool slow = o.speedLimit > 0 && vt > o.speedLimit;
  Press(CTL_ACCEL, !slow);
  Press(CTL_BRAKE, slow);
}

}  // namespace

bool Startup(const std::string &dataRoot) {
  std::error_code ec;
  // The change of directory comes first because the paths after it are relative to the data tree.
  // It stays in effect even when a later step fails.
  std::filesystem::current_path(dataRoot, ec);
  if (ec) return false;
  if (!std::filesystem::exists("DATA/CPRM128", ec)) return false;
  // The arena is set up once per process; Shutdown leaves it in place, so a later Startup reuses
  // it.
  if (!arenaStarted) {
    KX_MemAsked_Var = 4540000;
    if (KX_InitMemManager() != 0) return false;
    arenaStarted = true;
  }
  InstallHooks();
  KX_InstallSpecialKey();
  F1_InitCircParams();
  F1_InitTables();
  F1_InitCollisionDecors();
  return CircPrm != nullptr && TestTabMap != nullptr;
}

void Shutdown() {
  CloseCollisions();
  F1_ReleaseTables();
  F1_ReleaseCircData();
  if (MyAutoPlay) KX_Release(MyAutoPlay);
  if (CircPrm) KX_Release(CircPrm);
  // Cleared so that Press, RecordDemo and a second Shutdown see that the blocks are gone.
  MyAutoPlay = nullptr;
  CircPrm = nullptr;
}

// Adds the lateral error five road points ahead to the error at the next point, each divided by
// 40: x of 2000 and 400 with lane 0 gives 50 + 10 = 60. The far point anticipates bends, the near
// one pulls the car back to its line.
i32 AutopilotSteer(int lane) {
  i16 a = RingNext(n);
  i16 k = a;
  for (int i = 0; i < 4; ++i) k = RingNext(k);
  i32 aim = tabpt[k].x + lane;
  i32 offset = tabpt[a].x + lane;
  i32 steer = aim / 40 + offset / 40;
  return steer < -400 ? -400 : steer > 400 ? 400 : steer;
}

void StartRace(const Options &o) {
  InstallHooks();
  WIN_ClearKeyMap();
  Playing_Mode = o.mode;
  // Negative detail and zero buffer mode leave the current globals alone; the window points are
  // set after both.
  if (o.detail >= 0) simplifie = i16(o.detail);
  if (o.bufMode > 0) GraphBufMode = o.bufMode;
  F1_SetWindowPoints();
  CircSel = i16(o.circuit);
  MyF1Number = 0;
  NbStartPlaces = 10;
  BVParm = 1;
  ConcParm = i16(o.difficulty);
  if (o.mode == PLAY_DEMO) {
    AutoDemoMode = 1;
    // A demonstration runs at difficulty 2 whatever was asked for; the requested value is kept
    // aside first.
    ConcParmBeforeDemo = ConcParm;
    ConcParm = 2;
    AutoPlayIndx = 0;
    VirageParm = 1;
  } else {
    AutoDemoMode = 0;
  }
  if (CircPrm) CircPrm->conc = u16(ConcParm);
  InitBoiteDeVitesse(ConcParm);
  ChangeCirc = 1;
  InstalBuffer(1);
  InitForPlay(i16(o.place));
  F1_FixedTicks = o.ticks;
  // The menu hook set this to 1 if an earlier race ended there, so it must be cleared before the
  // next one.
  F1_ExitApp = 0;
  F1_ReInit();
}

bool Frame(const Options &o, FrameState *state) {
  if (o.driver == Driver::Autopilot)
    DriveKeys(o);
  else if (o.driver == Driver::Idle)
    ReleaseAll();
  // Input goes in before the step, and the state below is read after it. With the demo driver the
  // key map is left untouched.
  bool running = F1_RaceFrame() == 0;
  if (state) {
    state->speed = vt;
    state->revs = regime;
    state->gear = rapport;
    state->myX = MyX;
    state->road = RoadIndxM32;
    state->laps = MyNBRTours;
    state->timeExtend = TimeExtend;
    state->place = BNR_FORMUL + 1 - GetPosition();
    for (int c = 0; c < BNR_FORMUL; ++c)
      state->cars[c] = CarState{tabf1[c].x, tabf1[c].distance, tabf1[c].speed, F1_CarLaps(tabf1[c])};
  }
  return running;
}

std::string FormatFrame(const FrameState &s) {
  char line[512];
  int len = snprintf(line, sizeof line, "%d v=%d r=%d g=%d x=%d s=%d l=%d t=%d p=%d |", s.frame,
                     s.speed, s.revs, s.gear, s.myX, s.road, s.laps, s.timeExtend, s.place);
  std::string out(line, size_t(len > 0 ? len : 0));
  for (const CarState &c : s.cars) {
    len = snprintf(line, sizeof line, " %d,%d,%d", c.x, c.distance, c.speed);
    out.append(line, size_t(len > 0 ? len : 0));
  }
  out += '\n';
  return out;
}

Result Run(const Options &o, std::string *trace) {
  Result r;
  // The hooks write through this pointer to a local object, so it must be reset before returning.
  // It is set ahead of StartRace, so calls made during setup count too.
  recording = &r;
  StartRace(o);
  r.minTimeExtend = TimeExtend;
  bool wasUp = false;
  for (r.frames = 0; r.frames < o.maxFrames;) {
    FrameState s;
    s.frame = r.frames;
    bool running = Frame(o, &s);
    ++r.frames;
    if (trace) *trace += FormatFrame(s);
    // Counts only the change from ground to air: Decole values 0, 1, 1, 0, 1 make two jumps.
    if (Decole && !wasUp) ++r.jumps;
    wasUp = Decole != 0;
    if (Colision) ++r.barrierHits;
    if (TimeExtend < r.minTimeExtend) r.minTimeExtend = TimeExtend;
    if (Playing_Mode == PLAY_ARCADE && TimeExtend < 0) r.timedOut = true;
    if (!running) {
      r.ended = true;
      break;
    }
    if (o.mode == PLAY_PRACTICE && MyNBRTours >= o.practiceLaps) break;
  }
  r.endScreen = EndScreen;
  r.lapsDone = MyNBRTours;
  for (int c = 0; c < BNR_FORMUL; ++c) r.carLaps.push_back(F1_CarLaps(tabf1[c]));
  ReleaseAll();
  recording = nullptr;
  return r;
}

bool RecordDemo(int circuit, int lane) {
  if (!MyAutoPlay) MyAutoPlay = static_cast<AutoPlay *>(KX_GetMem(sizeof(AutoPlay)));
  if (!MyAutoPlay) return false;
  memset(MyAutoPlay, 0, sizeof(AutoPlay));
  Options o;
  o.mode = PLAY_DEMO;
  o.circuit = circuit;
  o.ticks = 3;
  o.driver = Driver::Demo;
  o.lane = lane;
  StartRace(o);
  AutoPlayPas last = {0, 1, 0, 0};
  // The cap ends the loop even if the race never reports its end.
  for (int f = 0; f < 2000; ++f) {
    int i = AutoPlayIndx;
    if (i >= 0 && i < kAutoPlayFrames) {
      last = AutoPlayPas{i16(AutopilotSteer(lane)), 1, 0, 0};
      // The steering is stored in the slot at the current index before the frame runs, so the game
      // drives by the value just computed.
      MyAutoPlay->frames[i] = last;
    }
    if (!Frame(o, nullptr)) break;
  }
  bool whole = AutoPlayIndx > kDemoFrames;
  // Repeats the last step over the unused tail, so that a replay running slightly further does not
  // meet zeroed entries. The index was judged above, before this.
  for (int i = AutoPlayIndx; i >= 0 && i < kAutoPlayFrames; ++i) MyAutoPlay->frames[i] = last;
  return whole && DemoDrivesAtEveryDetail(circuit);
}

bool DemoDrivesAtEveryDetail(int circuit) {
  // The settings the options screen steps through: detail level, buffer mode.
  static const int kSettings[6][2] = {{1, 2}, {2, 3}, {3, 3}, {3, 4}, {3, 5}, {0, 1}};
  // StartRace overwrites both settings on each pass, so they are saved here and put back after the
  // loop, with the window points set again to match.
  const i16 detail = simplifie;
  const i32 bufMode = GraphBufMode;
  bool clean = true;
  for (int k = 0; k < 6 && clean; ++k) {
    Options o;
    o.mode = PLAY_DEMO;
    o.circuit = circuit;
    o.driver = Driver::Demo;
    o.detail = kSettings[k][0];
    o.bufMode = kSettings[k][1];
    Result r = Run(o, nullptr);
    // Run also counts the frame that reports the end, so a full drive of 800 frames gives 801. The
    // first failing setting stops the loop.
    clean = r.ended && r.frames == kDemoFrames + 1 && r.barrierHits == 0;
  }
  simplifie = detail;
  GraphBufMode = bufMode;
  F1_SetWindowPoints();
  return clean;
}

}  // namespace raceharness
