// MCI service on Windows: command strings and the MIDI player's open and play
// commands, with the main window of the platform world taking the notices.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "kx_sys_mci.h"
#include "win_world.h"

namespace {

u16 MidiOutputs() { return u16(midiOutGetNumDevs()); }

// No return buffer is passed, so any answer text is dropped; the window matters only when the
// string itself asks for "notify".
u32 Command(const char *text) { return u32(mciSendStringA(text, nullptr, 0, WinWorld.window)); }

u32 OpenFile(const char *path, const char *alias, u32 *device) {
  MCI_OPEN_PARMSA open = {};
  open.dwCallback = DWORD_PTR(WinWorld.window);
  open.lpstrElementName = path;
  open.lpstrAlias = alias;
  // MCI_WAIT holds the call until the open has finished, so the device id can be read straight
  // after it. On an error *device keeps its old value.
  MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_WAIT,
                                   DWORD_PTR(&open));
  if (error == 0) *device = open.wDeviceID;
  return u32(error);
}

// Without MCI_WAIT the call returns once playing has started; the window hears of the end through
// the notice. MCI_FROM is what makes dwFrom count.
u32 PlayFromStart(u32 device) {
  MCI_PLAY_PARMS play = {};
  play.dwCallback = DWORD_PTR(WinWorld.window);
  play.dwFrom = 0;
  return u32(mciSendCommandA(MCIDEVICEID(device), MCI_PLAY, MCI_NOTIFY | MCI_FROM,
                             DWORD_PTR(&play)));
}

u32 DeviceId(const char *alias) { return u32(mciGetDeviceIDA(alias)); }

void ErrorText(u32 code, char *out, u32 size) {
  if (size == 0) return;
  // Leaves a valid empty string in place before the system is asked for its text.
  out[0] = '\0';
  if (!mciGetErrorStringA(MCIERROR(code), out, UINT(size))) snprintf(out, size, "MCI error %u", unsigned(code));
  out[size - 1] = '\0';
}

}  // namespace

const KX_Sys_Mci KX_Sys_MciPort = {MidiOutputs, Command, OpenFile, PlayFromStart, DeviceId, ErrorText};
