// The error-text file KORVEX.ERM and the texts taken from it.
#include "fuzz_common.h"
#include "kx_erm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Library lib;
  fuzz::WriteFile(KX_ERM_NAME, data, size);
  KX_LoadErrorFile(KX_ERM_NAME);
  char text[512];
  for (u16 code = 0; code < 40; ++code) KX_ErrorText(code, code % 2 ? "detail" : nullptr, text, sizeof text);
  KX_ErrorText(0xFFFF, "x", text, sizeof text);
  KX_FreeErrorFile();
  return 0;
}
