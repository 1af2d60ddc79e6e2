// Platform memory pool: the one zero-filled block under the library's arena.
#pragma once
#include "kx_types.h"

void KX_Sys_Mem(u32 *size);      // 0 counts as 1, rounds up to 32 and writes back; sets KX_BasePtr_Var or null
void KX_Sys_MemFree();           // gives the block back; KX_BasePtr_Var := null
void KX_Sys_NotEnoughMem();      // reports error 19 (fatal)
void KX_Sys_MemCpy(void *dst, const void *src, u32 length);  // plain copy, no overlap
