// The game's data folder for the fuzz targets: DATA under the scratch
// directory, and the arena the loaders take their blocks from.
#pragma once
#include <sys/stat.h>

#include "fuzz_common.h"

namespace fuzz {

inline void WriteData(const std::string &name, const std::vector<uint8_t> &bytes) {
  Scratch();
  mkdir("DATA", 0777);
  WriteFile("DATA/" + name, bytes);
}

}  // namespace fuzz
