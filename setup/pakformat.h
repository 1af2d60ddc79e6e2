// Package file "Pegqust.pak": layout shared by the installer's reader and the
// test packer. Numbers are unsigned 32-bit little-endian unless noted; texts
// are 8-bit characters without terminator.
//
//   offset      size  field
//   0           5     magic "QZPAK"
//   5           2     unused (a packer may fill them as it likes)
//   7           4     title length T
//   11          T     title, "Pegquest", optionally ended by CR LF
//   11+T        4     version length V
//   15+T        V     version text
//   15+T+V      1     extra-field flag: 0 none, else every entry has one
//   16+T+V      4     entry count N (signed; 0 or less: empty directory)
//   20+T+V      ...   N directory entries, back to back:
//
//   size  entry field
//   1     name length L, then L bytes of name (relative path)
//   1     extra length E, then E extra bytes (only when the flag is set)
//   4     DOS date and time (date high 16 bits, time low 16 bits), local time
//   4     unpacked size
//   4     offset of the packed data from the start of the file
//   4     packed size
//   4     CRC-32 of the unpacked bytes
//   4     CRC-32 of the packed bytes
//
// Packed data: an LZH stream (see lzh.h) of exactly the packed size, anywhere
// in the file; only the offsets tie entries to data.
#pragma once
#include <cstdint>

namespace pak {

const char kMagic[] = "QZPAK";
const int kMagicSize = 5;
const int kUnusedSize = 2;
const char kTitle[] = "Pegquest";
const char kFileName[] = "Pegqust.pak";
const unsigned kMaxTitle = 33;    // the short-string field behind title and version
const unsigned kMaxVersion = 32;  // the registry keeps at most 32 characters
const int kEntryFixedSize = 24;   // date, unpacked size, offset, packed size, two CRCs

}  // namespace pak
