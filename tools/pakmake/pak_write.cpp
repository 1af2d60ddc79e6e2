// Package writer: header and directory first, then the data areas.
#include "pak_write.h"

#include "lzh.h"
#include "lzh_encode.h"
#include "pakformat.h"

namespace pakmake {
namespace {

// Builds a package in one growing byte vector. WritePak appends the header texts, then a directory
// record for each file with a zero where its data offset belongs, and then the packed bytes, going
// back to fill in each offset once the position is known. Put32 appends and Set32 overwrites, both
// low byte first, so 0x20A46000 becomes 00 60 A4 20.
void Put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Set32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutText(std::vector<uint8_t> &out, const std::string &s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

// Each part has its own bit field: 1996-05-04 gives 16<<9 | 5<<5 | 4 = 0x20A4 and 12:00:00 gives
// 12<<11 = 0x6000. Seconds are stored halved, so 59 comes back as 58. Ranges are left to the
// caller.
uint32_t DosTime(int year, int month, int day, int hour, int minute, int second) {
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

std::vector<uint8_t> WritePak(const PakContents &contents) {
  std::vector<uint8_t> out;
  PutText(out, contents.magic);
  std::string unused = contents.unused;
  unused.resize(pak::kUnusedSize, '\0');
  PutText(out, unused);
  Put32(out, static_cast<uint32_t>(contents.title.size()));
  PutText(out, contents.title);
  Put32(out, static_cast<uint32_t>(contents.version.size()));
  PutText(out, contents.version);
  out.push_back(contents.extraFields ? 1 : 0);
  Put32(out, static_cast<uint32_t>(contents.count ? *contents.count : static_cast<int32_t>(contents.files.size())));

  std::vector<std::vector<uint8_t>> packed;
  std::vector<size_t> offsetField;
  for (const PakFile &f : contents.files) {
    packed.push_back(f.packed ? *f.packed : LzhEncode(f.data));
    const std::vector<uint8_t> &p = packed.back();
    // The length is a single byte, so a name may have at most 255 bytes.
    out.push_back(static_cast<uint8_t>(f.name.size()));
    PutText(out, f.name);
    if (contents.extraFields) {
      out.push_back(static_cast<uint8_t>(f.extra.size()));
      out.insert(out.end(), f.extra.begin(), f.extra.end());
    }
    Put32(out, f.dosTime);
    Put32(out, f.size ? *f.size : static_cast<uint32_t>(f.data.size()));
    offsetField.push_back(out.size());
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(p.size()));
    Put32(out, f.crc ? *f.crc : Crc32(f.data.data(), f.data.size()));
    Put32(out, f.packedCrc ? *f.packedCrc : Crc32(p.data(), p.size()));
  }
  std::vector<size_t> order = contents.dataOrder;
  if (order.empty())
    for (size_t i = 0; i < contents.files.size(); ++i) order.push_back(i);
  for (size_t i : order) {
    // A file left out of the order keeps offset 0, and one listed twice points at its later copy.
    Set32(out, offsetField[i], static_cast<uint32_t>(out.size()));
    out.insert(out.end(), packed[i].begin(), packed[i].end());
  }
  return out;
}

}  // namespace pakmake
