// Windows keyboard and mouse services: reads pump the window messages first,
// the cursor is read in the window's client coordinates or as a move from a
// re-centre point, the system cursor is hidden or shown by its count, and the
// window procedure's input messages are routed into the input state.
#include <windows.h>

#include <cstdio>

#include "kx_input.h"
#include "kx_sys_error.h"
#include "kx_sys_input.h"
#include "win_world.h"

namespace {

POINT recentre = {320, 200};
u8 cursorFixed;

// Cursor position in screen coordinates; false when it cannot be read.
bool CursorPos(POINT *p) {
  if (GetCursorPos(p)) return true;
  p->x = p->y = 0;
  return false;
}

}  // namespace

void KX_Sys_PumpEvents() { WIN_UpdateEvent(); }

u8 KX_Sys_KeyMap(u16 key) {
  WIN_UpdateEvent();
  return KX_KeyState(key);
}

u8 KX_Sys_ReadKey() {
  WIN_UpdateEvent();
  u16 c = KX_TakeTypedChar();
  if (c == 0) return 0;
  char ansi[2] = {char(c & 0xFF), 0};
  char oem[2] = {ansi[0], 0};
  if (!CharToOemA(ansi, oem)) return u8(ansi[0]);
  return u8(oem[0]);
}

u8 KX_Sys_IsKeyPressed() {
  WIN_UpdateEvent();
  return KX_LastKeyState();
}

u8 KX_Sys_KeyPressed() { return 0; }

void KX_Sys_InitMouse() {
  WIN_HideSysMouse();
  KX_MousePresent_Var = 1;
}

void KX_Sys_ReadMouse(u16 *buttons, u16 *x, u16 *y) {
  WIN_UpdateEvent();
  POINT p;
  if (CursorPos(&p) && WinWorld.window && !ScreenToClient(WinWorld.window, &p)) p.x = p.y = 0;
  *x = u16(p.x);
  *y = u16(p.y);
  *buttons = WIN_GetClickMouse();
}

void KX_Sys_MoveRead(u16 *x, u16 *y, u16 *buttons) {
  WIN_UpdateEvent();
  POINT p;
  bool ok = CursorPos(&p);
  if (!KX_SystemMouse_Var) {
    KX_PosMouse(i16(recentre.x), i16(recentre.y));
    *x = ok ? u16(p.x - recentre.x) : 0;
    *y = ok ? u16(p.y - recentre.y) : 0;
  } else {
    if (ok && WinWorld.window && !ScreenToClient(WinWorld.window, &p)) p.x = p.y = 0;
    *x = u16(p.x);
    *y = u16(p.y);
  }
  *buttons = WIN_GetClickMouse();
}

void KX_Sys_PosMouse(i16 x, i16 y) {
  if (!SetCursorPos(x, y)) KX_Printf("SetCursorPos failed\n");
}

void KX_Sys_MouseRange(i16, i16, i16, i16) {}

void KX_Sys_MouseSpeed(i16) {}

void KX_Sys_IdleWait(u32 ms) {
  if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT) == WAIT_FAILED) Sleep(1);
}

void WIN_HideSysMouse() {
  if (!cursorFixed) {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
  KX_MousePresent_Var = 1;
}

void WIN_ShowSysMouse() {
  if (!cursorFixed) {
    while (ShowCursor(TRUE) < 0) {
    }
  }
  KX_MousePresent_Var = 0;
}

void WIN_FixedSysMouse() {
  while (ShowCursor(TRUE) < 0) {
  }
  cursorFixed = 1;
}

void WIN_UnFixedSysMouse() {
  while (ShowCursor(FALSE) >= 0) {
  }
  cursorFixed = 0;
}

bool WIN_RouteInputMessage(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_KEYDOWN: WIN_SetKeyMap(u16(wParam), 1); break;
    case WM_KEYUP: WIN_SetKeyMap(u16(wParam), 0); break;
    case WM_CHAR: WIN_PutKeyBuffer(u16(wParam)); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: WIN_ClickMouseEvent(message, u32(wParam)); break;
    default: return false;
  }
  MessageProcess = 1;
  return true;
}
