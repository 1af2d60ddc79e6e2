// Builders for the library's own file formats (.IMM, .PAM, .BMA, .DAT), shared
// by the data kit and the tests. Packing goes through the library's encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kxfmt {

typedef std::vector<uint8_t> Bytes;

// A plain ("KVXN") or packed ("KVXC") picture of width x height 8-bit pixels.
Bytes MakeImm(uint16_t width, uint16_t height, const Bytes &pixels, bool packed,
              uint8_t flag = 0);
// 256 triplets of 6-bit colours.
Bytes MakePam(const Bytes &triplets);
// An 8-bit .BMA, raw or with run-length rows, with the palette when given.
Bytes MakeBma(uint16_t width, uint16_t height, const Bytes &pixels, bool packRows,
              const Bytes *palette);

struct DatEntry {
  std::string name;  // at most 12 characters; stored upper-cased
  Bytes data;
  bool packed;
};
Bytes MakeDat(const std::vector<DatEntry> &entries);

// The 22-byte entry header followed by the packed data.
Bytes PackEntry(const std::string &name, const Bytes &data);

}  // namespace kxfmt
