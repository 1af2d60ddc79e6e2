// The race's calls into the parts of the game around it (messages, cockpit,
// sound, front-end screens, pause keys, network, renderer) and its clock,
// made through one table so that each part plugs its function in when it
// exists and the race harness and tests can record the calls. Every entry
// starts as a default that does nothing (or what is noted).
#pragma once
#include "kx_types.h"
#include "road_window.h"

struct RaceHooks {
  // Messages and points.
  void (*DisplayMessage)(i16 id, i16 ticks, i16 mode);
  void (*DisplayMessagePosition)();
  void (*ProcessMessage)();
  i16 (*MessageInProgress)();  // 0 when the screen is free of messages
  void (*InitBareme)();
  void (*InitMessageMap)();
  // Cockpit.
  void (*RefreshGameArea)();
  void (*DrawNumber)(i32 value, i16 x);  // a counter of the top bar at x
  void (*DrawLapRecord)(i32 tenths);
  void (*UpdateRegimeDisplay)();
  void (*UpdateVolantSpot)(i16 target);
  u16 (*ReadJoystick)();  // joystick bits of the frame; default KX_ReadJoystick(4)
  u16 (*JoystickX)();     // analog x 0 to 65535; default 32767
  void (*FadeIn)();       // the race palette faded in at a race start
  // Sound.
  void (*PlayEffect)(i16 effect);
  i16 (*SoundInProcess)();
  void (*PauseEngine)(i16 paused);
  void (*ResetEngine)();
  void (*StopMusic)();
  void (*StartGameMusic)();
  // Front end and pause keys. PrincipalMenu's default sets F1_ExitApp (no
  // menu to go back to); the selection screens' defaults answer 0.
  void (*DisplayWinRaceScreen)();
  void (*DisplayDefaiteScreen)();
  void (*DisplayTravoneScreen)();
  i16 (*StopRacingAndDClsmt)();
  i16 (*CircuitSel)(i16 kind, i16 race);
  void (*PrincipalMenu)();
  void (*HandleEvents)();
  void (*AlertExit)(i16 code);  // default: the fatal "Error : %d" report
  u16 (*GetMouseCoordinates)(i16 *x, i16 *y);  // default: the library mouse
  // Race pictures and renderer.
  u16 (*MountBitMapDATA)();
  void (*ReleaseBitMapDATA)();
  void (*ChangeBufMode)(i32 mode);
  void (*InitRendererTables)();  // InitLongPal, InitZOOMTable
  // Draws the road window at a detail level. The default makes the renderer's
  // calls into the race directly: barriers, the opponents (not in practice)
  // and their order; the picture stays empty.
  void (*DisplayRoad)(i16 level, i16 far, RoadPoint *road, i32 height, i32 lateral, i32 pitch);
  // Network play.
  void (*NetManager)();
  void (*GetFromNetworkF1)(i16 car);
  void (*NetInitForPlay)();
  void (*NetSendEndPlay)(i16 car);
  void (*NetDisplayClassment)();
  i16 (*NetSelected)(i16 kind);
  // Clock of the race loop: milliseconds, and a wait that keeps handling
  // window messages.
  u32 (*ReadMs)();
  void (*WaitMs)(u32 ms);
};

extern RaceHooks F1_RaceHooks;
// Puts every entry back to its default.
void F1_ResetRaceHooks();

// Shared state of the parts around the race, defined here until their own
// modules hold them.
extern i16 F1_ExitApp;          // the game is to end
extern i16 F1_NetworkPause;     // the race asks for its pause screen
extern i16 F1_NetPeerPause;     // that pause is a network peer's, ended by the peer
extern i16 F1_NetworkPerdu;     // the network was lost
extern i16 F1_NetworkQuit;      // the network asks to leave
extern i32 Playing_Mode;        // 1 arcade, 2 championship, 3 practice, 4 network, 5 demonstration
extern i16 CircSel;             // circuit index of the race, 0 to 14
extern i16 ChangeCirc;          // InstalBuffer's reload argument
extern i16 ConcParmBeforeDemo;  // the difficulty to restore after a demonstration
extern i16 SCREENTRUEWIDTH;     // width of the screen bitmap
extern u8 TheCielClr;           // sky colour of the frame

const i32 PLAY_ARCADE = 1, PLAY_CHAMPIONSHIP = 2, PLAY_PRACTICE = 3, PLAY_NETWORK = 4,
          PLAY_DEMO = 5;
