// Host stand-in for the keyboard and mouse services: no window and no
// messages; the state is whatever the WIN_ entry points were given (tests and
// the race harness call them directly). The cursor is a plain point.
#include <time.h>

#include "kx_input.h"
#include "kx_sys_input.h"

namespace {

i16 cursorX, cursorY;
const i16 kRecentreX = 320, kRecentreY = 200;

}  // namespace

void KX_Sys_PumpEvents() {}

u8 KX_Sys_KeyMap(u16 key) { return KX_KeyState(key); }

// Latin-1 to code page 850 for the accented letters the game's texts use;
// other characters pass unchanged.
u8 KX_Sys_ReadKey() {
  u16 c = KX_TakeTypedChar();
  static const struct {
    u8 ansi, oem;
  } kOem[] = {{0xE9, 0x82}, {0xE8, 0x8A}, {0xEA, 0x88}, {0xE0, 0x85}, {0xE2, 0x83},
              {0xE7, 0x87}, {0xF4, 0x93}, {0xFB, 0x96}, {0xF9, 0x97}, {0xEE, 0x8C},
              {0xEF, 0x8B}, {0xE4, 0x84}, {0xF6, 0x94}, {0xFC, 0x81}, {0xDF, 0xE1},
              {0xF1, 0xA4}, {0xC9, 0x90}, {0xC4, 0x8E}, {0xD6, 0x99}, {0xDC, 0x9A}};
  u8 b = u8(c & 0xFF);
  for (const auto &m : kOem)
    if (m.ansi == b) return m.oem;
  return b;
}

u8 KX_Sys_IsKeyPressed() { return KX_LastKeyState(); }

u8 KX_Sys_KeyPressed() { return 0; }

void KX_Sys_InitMouse() { KX_MousePresent_Var = 1; }

void KX_Sys_ReadMouse(u16 *buttons, u16 *x, u16 *y) {
  *x = u16(cursorX);
  *y = u16(cursorY);
  *buttons = WIN_GetClickMouse();
}

void KX_Sys_MoveRead(u16 *x, u16 *y, u16 *buttons) {
  if (!KX_SystemMouse_Var) {
    *x = u16(cursorX - kRecentreX);
    *y = u16(cursorY - kRecentreY);
    KX_PosMouse(kRecentreX, kRecentreY);
  } else {
    *x = u16(cursorX);
    *y = u16(cursorY);
  }
  *buttons = WIN_GetClickMouse();
}

void KX_Sys_PosMouse(i16 x, i16 y) {
  cursorX = x;
  cursorY = y;
}

void KX_Sys_MouseRange(i16, i16, i16, i16) {}

void KX_Sys_MouseSpeed(i16) {}

void KX_Sys_IdleWait(u32 ms) {
  timespec t = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

void WIN_HideSysMouse() { KX_MousePresent_Var = 1; }

void WIN_ShowSysMouse() { KX_MousePresent_Var = 0; }

void WIN_FixedSysMouse() {}

void WIN_UnFixedSysMouse() {}
