// Layout of a font description (.FNT): seven little-endian u16 values and
// nothing else. The glyphs are the .IMM picture of the same name, cells of
// equal size in rows from the top left.
//
//   0   cell width          6   character count
//   2   cell height         8   spacing: 0xFFFF fixed width, else extra pixels per glyph
//   4   first character     10  cursor character
//                           12  bitmap kind of the glyph picture (normally 0)
#pragma once
#include "kx_types.h"

namespace fmt_fnt {
const u32 kSize = 14;
const u16 kFixedWidth = 0xFFFF;

struct Header {
  u16 cellWidth, cellHeight, first, count, spacing, cursor, kind;
};

inline Header Read(const u8 in[kSize]) {
  u16 v[7];
  for (u32 i = 0; i < 7; ++i) v[i] = u16(in[2 * i] | in[2 * i + 1] << 8);
  return Header{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

inline void Write(const Header &h, u8 out[kSize]) {
  const u16 v[7] = {h.cellWidth, h.cellHeight, h.first, h.count, h.spacing, h.cursor, h.kind};
  for (u32 i = 0; i < 7; ++i) {
    out[2 * i] = u8(v[i]);
    out[2 * i + 1] = u8(v[i] >> 8);
  }
}
}  // namespace fmt_fnt
