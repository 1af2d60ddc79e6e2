// The in-race keys, read once a frame by HandleEvents: the pause with its
// picture, the radar display switch, leaving the race with the next screen,
// and the manual gear changes.
#pragma once
#include "kx_bmap.h"
#include "kx_types.h"

// Key-map slots of the fixed special keys.
const u16 KEY_QUIT = 218, KEY_RADAR = 219, KEY_GEARDOWN = 220, KEY_GEARUP = 221,
          KEY_PAUSE = 228, KEY_PAUSE2 = 229;

extern i16 RadarKeyLatch;  // 1 while the radar key is held
extern i16 GearRepeat;     // frames since the last gear change, up to 3

void HandleEvents();
void F1_DisplayPauseMessage(i16 kind);
void F1_DisplayPauseMessage1(i16 kind);
// Waits for a key, joystick button or click other than the key of `slot`.
void F1_WaitXorKey(u16 slot);
void F1_QuitPlayMessage();

// The bitmap that holds what the window shows, for the pause to save and put
// back the part under its picture; null (the default): nothing is saved.
extern KX_Bmap *(*F1_ScreenBackBuffer)();
// Plugs HandleEvents into the race's hooks.
void F1_PlugPauseHooks();
// Plugs the in-race keys and the selection, results and end screens into the
// race's calls (results.cpp).
void F1_PlugRaceScreens();
