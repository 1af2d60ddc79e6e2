// Host stand-in for the memory pool: one zero-filled calloc block.
#include <cstdlib>

#include "kx_arena.h"
#include "kx_sys_mem.h"

namespace {
// Larger requests are refused rather than handed to the sanitizer's allocator,
// which would stop the process instead of failing.
const u32 HOST_POOL_LIMIT = 0x40000000;
}  // namespace

void KX_Sys_Mem(u32 *size) {
  u32 asked = *size == 0 ? 1 : *size;
  u32 rounded = (asked + 31u) & ~31u;
  *size = rounded;
  KX_BasePtr_Var = nullptr;
  if (rounded < asked || rounded > HOST_POOL_LIMIT) return;
  KX_BasePtr_Var = static_cast<u8 *>(calloc(rounded, 1));
}

void KX_Sys_MemFree() {
  free(KX_BasePtr_Var);
  KX_BasePtr_Var = nullptr;
}
