// The in-race keys: pause, radar switch, leaving the race and the manual
// gearbox, looked at once a frame from the player's control reading.
#include "pause.h"

#include <cstdlib>

#include "cars.h"
#include "circprm.h"
#include "cockpit.h"
#include "data_files.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_picture.h"
#include "kx_lib.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

i16 RadarKeyLatch;
i16 GearRepeat;
KX_Bmap *(*F1_ScreenBackBuffer)();

namespace {

const u32 kPollMs = 10;
const u32 kLinesBytes = 8000;  // the racing lines written: 500 records

void PauseEngine(i16 paused) {
  if (SndParm != 0) F1_RaceHooks.PauseEngine(paused);
}

u16 MouseButtons() {
  i16 x, y;
  return F1_RaceHooks.GetMouseCoordinates(&x, &y);
}

// A key or a mouse button is down.
bool AnyInputDown() { return KX_IsKeyPressed() != 0 || MouseButtons() != 0; }

// A gear control by its mode: the special-key slot of a typed character, a
// virtual key, a mouse button or the joystick bits of its key word.
bool GearControlDown(u16 mode, u16 slot, int control) {
  if (mode == MODE_TYPED) return KX_KeyMap(slot) != 0;
  if (mode >= 1 && mode <= 32767) return mode < 256 && KX_KeyMap(mode) != 0;
  if (mode == MODE_MOUSELEFT) return (F1_MouseButton & 1) != 0;
  if (mode == MODE_MOUSERIGHT) return (F1_MouseButton & 2) != 0;
  if (mode == MODE_JOYSTICK && CircPrm)
    return (F1_RaceHooks.ReadJoystick() & CircPrm->keys[control]) != 0;
  return false;
}

void ShiftBy(i32 step) {
  if (GearRepeat == 3) {
    i32 gear = rapport + step;
    rapport = gear < 0 ? 0 : gear > 6 ? 6 : gear;
    i32 factor = BTVit[rapport][0];
    if (rapport != 0 && factor != 0) regime = (vt * 250 / factor) / 2;
  }
  GearRepeat = 0;
}

void ManualGears() {
  if (BVParm != 2) return;
  i32 step = 0;
  if (GearControlDown(Sts_KEY_RAPM, KEY_GEARDOWN, CTL_GEARDOWN))
    step = -1;
  else if (GearControlDown(Sts_KEY_RAPP, KEY_GEARUP, CTL_GEARUP))
    step = 1;
  if (step != 0 && StartUp) ShiftBy(step);
}

// The pause of a network peer is ended by that peer; any other pause (the P
// key, a lost focus, a cancelled close box) is the player's own.
void WaitPauseEnd(u16 slot) {
  bool network = Playing_Mode == PLAY_NETWORK;
  if (F1_NetworkPause && F1_NetPeerPause && network) {
    F1_NetWaitingUnpause();
    return;
  }
  // A stopped window announced its pause already.
  if (network && !F1_NetPauseSent) F1_NetSendPause(u16(MyF1Number));
  F1_WaitXorKey(slot);
  if (network) F1_NetSendUnpause(u16(MyF1Number));
  F1_NetPauseSent = 0;
}

void SaveRacingLines() {
  if (!RECORD_TRAJ || !TrajctTab) return;
  u32 records = TrajctRecords < kLinesBytes / 16 ? TrajctRecords : kLinesBytes / 16;
  for (u32 i = 0; i < records; ++i) F1_FormatVirRecData(&TrajctTab[i]);
  saveThisPtr(TrajctTab, "TRJT", AllCirc[CircSel >= 0 && CircSel < kAllCirc ? CircSel : 0][1],
              records * 16);
  for (u32 i = 0; i < records; ++i) F1_FormatVirRecData(&TrajctTab[i]);
}

void NewRace(i16 reload) {
  InstalBuffer(reload);
  InitForPlay(10);
  F1_RaceHooks.ChangeBufMode(GraphBufMode);
}

// End-to-end tests end a championship or network race once the player has
// crossed the line: TRAVONE_FINISH names the player's place; the laps are
// then done with the opponents placed around the player in their car order.
// (The line is a lap away then, so the finish cannot be counted as one more
// lap.) A network race waits for TRAVONE_FINISH_FRAME frames exchanged too.
void TestFinish() {
  static int place = -1, frames = 0;
  if (place < 0) {
    const char *v = std::getenv("TRAVONE_FINISH");
    place = v ? std::atoi(v) : 0;
    const char *f = std::getenv("TRAVONE_FINISH_FRAME");
    frames = f ? std::atoi(f) : 0;
  }
  bool network = Playing_Mode == PLAY_NETWORK;
  if (place < 1 || place > BNR_FORMUL + 1 || !StartUp || RaceFinished || MyNBRTours < 0 ||
      (Playing_Mode != PLAY_CHAMPIONSHIP && !network) || (network && F1_NetFrames < u32(frames)))
    return;
  for (int j = 0; j < BNR_FORMUL; ++j)
    tabf1[j].distance = MyDistanceFromStart + (j < place - 1 ? 1000 : -1000) * (j + 1);
  GetPosition();
  MyNBRTours = F1_RaceLaps();
}

}  // namespace

void HandleEvents() {
  TestFinish();
  if (GearRepeat < 3) ++GearRepeat;
  if (!RaceFinished && (KX_KeyMap(KEY_PAUSE) || F1_NetworkPause)) F1_DisplayPauseMessage(1);

  if (KX_KeyMap(KEY_RADAR)) {
    if (!RadarKeyLatch) radarMode = (radarMode + 1) % 3;
    RadarKeyLatch = 1;
  } else {
    RadarKeyLatch = 0;
  }

  if (F1_ExitApp || KX_KeyMap(KEY_QUIT) || (Playing_Mode == PLAY_DEMO && AnyInputDown()) ||
      (Playing_Mode == PLAY_NETWORK && F1_NetworkQuit)) {
    F1_QuitPlayMessage();
    return;
  }
  ManualGears();
}

void F1_WaitXorKey(u16 slot) {
  while (!F1_ExitApp) {
    // The other players of a network race hear that this one is still there.
    F1_NetKeepAlive();
    if (!KX_KeyMap(slot)) {
      bool input = KX_IsKeyPressed() != 0 ||
                   (F1_RaceHooks.ReadJoystick() & (KX_JOY_BUTTON1 | KX_JOY_BUTTON2)) != 0 ||
                   MouseButtons() != 0;
      if (input && !KX_KeyMap(slot)) return;
    }
    F1_RaceHooks.WaitMs(kPollMs);
  }
}

void F1_DisplayPauseMessage(i16) {
  KX_SetDirectory("IMM");
  KX_Bmap *picture = KX_LoadIMC("PAUSE", KX_BMAP_MEMORY);
  PauseEngine(1);
  KX_Bmap *back = F1_ScreenBackBuffer ? F1_ScreenBackBuffer() : nullptr;
  KX_Bmap *saved = nullptr;
  if (picture && back) {
    saved = KX_InitBmap(u16(picture->width), u16(picture->height), KX_BMAP_MEMORY);
    if (saved)
      KX_BitMove(back, saved, 0, 0, i16(picture->width - 1), i16(picture->height - 1), 0, 0, 0);
  }
  if (picture && KX_Screen_Var)
    KX_BitMove(picture, KX_Screen_Var, 0, 0, i16(picture->width - 1), i16(picture->height - 1), 0,
               0, 0);

  KX_Printf("Screen: pause\n");
  WaitPauseEnd(KEY_PAUSE);
  KX_Printf("Pause: end\n");

  F1_NetworkPause = 0;
  F1_NetPeerPause = 0;
  if (saved && KX_Screen_Var)
    KX_BitMoveWhole(saved, KX_Screen_Var, 0, 0, 0);
  if (saved) KX_FreeBmap(saved);
  if (picture) KX_FreeBmap(picture);
  PauseEngine(0);
  // Time spent paused is no race time.
  F1_RestartStopwatch();
}

void F1_DisplayPauseMessage1(i16 kind) {
  if (kind == 1) {
    F1_RaceHooks.DisplayMessage(22, 1, 1);
    F1_RaceHooks.ProcessMessage();
    F1_RaceHooks.RefreshGameArea();
  }
  PauseEngine(1);
  WaitPauseEnd(kind == 1 ? KEY_PAUSE : KEY_PAUSE2);
  if (kind == 1)
    while (!F1_ExitApp && F1_RaceHooks.MessageInProgress()) F1_RaceHooks.WaitMs(kPollMs);
  PauseEngine(0);
  F1_RestartStopwatch();
}

void F1_QuitPlayMessage() {
  StopTimer();
  SaveRacingLines();
  RaceFinished = 1;
  F1_RaceHooks.StopMusic();
  PauseEngine(1);
  switch (Playing_Mode) {
    case PLAY_PRACTICE:
      if (F1_RaceHooks.CircuitSel(0, 0) != 0)
        NewRace(ChangeCirc);
      else
        F1_RaceHooks.PrincipalMenu();
      break;
    case PLAY_DEMO:
      ConcParm = ConcParmBeforeDemo;
      if (CircPrm) CircPrm->conc = u16(ConcParm);
      InitBoiteDeVitesse(ConcParm);
      F1_RaceHooks.PrincipalMenu();
      break;
    case PLAY_NETWORK:
      F1_NetSendQuit(u16(MyF1Number));
      F1_RaceHooks.PrincipalMenu();
      break;
    default:
      F1_RaceHooks.PrincipalMenu();
      break;
  }
  if (!F1_ExitApp) F1_ReInit();
}

void F1_PlugPauseHooks() { F1_RaceHooks.HandleEvents = HandleEvents; }
