// Layout of a library movie, three little-endian files of one base name:
//
//   .LMH  u16 frame count n, u16 width, u16 height, n x u32 frame offsets
//         into the .LMO
//   .LMO  at each frame's offset: u8 chunk count, then the chunks; a chunk
//         is a type byte and, except for type 2, a u32 size and size bytes
//           0   raw: width x height pixels replace the frame
//           1   delta against the previous frame (below)
//           2   empty, no size field
//           5   skipped
//           16  LZSS-packed raw frame
//   .LMR  (optional) per frame in order: u16 count, count x (u16 x1, y1,
//         x2, y2) inclusive rectangles that changed
//
// Delta operations run a pixel position p from 0 over width x height:
//   00cccccc            c literal pixels follow
//   01vvvvvv nn         one pixel vvvvvv + (nn & 0xC0), then skip nn & 0x3F
//   10cccccc            skip c
//   11cccccc hh ll      skip (c << 16) + (hh << 8) + ll
#pragma once
#include <vector>

#include "fmt_blk.h"
#include "kx_types.h"

namespace fmt_movie {
const u32 kHeaderSize = 6;
const u32 kBufferSize = 256000;  // the shared chunk buffer
const u32 kRectSize = 8;

enum : u8 { kRaw = 0, kDelta = 1, kEmpty = 2, kSkipped = 5, kPacked = 16 };
enum : u8 { kOpLiteral = 0x00, kOpPixel = 0x40, kOpSkip = 0x80, kOpLongSkip = 0xC0 };

struct Chunk {
  u8 type;
  std::vector<u8> data;  // ignored for type 2
};

inline void PutLong(std::vector<u8> &out, u32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}

inline std::vector<u8> WriteHeader(u16 width, u16 height, const std::vector<u32> &offsets) {
  std::vector<u8> out;
  fmt_blk::PutWord(out, u16(offsets.size()));
  fmt_blk::PutWord(out, width);
  fmt_blk::PutWord(out, height);
  for (u32 o : offsets) PutLong(out, o);
  return out;
}

// Appends one frame to the frame data; returns its offset.
inline u32 AppendFrame(std::vector<u8> &lmo, const std::vector<Chunk> &chunks) {
  u32 offset = u32(lmo.size());
  lmo.push_back(u8(chunks.size()));
  for (const Chunk &c : chunks) {
    lmo.push_back(c.type);
    if (c.type == kEmpty) continue;
    PutLong(lmo, u32(c.data.size()));
    lmo.insert(lmo.end(), c.data.begin(), c.data.end());
  }
  return offset;
}

struct Rect {
  u16 x1, y1, x2, y2;
};

inline void AppendRects(std::vector<u8> &lmr, const std::vector<Rect> &rects) {
  fmt_blk::PutWord(lmr, u16(rects.size()));
  for (const Rect &r : rects)
    for (u16 v : {r.x1, r.y1, r.x2, r.y2}) fmt_blk::PutWord(lmr, v);
}
}  // namespace fmt_movie
