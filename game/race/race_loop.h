// The race loop: one pass is one frame. Ticks from the measured time (or a
// fixed count), race clocks, end-of-race rules of each way of playing,
// cockpit numbers and engine sound, the car's motion, rendering, and speed,
// brakes, revs and suspension for the next frame. Also the stopwatch and
// InstalBuffer.
#pragma once
#include "kx_types.h"

const i32 kTickMicros = 16666;

extern i32 MultForTime;
extern i32 FrameMicros;
extern i64 TotalMicros;   // measured race time, paused time excluded
extern i32 TotalTicks;
extern i16 StartUpCount, StartUp;
extern i32 LapTime, MyTime, LastLapTime, MyLapRecor, OldLapRecor, OldLapTime, TimeExtend;
extern i16 RaceFinished, StopAnims, EndScreen, AfterFinish, TimeUpShown;
extern i16 AutoPlayIndx;
extern u8 TheCielClr;  // sky colour of the frame
// Ticks per frame forced by the race harness (0: measured from the clock).
extern i32 F1_FixedTicks;

void Boucle();
void F1_ReInit();
void MStartTimer();
i32 StopTimer();
void InitTimer();
u16 InstalBuffer(i16 reload);
// Restarts the stopwatch so that time spent paused is not race time; the
// pause screen and the window's resume call it.
void F1_RestartStopwatch();
// Ends a demonstration drive: title screen, the player's difficulty back,
// the main menu. True (the frame stops there).
bool F1_EndDemonstration();

// One frame of the race; 1 when the loop is to end (F1_ExitApp).
i16 F1_RaceFrame();
// The tick rule of a frame of `frameMicros` (updates the totals).
i32 F1_TicksForFrame(i32 frameMicros);
// Ticks a frame must last at least before the next one starts.
i32 F1_MinFrameTicks();
// The wait counter of the race messages.
void InitWaiting(i32 ticks);
void ProcessWaiting();
i16 WaitStatus();
i16 WaitRangeStatus(i32 low, i32 high);
extern i32 F1_WaitCounter;
