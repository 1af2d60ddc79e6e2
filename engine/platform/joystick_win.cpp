// Joystick services on Windows: the multimedia joystick functions and the
// private profile that holds the calibration.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "kx_sys_error.h"
#include "kx_sys_joystick.h"

namespace {

// Wraps the multimedia joystick calls and the private-profile strings in functions handed out
// through the KX_Sys_Joystick table.
u32 Devices() { return u32(joyGetNumDevs()); }

u8 Position(u32 id, u32 *x, u32 *y, u32 *buttons) {
  JOYINFO info = {};
  // The outputs stay untouched when the read fails, so callers must test for 0 first.
  if (joyGetPos(UINT(id), &info) != JOYERR_NOERROR) return 0;
  *x = info.wXpos;
  *y = info.wYpos;
  *buttons = info.wButtons;
  return 1;
}

void ReadString(const char *section, const char *key, const char *def, char *out, u32 size,
                const char *path) {
  if (size == 0) return;
  GetPrivateProfileStringA(section, key, def, out, DWORD(size), path);
  // Ensures a terminator; size 0 has already returned, since size - 1 would wrap around.
  out[size - 1] = '\0';
}

u8 WriteString(const char *section, const char *key, const char *value, const char *path) {
  if (WritePrivateProfileStringA(section, key, value, path)) return 1;
  KX_Printf("joystick: cannot write %s to %s (%lu)\n", key, path, GetLastError());
  return 0;
}

}  // namespace

const KX_Sys_JoyPort KX_Sys_Joystick = {Devices, Position, ReadString, WriteString};
