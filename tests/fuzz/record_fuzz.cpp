// Input recordings (.DEM) replayed from the file and from memory through every
// gated read, random numbers included.
#include "fuzz_common.h"
#include "kx_input.h"
#include "kx_record.h"
#include "kx_sys_input.h"

namespace {

// Rotates through the gated reads by i % 7 and stops after 200 steps, or sooner once
// KX_IsThereAnyEvent reports something, so a short or endless recording cannot hold the target up.
void ReplayReads() {
  for (int i = 0; i < 200 && !KX_IsThereAnyEvent(); ++i) {
    switch (i % 7) {
      case 0: KX_KeyMap(u16(65 + i % 26)); break;
      case 1: KX_ReadKey(); break;
      case 2: KX_ReadJoystick(0); break;
      case 3: {
        u16 x, y, b;
        KX_ReadMouse(&x, &y, &b);
        break;
      }
      case 4: {
        u16 n = u16(i * 37);
        // The bound is inclusive: at i = 4, n is 148 and a result of 148 still passes.
        if (KX_Random(n) > n) abort();
        break;
      }
      case 5: KX_PlayEventLong(0); break;
      default: {
        u8 block[9];
        KX_PlayEventPtr(block, sizeof block);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Library lib;
  WIN_ClearKeyMap();
  fuzz::WriteFile("R.DEM", data, size);
  for (u8 flags : {u8(0), KX_EVENT_INMEMORY}) {
    if (KX_PlayEvent("R", flags)) {
      ReplayReads();
      KX_StopPlaying();
    }
  }
  // Playback reads through this pointer, so the copy has to outlive the replay and KX_StopPlaying
  // below.
  std::vector<u8> copy(data, data + size);
  KX_PlayPtrEvent(copy.data(), u32(copy.size()));
  ReplayReads();
  KX_StopPlaying();
  return 0;
}
