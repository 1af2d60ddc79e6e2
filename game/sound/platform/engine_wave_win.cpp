// The engine-sound stream on the Windows wave output: the device opened into
// the library's wave-out handle, one WAVEHDR per stream buffer, the buffer
// completions from the window procedure, the error box, and the [Engine]
// keys of the system's profile file.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <vector>

#include "engine_mixer.h"
#include "engine_wave_win.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_sound.h"
#include "win_sound.h"
#include "win_window.h"

namespace {

WAVEHDR gHeaders[kEngineMaxBuffers];
// Each buffer as the device takes it, widened to 16 bits (WIN_WaveFormat).
std::vector<i16> gWide[kEngineMaxBuffers];

u8 SoundOn() { return WinWorld.soundOn; }
void SetSoundOn(u8 on) { WinWorld.soundOn = on; }

u32 Open(u16 rate) {
  // A device the library opened for its samples is given back first: the
  // stream takes the handle over at its own rate.
  if (WIN_Sound.handle) {
    KX_StopSound(0);
    if (WIN_Sound.handle) {
      MMRESULT r = WIN_WaveOut.close(WIN_Sound.handle);
      if (r != MMSYSERR_NOERROR) return r;
      WIN_Sound.handle = nullptr;
    }
  }
  WAVEFORMATEX f = WIN_WaveFormat(rate);
  HWND window = WinWorld.window;
  HWAVEOUT handle = nullptr;
  MMRESULT r = WIN_WaveOut.open(&handle, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(window),
                                kEngineInstance, window ? CALLBACK_WINDOW : CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) return r;
  WIN_Sound.handle = handle;
  for (WAVEHDR &h : gHeaders) h = WAVEHDR{};
  return 0;
}

void Close() {
  if (!WIN_Sound.handle) return;
  MMRESULT r = WIN_WaveOut.close(WIN_Sound.handle);
  if (r != MMSYSERR_NOERROR) KX_Printf("Sound Error : close %u\n", unsigned(r));
  WIN_Sound.handle = nullptr;
}

// The system header of stream buffer i, from the stream's record, with the
// buffer's bytes widened.
WAVEHDR &Sync(u16 i) {
  const EngineWaveHeader &e = WIN_Engine.headers[i];
  WAVEHDR &h = gHeaders[i];
  std::vector<i16> &wide = gWide[i];
  u32 n = e.data ? e.length : 0;
  // Grown only while the buffer is not with the device: the sizes change
  // only when the stream is opened again.
  if (wide.size() < n) wide.resize(n);
  if (n) WIN_Widen(e.data, n, wide.data());
  h.lpData = reinterpret_cast<LPSTR>(wide.data());
  h.dwBufferLength = 2 * n;
  h.dwUser = e.user;
  h.dwLoops = e.loops;
  return h;
}

u32 Prepare(u16 i) {
  if (!WIN_Sound.handle || i >= kEngineMaxBuffers) return MMSYSERR_INVALHANDLE;
  WAVEHDR &h = Sync(i);
  h.dwFlags = WIN_Engine.headers[i].flags & (WHDR_BEGINLOOP | WHDR_ENDLOOP);
  return WIN_WaveOut.prepare(WIN_Sound.handle, &h, sizeof h);
}

u32 Unprepare(u16 i) {
  if (!WIN_Sound.handle || i >= kEngineMaxBuffers) return MMSYSERR_INVALHANDLE;
  return WIN_WaveOut.unprepare(WIN_Sound.handle, &gHeaders[i], sizeof(WAVEHDR));
}

u32 Write(u16 i) {
  if (!WIN_Sound.handle || i >= kEngineMaxBuffers) return MMSYSERR_INVALHANDLE;
  WAVEHDR &h = Sync(i);
  // The done bit goes; the prepared bit stays as the system set it.
  h.dwFlags = (h.dwFlags & WHDR_PREPARED) |
              (WIN_Engine.headers[i].flags & (WHDR_BEGINLOOP | WHDR_ENDLOOP));
  return WIN_WaveOut.write(WIN_Sound.handle, &h, sizeof h);
}

u32 Reset() {
  if (!WIN_Sound.handle) return MMSYSERR_INVALHANDLE;
  return WIN_WaveOut.reset(WIN_Sound.handle);
}

void DrainDone(u32 ms) {
  HWND window = WinWorld.window;
  if (!window) return;
  u32 start = KX_ReadTimer();
  MSG msg;
  while (KX_ReadTimer() - start < ms &&
         PeekMessageA(&msg, window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
    // The library's own sample must still get its buffer back.
    WIN1_StopSoundEvent(reinterpret_cast<WAVEHDR *>(msg.lParam));
  }
}

u16 ErrorBox(u32 error) {
  char text[256];
  if (WIN_WaveOut.getErrorText(error, text, sizeof text) != MMSYSERR_NOERROR)
    snprintf(text, sizeof text, "wave-out error %u", unsigned(error));
  text[sizeof text - 1] = 0;
  int button = WIN_MessageBox(WinWorld.window, text, "Travone Arcade Racing",
                              MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONINFORMATION |
                                  MB_SYSTEMMODAL);
  // No box at all: as Ignore, sound stays off.
  if (button == 0) {
    KX_Printf("MessageBox failed: %lu\n", GetLastError());
    return kButtonIgnore;
  }
  return u16(button);
}

u32 ReadMs() { return KX_ReadTimer(); }

// A failed pause or restart costs only the stream's start; it is traced.
void Hold() {
  if (!WIN_Sound.handle) return;
  MMRESULT r = WIN_WaveOut.pause(WIN_Sound.handle);
  if (r != MMSYSERR_NOERROR) KX_Printf("Sound Error : pause %u\n", unsigned(r));
}

void Release() {
  if (!WIN_Sound.handle) return;
  MMRESULT r = WIN_WaveOut.restart(WIN_Sound.handle);
  if (r != MMSYSERR_NOERROR) KX_Printf("Sound Error : restart %u\n", unsigned(r));
}

}  // namespace

const EngineWaveApi F1_EngineWaveSystem = {SoundOn, SetSoundOn, Open,      Close,
                                           Prepare, Unprepare,  Write,     Reset,
                                           DrainDone, ErrorBox, ReadMs,    Hold,
                                           Release};

void WIN_EngineWaveDone(UINT message, LPARAM header) {
  const WAVEHDR *h = reinterpret_cast<const WAVEHDR *>(header);
  // Only the stream's own headers; the library's sample is not touched.
  if (h < gHeaders || h >= gHeaders + kEngineMaxBuffers) return;
  WIN_ModuleEvent(message, u32(h - gHeaders));
}

u32 F1_ReadSystemProfileString(const char *section, const char *key, const char *def, char *out,
                                u32 outSize, const char *file) {
  if (outSize == 0) return 0;
  DWORD n = GetPrivateProfileStringA(section, key, def, out, outSize, file);
  out[outSize - 1] = 0;
  return n;
}
