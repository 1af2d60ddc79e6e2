// The library's sample player on the Windows wave output: one sample at a
// time from memory, looped by the driver, its buffer returned by MM_WOM_DONE
// through the game's window procedure. Any wave-out error is traced and
// switches sound off for the rest of the run; it is never fatal.
#include <cstdio>
#include <vector>

#include "kx_sys_error.h"
#include "kx_sys_sound.h"
#include "win_sound.h"
#include "win_world.h"

WIN_SoundRec WIN_Sound;
char WIN_SoundErrorText[WIN_SOUND_ERROR_SIZE];

const WIN_WaveOutApi WIN_WaveOutSystem = {
    waveOutGetNumDevs, waveOutOpen,  waveOutClose, waveOutPrepareHeader, waveOutUnprepareHeader,
    waveOutWrite,      waveOutReset, waveOutGetErrorTextA, waveOutPause, waveOutRestart};
WIN_WaveOutApi WIN_WaveOut = WIN_WaveOutSystem;

namespace {

const DWORD kDoneMessageMs = 200;  // how long a finished buffer's message is waited for
const DWORD kStopLimitMs = 2000;   // a stop never waits longer than this

// The playing sample as the device takes it.
std::vector<i16> gWide;

bool HeaderDone() {
  return (static_cast<volatile DWORD &>(WIN_Sound.header.dwFlags) & WHDR_DONE) != 0;
}

// After a reset: takes the buffer's MM_WOM_DONE out of the queue, dispatching
// every other message meanwhile. Without a window (or when the message does
// not come) the buffer's done flag ends the wait.
void WaitBufferBack() {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD waited = GetTickCount() - start;
    if (waited >= kStopLimitMs) return;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == MM_WOM_DONE &&
          reinterpret_cast<WAVEHDR *>(msg.lParam) == &WIN_Sound.header)
        return;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    // The window procedure may have returned the buffer meanwhile.
    if (!WIN_Sound.playing) return;
    if (HeaderDone() && (!WinWorld.window || waited >= kDoneMessageMs)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Returns a finished buffer to the application; false after an error.
bool Unprepare() {
  MMRESULT r = WIN_WaveOut.unprepare(WIN_Sound.handle, &WIN_Sound.header, sizeof(WAVEHDR));
  if (r != MMSYSERR_NOERROR) {
    WIN_SoundError(r);
    return false;
  }
  WIN_Sound.playing = 0;
  return true;
}

}  // namespace

WAVEFORMATEX WIN_WaveFormat(u16 rate) {
  WAVEFORMATEX f = {};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  f.nAvgBytesPerSec = 2u * rate;
  f.nBlockAlign = 2;
  f.wBitsPerSample = 16;
  return f;
}

void WIN_Widen(const u8 *in, u32 n, i16 *out) {
  for (u32 k = 0; k < n; ++k) out[k] = i16((int(in[k]) - 128) * 256);
}

void WIN_SoundError(MMRESULT code) {
  if (WIN_WaveOut.getErrorText(code, WIN_SoundErrorText, WIN_SOUND_ERROR_SIZE) !=
      MMSYSERR_NOERROR)
    snprintf(WIN_SoundErrorText, sizeof WIN_SoundErrorText, "wave-out error %u", unsigned(code));
  WIN_SoundErrorText[WIN_SOUND_ERROR_SIZE - 1] = '\0';
  KX_Printf("Sound Error : %s\n", WIN_SoundErrorText);
  WinWorld.soundOn = 0;
}

void KX_Sys_InitSound() {
  KX_Printf("waveOutGetNumDevs = %d\n", int(WIN_WaveOut.getNumDevs()));
  WAVEFORMATEX f = WIN_WaveFormat(10000);
  MMRESULT r = WIN_WaveOut.open(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY);
  if (r != MMSYSERR_NOERROR) {
    WIN_SoundError(r);
    return;
  }
  WinWorld.soundOn = 1;
  KX_SoundMode_Var |= KX_SND_SAMPLES;
  KX_SoundAsked_Var = KX_SND_PC;
}

void KX_Sys_ShutSound() {
  KX_Sys_StopSound(0);
  MMRESULT r = MMSYSERR_NOERROR;
  if (WIN_Sound.handle) {
    r = WIN_WaveOut.close(WIN_Sound.handle);
    WIN_Sound.handle = nullptr;
  }
  KX_Printf("KX_ShutSound : %d\n", int(r));
}

void KX_Sys_SoundExec(KX_Sound *sound, u16 rate, i16 loops) {
  if (WinWorld.soundOn != 1 || WIN_Sound.playing || !sound) return;
  KX_Sys_StopSound(0);
  if (WinWorld.soundOn != 1 || sound->length == 0) return;
  if (rate == 0) rate = 8000;
  if (rate < 5000) rate = 5000;
  if (!WIN_Sound.handle) {
    // The device keeps the format of this first sample until it is closed.
    WAVEFORMATEX f = WIN_WaveFormat(rate);
    HWND window = WinWorld.window;
    HWAVEOUT handle = nullptr;
    MMRESULT r = WIN_WaveOut.open(&handle, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(window),
                                  WIN_SOUND_INSTANCE, window ? CALLBACK_WINDOW : CALLBACK_NULL);
    if (r != MMSYSERR_NOERROR) {
      WIN_SoundError(r);
      return;
    }
    WIN_Sound.handle = handle;
  }
  WAVEHDR &h = WIN_Sound.header;
  h = WAVEHDR{};
  gWide.resize(sound->length);
  WIN_Widen(sound->samples, sound->length, gWide.data());
  h.lpData = reinterpret_cast<LPSTR>(gWide.data());
  h.dwBufferLength = 2 * sound->length;
  h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  h.dwLoops = loops > 0 ? DWORD(loops) : 0xFFFFFFFFu;
  MMRESULT r = WIN_WaveOut.prepare(WIN_Sound.handle, &h, sizeof h);
  if (r != MMSYSERR_NOERROR) {
    WIN_SoundError(r);
    return;
  }
  r = WIN_WaveOut.write(WIN_Sound.handle, &h, sizeof h);
  if (r != MMSYSERR_NOERROR) {
    WIN_SoundError(r);
    // Sound is off already: a failure here has nothing more to report.
    WIN_WaveOut.unprepare(WIN_Sound.handle, &h, sizeof h);
    return;
  }
  WIN_Sound.playing = 1;
}

void KX_Sys_StopSound(u16) {
  if (WinWorld.soundOn != 1 || !WIN_Sound.handle) return;
  if (WIN_Sound.playing) {
    MMRESULT r = WIN_WaveOut.reset(WIN_Sound.handle);
    if (r != MMSYSERR_NOERROR) {
      WIN_SoundError(r);
      return;
    }
    WaitBufferBack();
  }
  Unprepare();
}

u8 KX_Sys_SoundInProcess() {
  if (WinWorld.soundOn != 1) return 0;
  WIN_UpdateEvent();
  // A window procedure that does not hand MM_WOM_DONE back must not leave
  // the sample playing for ever: the buffer's done flag ends it too.
  if (WIN_Sound.playing && HeaderDone()) Unprepare();
  return WIN_Sound.playing;
}

u8 KX_Sys_SoundUsable() { return WinWorld.soundOn; }

void WIN1_StopSoundEvent(WAVEHDR *header) {
  // A late message for a buffer already returned (the header then plays the
  // next sample, not done) is ignored like any other buffer's.
  if (header != &WIN_Sound.header || !WIN_Sound.playing || !HeaderDone()) return;
  Unprepare();
}

void WIN_Beep() {
  if (!MessageBeep(0xFFFFFFFF)) KX_Printf("MessageBeep failed: %lu\n", GetLastError());
}

void KX_Sys_Sound(u16) {}
void KX_Sys_NoSound() {}
