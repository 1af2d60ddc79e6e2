// The library's wave-out sample player on Windows: its state, the completion
// entry point for the game's window procedure, and the wave-out functions it
// calls through a table (the tests put stand-ins there). Windows build only.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include "kx_types.h"

struct WIN_SoundRec {
  HWAVEOUT handle;  // null while closed
  WAVEHDR header;   // the one buffer of the playing sample
  u8 playing;       // 1 from a successful waveOutWrite until the buffer is back
};
extern WIN_SoundRec WIN_Sound;

const DWORD_PTR WIN_SOUND_INSTANCE = 1235;  // the instance value given to waveOutOpen
const u32 WIN_SOUND_ERROR_SIZE = 300;
extern char WIN_SoundErrorText[WIN_SOUND_ERROR_SIZE];  // text of the last wave-out error

struct WIN_WaveOutApi {
  UINT(WINAPI *getNumDevs)();
  MMRESULT(WINAPI *open)(LPHWAVEOUT, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
  MMRESULT(WINAPI *close)(HWAVEOUT);
  MMRESULT(WINAPI *prepare)(HWAVEOUT, LPWAVEHDR, UINT);
  MMRESULT(WINAPI *unprepare)(HWAVEOUT, LPWAVEHDR, UINT);
  MMRESULT(WINAPI *write)(HWAVEOUT, LPWAVEHDR, UINT);
  MMRESULT(WINAPI *reset)(HWAVEOUT);
  MMRESULT(WINAPI *getErrorText)(MMRESULT, LPSTR, UINT);
  MMRESULT(WINAPI *pause)(HWAVEOUT);
  MMRESULT(WINAPI *restart)(HWAVEOUT);
};
extern WIN_WaveOutApi WIN_WaveOut;       // the functions in use
extern const WIN_WaveOutApi WIN_WaveOutSystem;  // winmm's own

// MM_WOM_DONE (lParam) from the game's window procedure: returns the buffer
// when it is the library's and has finished; other buffers are left alone.
void WIN1_StopSoundEvent(WAVEHDR *header);
// The device's format: 16-bit mono at rate. The library's sounds are 8-bit
// and are widened on their way to it, so that a device running dry, which
// pads with zero bytes, falls silent instead of pulsing at the rail.
WAVEFORMATEX WIN_WaveFormat(u16 rate);
// n 8-bit unsigned samples to the device's 16-bit signed ones.
void WIN_Widen(const u8 *in, u32 n, i16 *out);
void WIN_SoundError(MMRESULT code);  // traces "Sound Error : <text>", sound off for the run
void WIN_Beep();
