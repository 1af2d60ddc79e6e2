// Package directory walk and extraction.
#include "package.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "pakformat.h"

// Turns a package into checked files, in two stages that must run in order. ReadPackage walks the
// header and directory into a PakInfo; the small read helpers throw Corrupt on a short read, and
// it turns that into a status instead of letting it escape. ExtractPackage accepts only a PakInfo
// with status kOk, tests the names again, then decodes, checks and stages one entry after another,
// and calls Place after the last. Its failures leave as exceptions, after the output has been
// undone. The name helpers at the top serve both stages and the form's uninstall.
const char kPakCorruptMsg[] = "PAK file corrupt";
const char kPakCrcMsg[] = "CRC error in PAK file\rPlease obtain the original file";
const char kDestCrcMsg[] = "CRC error in destination file.\rTry installing again";
const char kDestSizeMsg[] = "Size error in destination file.\rTry installing again";
const char kPakEmptyMsg[] = "PAK file corrupt\rThe package holds no files";

namespace {

// A read that must deliver everything it asks for; a short read is a corrupt package.
struct Corrupt {};

// A length of 0 never touches the source, so an empty text is valid even at the very end of the
// file.
void ReadExact(PakSource &src, void *buf, size_t n) {
  if (n > 0 && src.Read(buf, n) != n) throw Corrupt();
}

uint32_t Read32(PakSource &src) {
  uint8_t b[4];
  ReadExact(src, b, 4);
  // The top byte is cast first because shifting a promoted int of 0x80 or more by 24 would
  // overflow. Bytes 78 56 34 12 give 0x12345678.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint8_t Read8(PakSource &src) {
  uint8_t b;
  ReadExact(src, &b, 1);
  return b;
}

std::string ReadText(PakSource &src, size_t n) {
  std::string s(n, '\0');
  ReadExact(src, &s[0], n);
  return s;
}

bool IsDeviceName(std::string base) {
  // Windows ignores the extension of a device name and spaces before it, so "nul.txt" and "con
  // .log" are cut to "nul" and "con" before the comparison.
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char &c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char *const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char *d : kDevices)
    if (base == d) return true;
  // Only exactly four characters count: "com1.log" is refused, "COM10" is an ordinary name.
  if (base.size() != 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
  // The digits, and the superscripts one to three of code page 1252.
  unsigned char d = static_cast<unsigned char>(base[3]);
  return (d >= '0' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
}

}  // namespace

// Splits at both separators and tests each part. A leading, doubled or trailing separator yields
// an empty part, which refuses rooted names too, and the colon in the forbidden set refuses
// drives. "data/../x" passes "data" and fails at "..".
bool PakNameIsSafe(const std::string &name) {
  if (name.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("\\/", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (part.back() == '.' || part.back() == ' ') return false;
    for (unsigned char c : part)
      if (c < 32 || strchr("<>:\"|?*", c)) return false;
    if (IsDeviceName(part)) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

namespace {

// A name as it can stand in a message: printable ASCII, every other byte as
// <hex>, at most 80 bytes of it.
std::string Printable(const std::string &name) {
  // The limit counts bytes of the name, not of the result: 80 unprintable bytes become 320
  // characters.
  const size_t kShown = 80;
  std::string shown;
  for (size_t i = 0; i < name.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A carriage return in a name would start a new line in the message, so it comes out as <0D>.
    if (c < 32 || c > 126) {
      static const char kHex[] = "0123456789ABCDEF";
      shown += '<';
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
      shown += '>';
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (name.size() > kShown) shown += "...";
  return shown;
}

// Upper case as the file system compares names (ASCII and the Latin-1
// letters of code page 1252), one separator.
std::string NameKey(const std::string &name) {
  std::string key;
  for (unsigned char c : name) {
    if (c == '/') c = '\\';
    // 0xF7 is the division sign, not a letter, and 0xFF has its capital elsewhere in the code
    // page, so both stay. 0xE4 becomes 0xC4.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<unsigned char>(c - 32);
    key += static_cast<char>(c);
  }
  return key;
}

}  // namespace

std::string PakBadNameMessage(const std::string &name) {
  return std::string(kPakCorruptMsg) + "\rFile name not allowed: \"" + Printable(name) + "\"";
}

std::string PakRepeatedNameMessage(const std::string &name) {
  return std::string(kPakCorruptMsg) + "\rFile name given twice: \"" + Printable(name) + "\"";
}

bool PakSameName(const std::string &a, const std::string &b) { return NameKey(a) == NameKey(b); }

std::string PakTempName(uint32_t n) {
  char buf[16];
  // The mask keeps the number at five digits, so 0x100001 gives the same name as 1.
  snprintf(buf, sizeof buf, "~pq%05X.tmp", static_cast<unsigned>(n & 0xFFFFF));
  return buf;
}

bool PakIsTempName(const std::string &baseName) {
  if (baseName.size() != 12) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string s;
  for (char c : baseName) s += lower(c);
  if (s.compare(0, 3, "~pq") != 0 || s.compare(8, 4, ".tmp") != 0) return false;
  for (size_t i = 3; i < 8; ++i)
    if (!isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// "a\b\c.txt" is cut at 1 and 3 and adds "a", then "a\b"; this left-to-right order puts parents
// first. Repeats are dropped by exact comparison, so "Data" and "data" both stay.
std::vector<std::string> PakSubdirectories(const std::vector<PakEntry> &entries) {
  std::vector<std::string> dirs;
  for (const PakEntry &e : entries) {
    std::string name = e.name;
    std::replace(name.begin(), name.end(), '/', '\\');
    for (size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1)) {
      std::string dir = name.substr(0, cut);
      if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
  }
  return dirs;
}

std::string PakBaseName(const std::string &name) {
  size_t sep = name.find_last_of("\\/");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

// The status starts as kCorrupt and turns kOk only after the last entry. Failing paths reset info
// first, so a caller never sees half a directory.
PakInfo ReadPackage(PakSource &src) {
  PakInfo info;
  try {
    src.Seek(0);
    if (ReadText(src, pak::kMagicSize) != pak::kMagic) throw Corrupt();
    ReadText(src, pak::kUnusedSize);
    uint32_t titleLen = Read32(src);
    // The limit is tested before ReadText allocates, as the length comes from the file and could
    // be close to 4 GB.
    if (titleLen > pak::kMaxTitle) throw Corrupt();
    std::string title = ReadText(src, titleLen);
    if (!title.empty() && title.back() == '\n') {
      if (title.size() < 2) throw Corrupt();
      // Drops the line end as two bytes: a title of 10 bytes ending in CR LF leaves 8.
      title.resize(title.size() - 2);
    }
    if (title != pak::kTitle) {
      info.status = PakStatus::kWrongTitle;
      return info;
    }
    uint32_t versionLen = Read32(src);
    if (versionLen > pak::kMaxVersion) throw Corrupt();
    info.version = ReadText(src, versionLen);
    info.extraFields = Read8(src) != 0;
    // 5 + 2 + 4 + 4 + 1 fixed bytes make the 16. With a title of 8 and a version of 4 this is 28,
    // the position of the entry count.
    info.dirOffset = 16 + titleLen + versionLen;
    int32_t count = static_cast<int32_t>(Read32(src));
    if (count <= 0) {
      info = PakInfo();
      info.error = kPakEmptyMsg;
      return info;
    }
    std::set<std::string> seen;
    // Nothing is reserved from count, so an exaggerated one simply ends in a short read.
    for (int32_t i = 0; i < count; ++i) {
      PakEntry e;
      e.name = ReadText(src, Read8(src));
      if (!PakNameIsSafe(e.name)) {
        info = PakInfo();
        info.badName = e.name;
        info.error = PakBadNameMessage(e.name);
        return info;
      }
      // The set holds keys, not names, so "Data/a.txt" and "DATA\A.TXT" collide.
      if (!seen.insert(NameKey(e.name)).second) {
        info = PakInfo();
        info.error = PakRepeatedNameMessage(e.name);
        return info;
      }
      // The extra bytes are read only to move on to the date.
      if (info.extraFields) ReadText(src, Read8(src));
      e.dosTime = Read32(src);
      e.size = Read32(src);
      e.offset = Read32(src);
      e.packedSize = Read32(src);
      e.crc = Read32(src);
      e.packedCrc = Read32(src);
      info.totalSize += e.size;
      info.entries.push_back(e);
    }
    info.status = PakStatus::kOk;
  } catch (const Corrupt &) {
    info = PakInfo();
  } catch (const PakError &) {
    info = PakInfo();
  }
  if (info.status == PakStatus::kCorrupt && info.error.empty()) info.error = kPakCorruptMsg;
  return info;
}

namespace {

// The decoder's output went past the entry's recorded size.
struct TooLong {};

// The decoder pulls packed bytes through OnGetBytes and pushes unpacked ones through OnPutBytes.
// Both capture locals by reference, so they must be cleared on each way out.
void ExtractEntry(PakSource &src, const PakEntry &e, PakOutput &out, TLZHCompressor &lzh,
                  const PakProgress &progress) {
  src.Seek(e.offset);
  uint32_t packedLeft = e.packedSize;
  uint32_t packedCrc = 0, outCrc = 0;
  uint64_t written = 0;
  bool tooLong = false;

  lzh.OnGetBytes = [&](void *dta, uint16_t nBytes, uint16_t &got) {
    // Keeps the decoder within this entry's bytes; once they are used up it gets 0.
    size_t n = std::min<uint32_t>(nBytes, packedLeft);
    size_t g = src.Read(dta, n);
    packedLeft -= static_cast<uint32_t>(g);
    got = static_cast<uint16_t>(g);
    packedCrc = Crc32Update(dta, g, packedCrc);
  };
  lzh.OnPutBytes = [&](const void *dta, uint16_t nBytes, uint16_t &put) {
    // Tested before writing: with size 1000 and 900 written, a block of 200 throws and none of it
    // reaches the file.
    if (written + nBytes > e.size) throw TooLong();
    out.Write(dta, nBytes);
    put = nBytes;
    outCrc = Crc32Update(dta, nBytes, outCrc);
    written += nBytes;
    if (progress.written) progress.written(nBytes);
  };

  out.Begin(e.name);
  try {
    try {
      lzh.DecodeStream();
    } catch (const TooLong &) {
      // Only remembered here, so that damaged packed data is still reported as such before the
      // size is blamed.
      tooLong = true;
    }
    // The packed CRC covers every packed byte, also those the decoder left.
    uint8_t rest[4096];
    while (packedLeft > 0) {
      size_t g = src.Read(rest, std::min<uint32_t>(sizeof rest, packedLeft));
      if (g == 0) break;
      packedLeft -= static_cast<uint32_t>(g);
      packedCrc = Crc32Update(rest, g, packedCrc);
    }
    if (packedCrc != e.packedCrc) throw PakError(kPakCrcMsg);
    // After an overrun outCrc lacks the refused block, so a mismatch says nothing and the size
    // error is given.
    if (outCrc != e.crc && !tooLong) throw PakError(kDestCrcMsg);
    if (tooLong || written != e.size) throw PakError(kDestSizeMsg);
    out.Stage(e.dosTime);
  } catch (...) {
    lzh.OnGetBytes = nullptr;
    lzh.OnPutBytes = nullptr;
    out.Abort();
    throw;
  }
  lzh.OnGetBytes = nullptr;
  lzh.OnPutBytes = nullptr;
}

}  // namespace

void ExtractPackage(PakSource &src, const PakInfo &info, PakOutput &out, TLZHCompressor &lzh,
                    const PakProgress &progress) {
  if (info.status != PakStatus::kOk) throw PakError(kPakCorruptMsg);
  if (info.entries.empty()) throw PakError(kPakEmptyMsg);
  // Runs before the try block: a refused name leaves nothing to undo.
  for (const PakEntry &e : info.entries)
    if (!PakNameIsSafe(e.name) || !out.Inside(e.name)) throw PakError(PakBadNameMessage(e.name));
  try {
    for (const PakEntry &e : info.entries) {
      if (progress.entry) progress.entry(PakBaseName(e.name));
      ExtractEntry(src, e, out, lzh, progress);
    }
    // Inside the try block, so a failure halfway through placing is undone as well.
    out.Place();
  } catch (...) {
    out.Undo();
    throw;
  }
}
