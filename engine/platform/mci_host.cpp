// MCI stand-in of the host build: no MIDI output and no device answers, so
// every command fails the way a machine without them does.
#include <cstdio>

#include "kx_sys_mci.h"

namespace {

// The code of "invalid device name".
const u32 NO_DEVICE = 263;

u16 MidiOutputs() { return 0; }
u32 Command(const char *) { return NO_DEVICE; }
u32 OpenFile(const char *, const char *, u32 *) { return NO_DEVICE; }
u32 PlayFromStart(u32) { return NO_DEVICE; }
u32 DeviceId(const char *) { return 0; }

void ErrorText(u32 code, char *out, u32 size) {
  if (size == 0) return;
  if (code == NO_DEVICE)
    snprintf(out, size, "%s", "The device is not known to the system.");
  else
    snprintf(out, size, "MCI error %u", unsigned(code));
}

}  // namespace

const KX_Sys_Mci KX_Sys_MciPort = {MidiOutputs, Command, OpenFile, PlayFromStart, DeviceId, ErrorText};
