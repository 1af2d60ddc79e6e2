// Layout of the .BMA picture. All numbers little-endian.
//
//   0  char[23] "Selvar Lumenta V1.0/95" with its NUL (readers check 6 bytes)
//   23 u8  0
//   24 u16 width          28 u16 bytes per row in the file (width x depth / 8)
//   26 u16 height         30 u8  depth (8 or 16)   31 u8 packing (0 raw, 1 runs)
//   32 u8  1 when a palette ends the file          33 u8 0
//   34 rows from the top; packed rows are runs: c >= 0x80 then one byte
//      repeated c - 0x80 times, c < 0x80 then c literal bytes
//   end - 768: the palette (fmt_pam.h) when flagged
#pragma once
#include "kx_types.h"

namespace fmt_bma {
const char kSignature[23] = "Selvar Lumenta V1.0/95";
const u32 kSignatureChecked = 6;
const u32 kHeaderSize = 34;
const u32 kWidthAt = 24;
const u32 kHeightAt = 26;
const u32 kRowBytesAt = 28;
const u32 kDepthAt = 30;
const u32 kPackingAt = 31;
const u32 kPaletteFlagAt = 32;
const u8 kRunFlag = 0x80;
}  // namespace fmt_bma
