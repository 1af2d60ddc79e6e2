// Writes installer packages for tests: any title and version, optional extra
// fields, data areas in any order, and per-entry overrides for broken packages.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pakmake {

struct PakFile {
  std::string name;
  std::vector<uint8_t> data;
  uint32_t dosTime = 0x20A46000;  // 1996-05-04 12:00:00
  std::vector<uint8_t> extra;     // written only when the package has extra fields
  // Overrides for broken packages; unset means the true value.
  std::optional<std::vector<uint8_t>> packed;
  std::optional<uint32_t> size, crc, packedCrc;
};

struct PakContents {
  std::string title = "Pegquest";
  std::string version = "1.0";
  bool extraFields = false;
  std::string unused = std::string("\x1A\0", 2);  // the two bytes behind the magic
  std::string magic = "QZPAK";
  std::vector<PakFile> files;
  // Order in which the data areas follow the directory (indexes into files);
  // empty keeps directory order.
  std::vector<size_t> dataOrder;
  std::optional<int32_t> count;   // entry count override
};

std::vector<uint8_t> WritePak(const PakContents &contents);

// DOS date and time (local) from its parts.
uint32_t DosTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace pakmake
