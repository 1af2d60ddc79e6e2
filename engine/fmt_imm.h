// Layout of the library's .IMM picture. All numbers little-endian.
//
//   plain "KVXN"                      packed "KVXC"
//   0  char[4] magic                  0   char[4] magic
//   4  u16 width                      4   22-byte entry header (fmt_dat.h)
//   6  u16 height                     26  LZSS stream (stored size bytes) that
//   8  u8  writer's byte (unused)         unpacks to the plain image from offset 4
//   9  width x height pixel bytes, rows from the top, packed tight
#pragma once
#include "kx_types.h"

namespace fmt_imm {
const char kMagicPlain[4] = {'K', 'V', 'X', 'N'};
const char kMagicPacked[4] = {'K', 'V', 'X', 'C'};
const u32 kMagicSize = 4;
// The picture body (what follows the plain magic).
const u32 kBodyWidthAt = 0;
const u32 kBodyHeightAt = 2;
const u32 kBodyHeaderSize = 5;
}  // namespace fmt_imm
