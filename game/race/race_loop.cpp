// The race loop: frame ticks from the stopwatch (paced to real time), race
// clocks, the end-of-race rules of each way of playing, the cockpit numbers
// and engine sound, the player's motion, the render call and the speed,
// brakes, revs and suspension of the next frame.
#include "race_loop.h"

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_messages.h"
#include "race_setup.h"
#include "road_ring.h"
#include "road_window.h"
#include "shell.h"

i32 MultForTime = 2;
i32 FrameMicros;
i64 TotalMicros;
i32 TotalTicks;
static i32 LastTotalTicks = -1;
i16 StartUpCount, StartUp;
i32 LapTime, MyTime, LastLapTime, MyLapRecor, OldLapRecor, OldLapTime, TimeExtend;
static i32 BlinkTicks;
i16 RaceFinished = 1, StopAnims, EndScreen, AfterFinish, TimeUpShown;
i16 AutoPlayIndx;
static i16 FadeInCount;
u8 TheCielClr;
i32 F1_FixedTicks;
i32 F1_WaitCounter;

namespace {

u64 stopwatchStart;
// How far the frames so far ran past their paced length, in microseconds:
// the next frame is that much shorter, so that frames keep the ticks' time.
i32 paceCarry;
bool frameAborted;  // the race was ended or restarted inside the frame

// What the cockpit shows, so that numbers are drawn only when they change.
struct Shown {
  i32 seconds, lapClock, laps, best, blink;
};
Shown shown;

const i16 FX_BEEP = 27;
const u16 kEntryBrake = 223;  // typed-character slot of the brake
const i32 kTimeUnit = 256 * 60;  // TimeExtend per second

// Counters of the top bar, by their x position.
const i16 kCounterArcadeSeconds = 342;  // time left in the arcade race
const i16 kCounterLapClock = 330;       // the running lap's time
const i16 kCounterLapTimes = 230;       // the last lap, then the best lap
const i16 kCounterPlace = 470;
const i16 kCounterLap = 560, kCounterLapSlash = 573, kCounterLaps = 588;  // "lap / laps"
// The arcade time blinks in its last seconds, changing every 15 ticks.
const i32 kBlinkSeconds = 5, kBlinkTicks = 15;
const i32 kNoNumber = 32768, kSlash = -32768;  // DrawNumber's blank and '/'
// After a lap the last lap's time shows this long, then the best lap's.
const i32 kLastLapTicks = 180, kBestLapTicks = 300;

const i32 kRevsDrop[7] = {200, 100, 50, 35, 20, 12, 15};

i32 Difficulty() { return Clamp(ConcParm, 0, 2); }

void PauseEngine() {
  if (SndParm != 0) F1_RaceHooks.PauseEngine(1);
}

void StopForGood() {
  StopAnims = 1;
  PauseEngine();
}

void ShiftDown() {
  if (regime < rapport * 1000 + 1000 && rapport > 1) {
    --rapport;
    F1_RevsFollowSpeed();
  }
}

bool RaceDone() { return MyNBRTours == F1_RaceLaps(); }

bool Win() { return BNR_FORMUL + 1 - GetPosition() == 1; }

void EndScreens() {
  if (EndScreen == 1)
    F1_RaceHooks.DisplayWinRaceScreen();
  else if (EndScreen == 3)
    F1_RaceHooks.DisplayDefaiteScreen();
}

// The end of a race: the next one is set up by the screens, or the game ends.
void NextRace() {
  frameAborted = true;
  if (!F1_ExitApp) F1_ReInit();
}

void ArcadeRules() {
  if (TimeExtend > 10) TimeUpShown = 0;
  bool done = RaceDone();
  if (done) {
    RaceFinished = 1;
    ShiftDown();
  } else if (TimeExtend >= 0) {
    InitWaiting(480);
  }
  if (TimeExtend < 0 && !done) {
    TimeExtend = -1;
    if (vt < 201) {
      if (WaitRangeStatus(420, 480) && !TimeUpShown) {
        F1_RaceHooks.DisplayMessage(MSG_TIME_UP, 60, MSGMODE_STEADY);
        TimeUpShown = 1;
      }
      if (WaitRangeStatus(180, 360)) {
        StopForGood();
        F1_RaceHooks.DisplayMessage(MSG_GAME_OVER, 60, MSGMODE_STEADY);
        F1_WaitCounter -= 120;
        if (F1_WaitCounter < 0) F1_WaitCounter = 0;
        EndScreen = 3;
      }
      RaceFinished = 1;
      StopAnims = 1;
      PauseEngine();
    } else {
      if (WaitRangeStatus(420, 480)) {
        if (!TimeUpShown) {
          F1_RaceHooks.DisplayMessage(MSG_TIME_UP, 180, MSGMODE_SCROLL);
          TimeUpShown = 1;
        }
      } else {
        InitWaiting(480);
      }
      ShiftDown();
    }
  } else if (done) {
    if (WaitRangeStatus(180, 240)) {
      StopForGood();
      if (Win()) {
        F1_RaceHooks.DisplayMessage(MSG_WINNER, 60, MSGMODE_STEADY);
        EndScreen = 1;
      } else {
        F1_RaceHooks.DisplayMessage(MSG_LOSER, 60, MSGMODE_STEADY);
      }
    }
    if (WaitRangeStatus(90, 150)) {
      F1_RaceHooks.DisplayMessagePosition();
      F1_WaitCounter = 60;
    }
    if (WaitRangeStatus(0, 60) && !Win()) {
      F1_RaceHooks.DisplayMessage(MSG_GAME_OVER, 60, MSGMODE_STEADY);
      EndScreen = 3;
    }
  }
  if (WaitStatus() && (TimeExtend < 0 || done)) {
    F1_RaceHooks.StopMusic();
    PauseEngine();
    EndScreens();
    if (F1_RaceHooks.CircuitSel(0, 0) == 0) {
      F1_RaceHooks.PrincipalMenu();
    } else {
      InstalBuffer(ChangeCirc);
      InitForPlay(10);
      F1_RaceHooks.ChangeBufMode(GraphBufMode);
    }
    NextRace();
  }
}

void ChampionshipRules() {
  bool network = Playing_Mode == PLAY_NETWORK;
  bool done = RaceDone() || (network && F1_NetworkPerdu);
  if (done) {
    F1_RaceHooks.NetSendEndPlay(MyF1Number);
    RaceFinished = 1;
    if (WaitRangeStatus(300, 360)) {
      StopForGood();
      if (Win()) {
        EndScreen = 1;
        F1_RaceHooks.DisplayMessage(MSG_WINNER, 60, MSGMODE_STEADY);
      } else {
        EndScreen = 3;
        if (network || F1_NetworkPerdu) F1_RaceHooks.DisplayMessage(MSG_LOSER, 60, MSGMODE_STEADY);
      }
      ShiftDown();
    }
    if (WaitRangeStatus(180, 240)) {
      F1_RaceHooks.DisplayMessagePosition();
      F1_WaitCounter = 60;
    }
  } else {
    InitWaiting(600);
  }
  if (WaitStatus() && done) {
    RaceFinished = 1;
    F1_RaceHooks.StopMusic();
    PauseEngine();
    EndScreens();
    if (network) {
      F1_RaceHooks.NetDisplayClassment();
      if (F1_RaceHooks.NetSelected(1) == 0) F1_RaceHooks.PrincipalMenu();
    } else if (F1_RaceHooks.StopRacingAndDClsmt() == 0) {
      F1_RaceHooks.PrincipalMenu();
    }
    NextRace();
  }
}

void DrawClocks() {
  if (CircPrm) {
    i32 r = CircPrm->circuits[Clamp(CircSel, 0, kCircuits - 1)].lapRecord / 6;
    if (r != OldLapRecor) {
      if (MyNBRTours > 0) LapRecordShown = 1;
      F1_RaceHooks.DrawLapRecord(r);
      OldLapRecor = r;
    }
  }
  if (Playing_Mode == PLAY_ARCADE) {
    i32 s = TimeExtend / 256 / 60;
    if (TimeExtend < kBlinkSeconds * kTimeUnit) {
      i32 blink = (BlinkTicks / kBlinkTicks) % 2;
      F1_RaceHooks.DrawNumber(blink == 0 ? s : kNoNumber, kCounterArcadeSeconds);
      if (s != shown.seconds && SndParm >= 2 && !F1_RaceHooks.SoundInProcess())
        F1_RaceHooks.PlayEffect(FX_BEEP);
      shown.seconds = s;
    } else if (s != shown.seconds) {
      F1_RaceHooks.DrawNumber(s, kCounterArcadeSeconds);
      shown.seconds = s;
    }
  } else if (LapTime / 6 != shown.lapClock) {
    shown.lapClock = LapTime / 6;
    F1_RaceHooks.DrawNumber(shown.lapClock, kCounterLapClock);
  }
  if (MyNBRTours > 0) {
    if (LapTime < kLastLapTicks) {
      F1_RaceHooks.DrawNumber(LastLapTime / 6, kCounterLapTimes);
    } else if (LapTime < kBestLapTicks) {
      F1_RaceHooks.DrawNumber(MyLapRecor / 6, kCounterLapTimes);
      shown.best = MyLapRecor;
    } else if (MyLapRecor != shown.best) {
      F1_RaceHooks.DrawNumber(MyLapRecor / 6, kCounterLapTimes);
      shown.best = MyLapRecor;
    }
  }
  if (Playing_Mode != PLAY_PRACTICE) {
    if (MyNBRTours != shown.laps) {
      i32 laps = F1_RaceLaps();
      i32 lap = MyNBRTours < 0 ? 0 : MyNBRTours >= laps ? MyNBRTours : MyNBRTours + 1;
      F1_RaceHooks.DrawNumber(lap, kCounterLap);
      F1_RaceHooks.DrawNumber(laps, kCounterLaps);
      F1_RaceHooks.DrawNumber(kSlash, kCounterLapSlash);
      shown.laps = MyNBRTours;
    }
    F1_RaceHooks.DrawNumber(BNR_FORMUL + 1 - GetPosition(), kCounterPlace);
  }
}

// The joystick is read only when the brake is on it.
bool BrakeHeld() {
  const u16 m = Sts_KEY_FREIN;
  const u16 joy = m == MODE_JOYSTICK && CircPrm ? F1_RaceHooks.ReadJoystick() : 0;
  return F1_PedalHeld(m, kEntryBrake, CTL_BRAKE, joy);
}

void ResetShown() { shown = Shown{-1, -1, -2, -1, -1}; }

void StartState() {
  FadeInCount = 4;
  MStartTimer();
  paceCarry = 0;
  SteerAngle = 0;
  vt = 1;
  Horizon = HorizonPoint{1, 20, 40000, 0};
  n = Nbr_Points;
  VX = VY = 0;
  LastTotalTicks = -1;
  ResetShown();
  if (AutoDemoMode) KX_Printf("Demo: start on circuit %d\n", int(CircSel));
}

}  // namespace

bool F1_EndDemonstration() {
  RaceFinished = 1;
  PauseEngine();
  F1_RaceHooks.DisplayTravoneScreen();
  if (SndParm == 3) F1_RaceHooks.StopMusic();
  ConcParm = ConcParmBeforeDemo;
  if (CircPrm) CircPrm->conc = u16(ConcParm);
  InitBoiteDeVitesse(ConcParm);
  F1_RaceHooks.PrincipalMenu();
  NextRace();
  return true;
}

void InitWaiting(i32 ticks) { F1_WaitCounter = ticks; }

void ProcessWaiting() {
  F1_WaitCounter -= MultForTime;
  if (F1_WaitCounter < 0) F1_WaitCounter = 0;
}

i16 WaitStatus() { return F1_WaitCounter == 0 ? 1 : 0; }

i16 WaitRangeStatus(i32 low, i32 high) {
  if (low > high) {
    const i32 t = low;
    low = high;
    high = t;
  }
  return F1_WaitCounter > low && F1_WaitCounter < high ? 1 : 0;
}

void MStartTimer() { stopwatchStart = F1_RaceHooks.ReadMicros(); }

i32 StopTimer() {
  // Saturates instead of wrapping after a very long wait.
  u64 micros = F1_RaceHooks.ReadMicros() - stopwatchStart;
  return micros > 0x7FFFFFFF ? 0x7FFFFFFF : i32(micros);
}

void InitTimer() {}

void F1_RestartStopwatch() {
  MStartTimer();
  paceCarry = 0;
}

u16 InstalBuffer(i16 reload) {
  F1_RaceHooks.ReleaseBitMapDATA();
  if (reload == 1) MountCircDATA(AllCirc[Clamp(CircSel, 0, kAllCirc - 1)][1]);
  return F1_RaceHooks.MountBitMapDATA();
}

i32 F1_MinFrameTicks() {
  if (AutoDemoMode) return 3;
  if (Playing_Mode == PLAY_NETWORK) return 4;
  return 1;
}

i32 F1_TicksForFrame(i32 frameMicros) {
  MStartTimer();
  if (AutoDemoMode) {
    MultForTime = 3;
    return MultForTime;
  }
  TotalMicros += frameMicros;
  i32 ticks;
  if (Playing_Mode == PLAY_NETWORK) {
    ticks = 4;
  } else if (frameMicros <= kTickMicros) {
    ticks = 1;
  } else {
    i64 whole = TotalMicros / kTickMicros;
    i64 diff = whole - TotalTicks;
    // The fraction truncates towards zero when the totals are ahead.
    if (diff < 0 && TotalMicros % kTickMicros != 0) ++diff;
    ticks = i32(diff);
  }
  LastTotalTicks = TotalTicks;
  TotalTicks += ticks;
  MultForTime = Clamp(ticks, 1, 6);
  return MultForTime;
}

void F1_ReInit() {
  StartState();
  if (SndParm == 3) F1_RaceHooks.StartGameMusic();
}

void Boucle() {
  F1_ExitApp = 0;
  StartState();
  while (!F1_RaceFrame()) {
  }
}

namespace {

// A frame's ticks: a fixed count, or measured, a frame lasting at least its
// ticks' worth of time so that the race runs at real time on any machine.
void CountFrameTicks() {
  if (F1_FixedTicks > 0) {
    MultForTime = AutoDemoMode ? 3 : Playing_Mode == PLAY_NETWORK ? 4 : Clamp(F1_FixedTicks, 1, 6);
    // As long as a paced frame of that many ticks (whole milliseconds).
    FrameMicros = (MultForTime * kTickMicros + 999) / 1000 * 1000;
    TotalMicros += FrameMicros;
    LastTotalTicks = TotalTicks;
    TotalTicks += MultForTime;
  } else {
    const i32 length = F1_MinFrameTicks() * kTickMicros, need = length - paceCarry;
    for (i32 spent = StopTimer(); spent < need; spent = StopTimer())
      F1_RaceHooks.WaitMs(u32((need - spent) / 1000));
    FrameMicros = StopTimer();
    F1_TicksForFrame(FrameMicros);
    // A slow frame is not made up for beyond one frame's length.
    paceCarry = Clamp(FrameMicros - need, 0, length);
  }
}

// The start-up count, the lap and race times and the arcade's time left; a
// stopped race holds the car.
void RunRaceClocks() {
  StartUpCount = i16(StartUpCount + MultForTime);
  if (StartUpCount > 240) StartUp = 1;
  if (StartUpCount > 321) StartUpCount = 321;

  if (StartUp && RaceFinished != 1 && MyNBRTours >= 0) {
    LapTime += MultForTime;
    MyTime += MultForTime;
    if (RaceFinished == 0) {
      static const i32 kNum[3] = {5120, 5120, 256}, kDen[3] = {22, 21, 1};
      TimeExtend -= MultForTime * kNum[Difficulty()] / kDen[Difficulty()];
    }
  }
  if (StopAnims) {
    rapport = 0;
    vt = 0;
    PauseEngine();
  }
}

void ApplyRules() {
  if (Playing_Mode == PLAY_ARCADE)
    ArcadeRules();
  else if (Playing_Mode == PLAY_CHAMPIONSHIP || Playing_Mode == PLAY_NETWORK)
    ChampionshipRules();
}

// The engine sound's level, and the car slowing down once the race is run.
void EngineSoundAndFinish() {
  SkidSoundLevel = i16(Clamp(SkidSoundLevel, 0, 500));
  EngineSoundValue = i16(Clamp(SkidSoundLevel * 10 + regime + EngineSoundOffset, 50, 10600));
  UpdateRegime();

  bool lapsDone = RaceDone();
  AfterFinish = ((Playing_Mode == PLAY_ARCADE && (TimeExtend < 0 || lapsDone)) ||
                 (lapsDone && (Playing_Mode == PLAY_CHAMPIONSHIP || Playing_Mode == PLAY_NETWORK ||
                               F1_NetworkPerdu)))
                    ? 1
                    : 0;
  if (AfterFinish) {
    vt -= 10 * MultForTime;
    if (vt < 0) vt = 0;
    F1_RevsFollowSpeed();
  }
}

// Messages, the cockpit and the sky colour of the frame.
void RefreshDisplays() {
  ProcessWaiting();
  F1_RaceHooks.ProcessMessage();
  F1_RaceHooks.RefreshGameArea();

  BlinkTicks += MultForTime;
  u16 scenery = TheEdit ? TheEdit->scenery : 1;
  TheCielClr = u8(Decors[scenery >= 1 && scenery <= 3 ? scenery : 1][0]);
}

// The road window drawn from the camera over the player's car.
void DrawRoad() {
  i32 height = Decolage / 2 - Assiette;
  i32 lateral = Travers * 100 + CameraShift;
  i32 pitch = (CurentOnde * OndeLvl / 1000) * 3 - Assiette * 100 - AccAss * 500 +
              Vibrations * 5 + DecAngle;
  F1_RaceHooks.DisplayRoad(simplifie, n, tabpt, height, lateral, pitch);
  MyVX = MyX - OldMyX;
}

// The next frame's speed: from the revs, the rolling start before the line,
// then the brakes.
void NextSpeed() {
  vt = (F1_PlayerGearFactor(rapport) * regime / 250) * 2;
  if (MyNBRTours < 0) {
    vt = Playing_Mode == PLAY_PRACTICE ? kRollingSpeed[Difficulty()] : tabf1[1].speed;
    F1_RevsFollowSpeed();
    if (rapport == 0 || regime > 9500 - (6 - rapport) * 400) {
      if (rapport < 6) ++rapport;
      F1_RevsFollowSpeed();
    }
  }
  vt = Clamp(vt, 0, 22400);

  const AutoPlayPas *demo =
      AutoDemoMode && MyAutoPlay ? &MyAutoPlay->frames[Clamp(AutoPlayIndx, 0, kAutoPlayFrames - 1)]
                                 : nullptr;
  bool braking = (demo && demo->brake == 1) || (!demo && vt > 0 && !Decole && BrakeHeld());
  if (braking) {
    AccAss -= MultForTime;
    BrakeForce += 2 * MultForTime;
    if (BrakeForce > 160) BrakeForce = 160;
    vt -= (BrakeForce / 4) * MultForTime;
    if (vt < 0) vt = 0;
    F1_RevsFollowSpeed();
  } else {
    BrakeForce = 0;
  }
}

// The revs' limits and their fall off the accelerator, and the suspension wave.
void RevsAndSuspension() {
  if (regime > 9600) regime -= 1000;
  if (regime < 3000) regime = 3000;
  if (accY == 0) regime -= MultForTime * kRevsDrop[Clamp(rapport, 0, 6)];

  CurentOnde += OndeVct * MultForTime;
  if (CurentOnde > 0)
    OndeVct -= 800 * MultForTime;
  else if (CurentOnde < 0)
    OndeVct += 800 * MultForTime;
  OndeLvl -= (OndeLvl / 8) * MultForTime;
  if (OndeLvl < 20) OndeLvl = 0;
  CurentOnde = Clamp(CurentOnde, -15000, 15000);
}

// The race palette fades in at the start and the engine sound starts with it.
void FadeInStep() {
  if (FadeInCount == 0) return;
  --FadeInCount;
  if (FadeInCount == 2) {
    F1_RaceHooks.FadeIn();
    F1_RaceHooks.ResetEngine();
    // With the sound switched off the engine stays silent too.
    if (SndParm != 0) F1_RaceHooks.PauseEngine(0);
    RaceFinished = 0;
  }
}

}  // namespace

i16 F1_RaceFrame() {
  frameAborted = false;
  if (F1_ExitApp) {
    StopTimer();
    return 1;
  }
  CountFrameTicks();
  RunRaceClocks();
  ApplyRules();
  if (frameAborted) return F1_ExitApp ? 1 : 0;
  DrawClocks();
  EngineSoundAndFinish();
  RefreshDisplays();

  MoveMyF1();
  DoRoadSideEffects();
  if (frameAborted) return F1_ExitApp ? 1 : 0;
  Colision = 0;
  OldMyX = MyX;
  DrawRoad();

  NextSpeed();
  RevsAndSuspension();
  ReadDriverControls();

  if (AutoDemoMode) {
    ++AutoPlayIndx;
    if (AutoPlayIndx > 800 || Colision) {
      KX_Printf("Demo: end at frame %d, %s\n", int(AutoPlayIndx),
                Colision ? "collision" : "frame limit");
      F1_EndDemonstration();
      return F1_ExitApp ? 1 : 0;
    }
  }
  FadeInStep();
  return F1_ExitApp ? 1 : 0;
}
