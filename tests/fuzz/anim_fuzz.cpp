// Animations and blocks: an .ANM with the .BLK and .IMM of every block it
// names, every phase measured and drawn, every sprite of the first block drawn.
#include "fuzz_common.h"
#include "kx_anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  KX_NbBlock_Var = KX_NbAnim_Var = 0;
  auto parts = fuzz::Split(data, size, 3);
  fuzz::WriteFile("A.ANM", parts[0]);
  std::vector<std::string> names = fuzz::BlockNames(parts[0], 4);
  names.push_back("B");
  for (const std::string &n : names) {
    fuzz::WriteFile(n + ".BLK", parts[1]);
    fuzz::WriteFile(n + ".IMM", parts[2]);
  }
  KX_Bmap *screen = KX_InitBmap(64, 48, KX_BMAP_MEMORY);
  if (KX_Block *b = KX_LoadBlock("B", KX_BMAP_MASKED)) {
    for (u16 s = 0; s < b->count && s < 64; ++s) {
      u16 w, h;
      KX_GetBlockSize(b, s, 100, 100, &w, &h);
      if (screen) KX_DisplayBlock(b, s, screen, 3, 2, 0, s % 3 ? 100 : 50, 100, 0, 0, 0);
    }
    KX_FreeBlock(b);
  }
  if (KX_Anim *a = KX_LoadAnim("A")) {
    for (u16 i = 0; i < a->count && i < 16; ++i)
      for (u16 p = 0; p < a->anims[i].count && p < 16; ++p)
        KX_DisplayPhase(screen, a, i, p, KX_NONE, KX_NONE, KX_NONE, KX_NONE, screen != nullptr, 100, 100);
    KX_FreeAnim(a);
  }
  if (screen) KX_FreeBmap(screen);
  return 0;
}
