// Layout of the packed data file (.DAT) and of its entry header, which the
// packed .IMM picture also carries. All numbers little-endian.
//
//   .DAT file                         entry header (22 bytes)
//   0  u16  entry count               0   char[13] name, upper case, NUL-terminated
//   2  header 0, data 0 (stored size) 13  u32 unpacked size
//      header 1, data 1 ...           17  u32 stored size (data bytes that follow)
//                                     21  u8  flags: bit 0 stored as is, clear LZSS
#pragma once
#include "kx_types.h"

namespace fmt_dat {
const u32 kCountSize = 2;
const u32 kEntrySize = 22;
const u32 kNameSize = 13;
const u32 kUnpackedAt = 13;
const u32 kStoredAt = 17;
const u32 kFlagsAt = 21;
const u8 kFlagStored = 0x01;
}  // namespace fmt_dat
