// The front end's Windows side: the world's display mode and picture offset,
// the menu's quit box and the joystick type in the initialisation file.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "cursor.h"
#include "ini.h"
#include "language.h"
#include "circprm.h"
#include "kx_lib.h"
#include "win_window.h"

u16 F1_WorldDisplayMode() { return WinWorld.displayMode; }

void F1_WorldPictureOffset(i16 *x, i16 *y) {
  *x = WinWorld.offsetX;
  *y = WinWorld.offsetY;
}

void F1_TraceScreen(const char *name) {
  // Where picture (0, 0) is on the display, for tests that click on it.
  POINT p = {WinWorld.offsetX, WinWorld.offsetY};
  if (!WinWorld.window || !ClientToScreen(WinWorld.window, &p)) p.x = p.y = 0;
  KX_Printf("Screen: %s at %ld,%ld\n", name, long(p.x), long(p.y));
}

i32 F1_TestStartMode() {
  static i32 mode = -1;
  if (mode < 0) {
    const char *v = getenv("TRAVONE_START");
    mode = !v ? 0 : !strcmp(v, "arcade") ? 1 : !strcmp(v, "championship") ? 2 : !strcmp(v, "practice") ? 3 : 0;
    return mode;
  }
  return 0;
}

// The quit question of the menu's Quit button and of the window's close box:
// the box made readable on the 8-bit display.
i16 F1_QuitDialog() {
  const char *text = ML_Message(LangueParm, 47);
  int answer = WIN_MessageBox(WinWorld.window, text[0] ? text : "Quit the game?",
                              "Travone Arcade Racing", MB_OKCANCEL | MB_ICONQUESTION);
  return answer == IDOK ? 1 : 0;
}

u8 F1_WriteJoyType(i16 type) {
  return WritePrivateProfileStringA("Joystick", "Type", type == -7 ? "-7" : "-4", kIniFile) ? 1 : 0;
}
