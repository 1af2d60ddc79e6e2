// Pictures and palettes: .IMM (plain and packed) as both bitmap kinds, .BMA
// with its palette, and .PAM palettes.
#include "fuzz_common.h"
#include "kx_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  fuzz::WriteFile("P.IMM", data, size);
  fuzz::WriteFile("P.BMA", data, size);
  fuzz::WriteFile("P.PAM", data, size);
  for (u16 kind : {u16(KX_BMAP_MEMORY), u16(KX_BMAP_MASKED)}) {
    if (KX_Bmap *b = KX_LoadIMC("P", kind)) KX_FreeBmap(b);
    if (KX_Bmap *b = KX_LoadBMAP("P", kind)) KX_FreeBmap(b);
  }
  if (KX_Palette *p = KX_LoadPalette("P")) KX_FreePalette(p);
  if (KX_Palette *p = KX_InitPalette()) {
    KX_AttribPal(p, nullptr, "P", 0);
    KX_FreePalette(p);
  }
  return 0;
}
