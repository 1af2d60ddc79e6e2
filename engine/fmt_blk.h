// Layout of a sprite block (.BLK), little-endian; its picture is the .IMM
// file of the same base name.
//
//   0        u16  sprite count n
//   2 + 8i   u16  x1, y1, x2, y2 of sprite i (inclusive corners in the
//                 picture; x1 = 32767 marks an empty sprite)
#pragma once
#include <vector>

#include "kx_types.h"

namespace fmt_blk {
const u32 kHeaderSize = 2;
const u32 kSpriteSize = 8;
const u16 kEmpty = 32767;

struct Sprite {
  u16 x1, y1, x2, y2;
};

inline void PutWord(std::vector<u8> &out, u16 v) {
  out.push_back(u8(v));
  out.push_back(u8(v >> 8));
}

inline std::vector<u8> Write(const std::vector<Sprite> &sprites) {
  std::vector<u8> out;
  PutWord(out, u16(sprites.size()));
  for (const Sprite &s : sprites) {
    PutWord(out, s.x1);
    PutWord(out, s.y1);
    PutWord(out, s.x2);
    PutWord(out, s.y2);
  }
  return out;
}
}  // namespace fmt_blk
