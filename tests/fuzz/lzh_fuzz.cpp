// The installer's LZH decoder on any stream, with the buffer sizes varied.
#include <cstdint>
#include <cstring>

#include "lzh.h"

namespace {
struct Enough {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  TLZHCompressor lzh;
  lzh.SetReadBufSize(uint16_t(16 << (data[0] % 12)));
  lzh.SetWriteBufSize(uint16_t(16 << (data[1] % 12)));
  data += 2;
  size -= 2;
  size_t at = 0, out = 0;
  lzh.OnGetBytes = [&](void *dta, uint16_t n, uint16_t &got) {
    size_t k = size - at < n ? size - at : n;
    memcpy(dta, data + at, k);
    at += k;
    got = uint16_t(k);
  };
  lzh.OnPutBytes = [&](const void *, uint16_t n, uint16_t &put) {
    out += n;
    // A few input bytes can stand for much output; enough is enough.
    if (out > (16u << 20)) throw Enough();
    put = n;
  };
  try {
    lzh.DecodeStream();
  } catch (const Enough &) {
  }
  return 0;
}
