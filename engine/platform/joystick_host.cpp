// Joystick stand-in of the host build: the driver reports no device and the
// profile holds nothing.
#include <cstdio>

#include "kx_sys_joystick.h"

namespace {

u32 Devices() { return 0; }
u8 Position(u32, u32 *, u32 *, u32 *) { return 0; }

void ReadString(const char *, const char *, const char *def, char *out, u32 size, const char *) {
  if (size) snprintf(out, size, "%s", def);
}

u8 WriteString(const char *, const char *, const char *, const char *) { return 0; }

}  // namespace

const KX_Sys_JoyPort KX_Sys_Joystick = {Devices, Position, ReadString, WriteString};
