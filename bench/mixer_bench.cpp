// Engine-sound mixer benchmark: fills engine buffers from the data tree's
// recordings with the pitch moving every buffer, a one-shot and the skid
// mixed in, on a wave output that only takes the buffers; prints the
// microseconds to fill one buffer against the buffer's play time at
// 11000 Hz. The mix must stay under 1% of the play time.
//   mixer_bench <data root> [buffer bytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine_mixer.h"
#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_loop.h"
#include "race_setup.h"

namespace {

const int kBuffers = 20000;
u8 on = 1;

const EngineWaveApi kTakesBuffers = {
    [] { return on; },        [](u8 v) { on = v; },   [](u16) { return u32(0); },
    [] {},                    [](u16) { return u32(0); }, [](u16) { return u32(0); },
    [](u16) { return u32(0); }, [] { return u32(0); },  [](u32) {},
    [](u32) { return kButtonIgnore; }, [] { return u32(0); }, nullptr, nullptr};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: mixer_bench <data root> [buffer bytes]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::current_path(argv[1], ec);
  if (ec) {
    fprintf(stderr, "mixer_bench: no data root %s\n", argv[1]);
    return 2;
  }
  KX_MemAsked_Var = 1 << 20;
  if (KX_InitMemManager() != 0) return 1;
  F1_EngineWave = kTakesBuffers;
  F1_NbBufferEngine = 30;
  kDoubleBufferSize = argc > 2 ? atoi(argv[2]) : 300;
  KX_SetDirectory("SOUND");
  DBSndStartEngine();
  if (!theSndSound1 || !theSndSound2 || !theSndTable || !WIN_Engine.flags) {
    fprintf(stderr, "mixer_bench: the engine sound did not start (SOUND missing?)\n");
    return 1;
  }
  MultForTime = 2;
  F1_DecrocheSound = 60;
  PlaySoundBuffer = theSndDerap;
  u16 count = F1_EngineBufferCount(), size = F1_EngineBufferSize();
  auto start = std::chrono::steady_clock::now();
  for (int b = 0; b < kBuffers; ++b) {
    // Revs sweeping, a one-shot every 50 buffers, the skid half the time.
    SetSNDRegime(3000 + (b * 37) % 7000);
    if (b % 50 == 0) {
      CurPlaySoundIndex = 0;
      PlaySoundStatus = 1;
    }
    Travers = (b / 100) % 2 ? 100 : 0;
    WIN_MakeEngine(u16(b % count));
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
              kBuffers;
  double play = size * 1e6 / kEngineRate;
  printf("mixer: %.2f us to fill one buffer of %u bytes (%.0f us of sound): %.3f%% of its play time\n",
         us, unsigned(size), play, 100 * us / play);
  DBSndEndEngine();
  KX_ShutMemManager();
  return us < play / 100 ? 0 : 1;
}
