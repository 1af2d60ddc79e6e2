// Layout of a scene (.SCE), little-endian, read in this order:
//
//   u16 block count b
//   b x 9 bytes   block names, as in the animation file (fmt_anm.h)
//   u16 group count g
//   per group (6 bytes, then its parts):
//     i16 x (32767: empty group), i16 y, u16 part count n
//   per part (10 bytes):
//     i16 x (32767: empty part), i16 y, u16 block number (from 1),
//     u16 sprite number, u8 depth, u8 flags
//
//   flags:  bit 7    hidden
//           bits 0-6 transparent (non-zero: source pixels 0 are not drawn)
#pragma once
#include "fmt_anm.h"

namespace fmt_sce {
const u32 kGroupSize = 6;
const u32 kPartSize = 10;
const u8 kHidden = 0x80;
const u8 kTransparentMask = 0x7F;

struct Part {
  i16 x, y;
  u16 block, sprite;
  u8 depth, flags;
};
struct Group {
  i16 x, y;
  std::vector<Part> parts;
};

inline std::vector<u8> Write(const std::vector<std::string> &blocks,
                             const std::vector<Group> &groups) {
  std::vector<u8> out;
  fmt_anm::PutNames(out, blocks);
  fmt_anm::PutWord(out, u16(groups.size()));
  for (const Group &g : groups) {
    fmt_anm::PutWord(out, u16(g.x));
    fmt_anm::PutWord(out, u16(g.y));
    fmt_anm::PutWord(out, u16(g.parts.size()));
    for (const Part &p : g.parts) {
      for (u16 v : {u16(p.x), u16(p.y), p.block, p.sprite}) fmt_anm::PutWord(out, v);
      out.push_back(p.depth);
      out.push_back(p.flags);
    }
  }
  return out;
}
}  // namespace fmt_sce
