// The memory pool on Windows: one moveable, zero-filled global block, locked
// for the life of the arena.
#include <windows.h>

#include "kx_arena.h"
#include "kx_sys_error.h"
#include "kx_sys_mem.h"

namespace {
HGLOBAL pool;
}  // namespace

void KX_Sys_Mem(u32 *size) {
  u32 asked = *size == 0 ? 1 : *size;
  u32 rounded = (asked + 31u) & ~31u;
  *size = rounded;
  KX_BasePtr_Var = nullptr;
  if (rounded < asked) return;  // the rounding wrapped
  GlobalCompact(rounded);
  pool = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, rounded);
  if (!pool) {
    KX_Printf("KX_Sys_Mem : GlobalAlloc of %lu failed (%lu)\n",
              static_cast<unsigned long>(rounded), GetLastError());
    return;
  }
  KX_BasePtr_Var = static_cast<u8 *>(GlobalLock(pool));
  if (!KX_BasePtr_Var) {
    KX_Printf("KX_Sys_Mem : GlobalLock failed (%lu)\n", GetLastError());
    GlobalFree(pool);
    pool = nullptr;
  }
}

void KX_Sys_MemFree() {
  if (pool) {
    GlobalUnlock(pool);
    if (GlobalFree(pool)) KX_Printf("KX_Sys_MemFree : GlobalFree failed (%lu)\n", GetLastError());
    pool = nullptr;
  }
  KX_BasePtr_Var = nullptr;
}
