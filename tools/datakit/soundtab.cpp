// SOUND\SOUND.TAB, the engine-sound mixer's volume table: 64 rows of 256
// bytes, row v at offset v x 256; entry (v, s) is the unsigned sample value s
// scaled by v / 63, rounded. Rows w and 63 - w of one value add up to it
// (within one), so the two engine recordings crossfade at a steady level.
#include <cstdint>
#include <string>
#include <vector>

#include "datakit.h"

namespace {

const unsigned kRows = 64, kRowSize = 256;

void WriteSoundTable(const std::string &root) {
  std::vector<uint8_t> table(kRows * kRowSize);
  for (unsigned v = 0; v < kRows; ++v)
    for (unsigned s = 0; s < kRowSize; ++s) table[v * kRowSize + s] = uint8_t((s * v + 31) / 63);
  datakit::WriteFile(root, "SOUND/SOUND.TAB", table);
}

datakit::Writer w("soundtab", WriteSoundTable);

}  // namespace
