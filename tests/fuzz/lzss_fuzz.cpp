// The library's LZSS decoder on any packed data, and the round trip of the
// encoder on the same bytes taken as plain data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kx_lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  u32 capacity = u32(data[0] | data[1] << 8) * 4;
  std::vector<u8> out(capacity + 1);
  u32 n = KX_DecompressData(u32(size - 2), data + 2, out.data(), capacity);
  (void)n;

  std::vector<u8> packed(KX_CompressBound(u32(size)));
  u32 p = KX_CompressData(u32(size), data, packed.data(), u32(packed.size()));
  if (p > packed.size()) abort();
  std::vector<u8> back(size + 1);
  if (KX_DecompressData(p, packed.data(), back.data(), u32(size)) != size || memcmp(back.data(), data, size) != 0) {
    fprintf(stderr, "LZSS round trip differs\n");
    abort();
  }
  return 0;
}
