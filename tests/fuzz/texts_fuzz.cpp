// The language texts (LANGUE.TXT): every text of every language looked up.
#include <cstring>

#include "fuzz_common.h"
#include "language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // An empty file counts as missing, which ends the game by design.
  if (size == 0) return 0;
  fuzz::Library lib;
  fuzz::WriteFile("LANGUE.TXT", data, size);
  ML_InitMessage();
  size_t total = 0;
  for (i16 l = -1; l <= ML_LANGUAGES; ++l)
    for (i16 n = -1; n <= ML_TEXTS; ++n) total += strlen(ML_Message(l, n));
  (void)total;
  ML_FreeMessage();
  return 0;
}
