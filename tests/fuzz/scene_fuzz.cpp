// Scenes: a .SCE with the .BLK and .IMM of every block it names, every group
// drawn and its parts hidden and shown again.
#include "fuzz_common.h"
#include "kx_anim.h"
#include "kx_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  KX_NbBlock_Var = KX_NbScene_Var = 0;
  auto parts = fuzz::Split(data, size, 3);
  fuzz::WriteFile("S.SCE", parts[0]);
  for (const std::string &n : fuzz::BlockNames(parts[0], 4)) {
    fuzz::WriteFile(n + ".BLK", parts[1]);
    fuzz::WriteFile(n + ".IMM", parts[2]);
  }
  KX_Bmap *screen = KX_InitBmap(64, 48, KX_BMAP_MEMORY);
  if (KX_Scene *s = KX_LoadScene("S")) {
    for (u16 g = 0; g < s->count && g < 16; ++g) {
      KX_SelectSceneDis(s, g, 0, 0);
      KX_SelectSceneDis(s, g, 0, 1);
      if (screen) KX_DrawScene(screen, s, g, 5, 4);
    }
    KX_FreeScene(s);
  }
  if (screen) KX_FreeBmap(screen);
  return 0;
}
