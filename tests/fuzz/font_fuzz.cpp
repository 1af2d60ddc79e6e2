// Fonts: the .FNT description and its .IMM glyph picture, measured and
// spaced the way the game uses them.
#include "fuzz_common.h"
#include "kx_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  KX_NbFont_Var = 0;
  auto parts = fuzz::Split(data, size, 2);
  fuzz::WriteFile("F.FNT", parts[0]);
  fuzz::WriteFile("F.IMM", parts[1]);
  if (KX_Font *f = KX_LoadFont("F")) {
    static const char kText[] = "Korvex 0123 ABC xyz _\x7f\xff";
    KX_TextLen(f, kText);
    if (u8 *w = KX_CalcSpacing(f, 2)) KX_Release(w);
    KX_FreeFont(f);
  }
  return 0;
}
