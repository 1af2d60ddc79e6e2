// Layout of a sound sample (.SND). Multi-byte fields big-endian.
//
//   0   u32 data length + 8
//   4   u16 sample rate in Hz
//   6   u16 second word (kept, not used for playback)
//   8   8 bytes the reader skips (the writer puts zeros)
//   16  data length bytes of 8-bit unsigned mono samples
#pragma once
#include "kx_types.h"

namespace fmt_snd {
const u32 kLengthAt = 0;
const u32 kRateAt = 4;
const u32 kSecondAt = 6;
const u32 kHeaderSize = 16;
const u32 kLengthBias = 8;  // the length field counts 8 bytes more than the data
const u32 kBaseMax = 14;    // characters of a name kept before ".SND"

// Data length from the length field (a field under 8 gives 0).
inline u32 DataLength(u32 field) { return field < kLengthBias ? 0 : field - kLengthBias; }

inline void PutHeader(u8 out[kHeaderSize], u32 length, u16 rate, u16 second) {
  u32 field = length + kLengthBias;
  const u8 bytes[kHeaderSize] = {u8(field >> 24), u8(field >> 16), u8(field >> 8), u8(field),
                                 u8(rate >> 8),   u8(rate),         u8(second >> 8), u8(second),
                                 0, 0, 0, 0, 0, 0, 0, 0};
  for (u32 i = 0; i < kHeaderSize; ++i) out[i] = bytes[i];
}
}  // namespace fmt_snd
