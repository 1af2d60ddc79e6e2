// Layout of an animation set (.ANM), little-endian, read in this order:
//
//   u16 block count b
//   b x 9 bytes   block names (text ending in a zero byte within the 9)
//   u16 animation count a
//   per animation (13 bytes, then its phases):
//     i16 x, i16 y (x = 32767: empty animation), i16 dx, i16 dy,
//     u8 moves, u8 unused, u8 default depth, u16 phase count p
//   per phase (6 bytes, then its frames):
//     i16 offset x (32767: empty phase), i16 offset y, u16 frame count f
//   per frame (15 bytes):
//     i16 x, i16 y, u16 block number (from 1), u16 sprite number,
//     u16 zoom x %, u16 zoom y %, u16 angle, u8 transparent
//
// The scene file (fmt_sce.h) shares the block-name table and the reader.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "fmt_blk.h"
#include "kx_types.h"

namespace fmt_anm {
const u32 kNameSize = 9;
const u32 kAnimSize = 13;
const u32 kPhaseSize = 6;
const u32 kFrameSize = 15;

// A cursor over a loaded file that never reads past its end: a read past it
// gives 0 and marks the reader bad.
struct Reader {
  const u8 *p;
  u32 left;
  bool bad = false;
  Reader(const void *data, u32 size) : p(static_cast<const u8 *>(data)), left(size) {}
  bool Need(u32 n) {
    if (bad || left < n) {
      bad = true;
      return false;
    }
    return true;
  }
  u8 Byte() {
    if (!Need(1)) return 0;
    --left;
    return *p++;
  }
  u16 Word() {
    if (!Need(2)) return 0;
    u16 v = u16(p[0] | p[1] << 8);
    p += 2;
    left -= 2;
    return v;
  }
  u32 Long() {
    if (!Need(4)) return 0;
    u32 v = u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
    p += 4;
    left -= 4;
    return v;
  }
  // A 9-byte name into out (at least kNameSize bytes), always terminated.
  void Name(char *out) {
    out[0] = '\0';
    if (!Need(kNameSize)) return;
    memcpy(out, p, kNameSize - 1);
    out[kNameSize - 1] = '\0';
    p += kNameSize;
    left -= kNameSize;
  }
  void Skip(u32 n) {
    if (!Need(n)) return;
    p += n;
    left -= n;
  }
};

// Writers, for the data kit and the tests.
struct Frame {
  i16 x, y;
  u16 block, sprite, zoomX, zoomY, angle;
  u8 transparent;
};
struct Phase {
  i16 x, y;
  std::vector<Frame> frames;
};
struct Animation {
  i16 x, y, dx, dy;
  u8 moves, depth;
  std::vector<Phase> phases;
};

inline void PutWord(std::vector<u8> &out, u16 v) { fmt_blk::PutWord(out, v); }

inline void PutNames(std::vector<u8> &out, const std::vector<std::string> &names) {
  PutWord(out, u16(names.size()));
  for (const std::string &n : names) {
    u8 field[kNameSize] = {};
    memcpy(field, n.data(), n.size() < kNameSize - 1 ? n.size() : kNameSize - 1);
    out.insert(out.end(), field, field + kNameSize);
  }
}

inline std::vector<u8> Write(const std::vector<std::string> &blocks,
                             const std::vector<Animation> &anims) {
  std::vector<u8> out;
  PutNames(out, blocks);
  PutWord(out, u16(anims.size()));
  for (const Animation &a : anims) {
    PutWord(out, u16(a.x));
    PutWord(out, u16(a.y));
    PutWord(out, u16(a.dx));
    PutWord(out, u16(a.dy));
    out.push_back(a.moves);
    out.push_back(0);
    out.push_back(a.depth);
    PutWord(out, u16(a.phases.size()));
    for (const Phase &p : a.phases) {
      PutWord(out, u16(p.x));
      PutWord(out, u16(p.y));
      PutWord(out, u16(p.frames.size()));
      for (const Frame &f : p.frames) {
        for (u16 v : {u16(f.x), u16(f.y), f.block, f.sprite, f.zoomX, f.zoomY, f.angle})
          PutWord(out, v);
        out.push_back(f.transparent);
      }
    }
  }
  return out;
}
}  // namespace fmt_anm
