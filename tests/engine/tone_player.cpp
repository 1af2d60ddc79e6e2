// Plays a generated tone through the library's sample player on the real
// wave output, for a test that records it. The wave device is opened by the
// first sample and keeps that rate: with a device rate given, a short silent
// sample at that rate opens it first, and the tone, made at its own sample
// rate, then plays at the device's.
// Usage: tone_player <tone Hz> <sample rate> [<device rate>]
// Exit status 0 when the tone was played to its end.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kx_arena.h"
#include "kx_lib.h"
#include "kx_sound.h"
#include "win_sound.h"
#include "win_world.h"
#include "test_exit_win.h"

namespace {

bool Play(KX_Sound *s) {
  KX_SoundExec(s, 0, 1);
  if (!KX_SoundInProcess()) return false;
  DWORD start = GetTickCount();
  while (KX_SoundInProcess()) {
    if (GetTickCount() - start > 10000) return false;
    Sleep(5);
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    printf("usage: tone_player <tone Hz> <sample rate> [<device rate>]\n");
    return 2;
  }
  double hz = atof(argv[1]);
  u16 rate = u16(atoi(argv[2])), device = argc > 3 ? u16(atoi(argv[3])) : 0;
  KX_Flags_Var = 0;
  KX_MemAsked_Var = 1 << 20;
  if (KX_InitMemManager() != 0) return 1;
  WIN_ClearWorld();
  KX_InitSound();
  if (!WinWorld.soundOn) {
    printf("tone_player: no wave output: %s\n", WIN_SoundErrorText);
    return 1;
  }
  bool ok = true;
  if (device) {
    std::vector<u8> quiet(device / 10, 128);
    KX_Sound opener{device, u32(quiet.size()), 0, quiet.data()};
    ok = Play(&opener);
  }
  // A second and a half of the tone, 8-bit unsigned around 128.
  std::vector<u8> tone(rate * 3u / 2);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = u8(std::lround(128 + 100 * std::sin(2 * 3.14159265358979 * hz * double(i) / rate)));
  KX_Sound s{rate, u32(tone.size()), 0, tone.data()};
  ok = ok && Play(&s);
  KX_ShutSound();
  KX_ShutMemManager();
  printf("tone_player: %.1f Hz at %u samples a second%s: %s\n", hz, unsigned(rate),
         device ? " after a sample that opened the device" : "", ok ? "played" : "not played");
  return TestExit(ok ? 0 : 1);
}
