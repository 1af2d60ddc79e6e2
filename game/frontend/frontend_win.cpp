// The front end's Windows side: the world's display mode and picture offset,
// the menu's quit box and the joystick type in the initialisation file.
#include <windows.h>

#include "cursor.h"
#include "ini.h"
#include "language.h"
#include "circprm.h"
#include "win_world.h"

u16 F1_WorldDisplayMode() { return WinWorld.displayMode; }

void F1_WorldPictureOffset(i16 *x, i16 *y) {
  *x = WinWorld.offsetX;
  *y = WinWorld.offsetY;
}

i16 F1_QuitDialog() {
  int answer = MessageBoxA(WinWorld.window, ML_Message(LangueParm, 47), "Travone Arcade Racing",
                           MB_OKCANCEL | MB_ICONQUESTION);
  return answer == IDOK ? 1 : 0;
}

u8 F1_WriteJoyType(i16 type) {
  return WritePrivateProfileStringA("Joystick", "Type", type == -7 ? "-7" : "-4", kIniFile) ? 1 : 0;
}
