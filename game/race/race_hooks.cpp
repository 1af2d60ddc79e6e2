// Defaults of the race's calls into the parts around it, and the race's way
// of playing and circuit.
#include "kx_errors.h"
#include "race_hooks.h"

#include <cstdio>

#include "cars.h"
#include "circprm.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_loop.h"
#include "shell.h"

i32 Playing_Mode = PLAY_ARCADE;
i16 CircSel;
i16 ChangeCirc = 1;
i16 ConcParmBeforeDemo;

namespace {

void NoMessage(i16, i16, i16) {}
void Nothing() {}
i16 Zero() { return 0; }
void NoNumber(i32, i16) {}
void NoValue(i32) {}
void NoTarget(i16) {}
u16 Joystick() { return KX_ReadJoystick(4); }
u16 JoystickCentre() { return 32767; }
void NoEffect(i16) {}
i16 NoSelection(i16, i16) { return 0; }
void EndGame() { F1_ExitApp = 1; }

void Alert(i16 code) {
  char text[32];
  snprintf(text, sizeof text, "Error : %d", code);
  KX_Error(KX_ERR_FATAL, text);
  KX_Exit(1);
}

u16 LibraryMouse(i16 *x, i16 *y) {
  u16 mx, my, buttons;
  KX_ReadMouse(&mx, &my, &buttons);
  *x = i16(mx);
  *y = i16(my);
  return buttons;
}

u16 NoPictures() { return 0; }
void NoMode(i32) {}

// Without a renderer the frame makes the renderer's calls into the race itself.
void DirectRaceCalls(i16, i16 far, RoadPoint *road, i32, i32, i32) {
  DoBarrieresCollisions(far, road);
  if (Playing_Mode != PLAY_PRACTICE) ManageAllF1();
  RangerParOrdre();
}

void NoCar(i16) {}
i16 NoNetSelection(i16) { return 0; }

// Until the race has its pause screen, a pause asked of it (the window came
// back, a network player paused) ends at once, the engine sound with it.
void EndPauseAtOnce() {
  if (!F1_NetworkPause || RaceFinished) return;
  F1_NetworkPause = 0;
  if (SndParm != 0) F1_RaceHooks.PauseEngine(0);
}

const RaceHooks kDefaults = {
    NoMessage, Nothing, Nothing, Zero, Nothing, Nothing,
    Nothing, NoNumber, NoValue, Nothing, NoTarget, Joystick, JoystickCentre, Nothing,
    NoEffect, Zero, NoEffect, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, Zero, NoSelection, EndGame, EndPauseAtOnce, Alert, LibraryMouse,
    NoPictures, Nothing, NoMode, Nothing, DirectRaceCalls,
    Nothing, NoCar, Nothing, NoCar, Nothing, NoNetSelection,
    KX_ReadTimer, KX_WaitPumping, KX_ReadMicros,
};

}  // namespace

RaceHooks F1_RaceHooks = kDefaults;

void F1_ResetRaceHooks() { F1_RaceHooks = kDefaults; }
