// Machine services on Windows: graphics opened and closed with the library,
// the multimedia millisecond clock and the performance counter.
#include <windows.h>

#include <mmsystem.h>

#include "kx_sys_machine.h"
#include "win_world.h"

void KX_Sys_SpecificInit() { WIN_OpenGraphics(); }
void KX_Sys_SpecificShut() { WIN_CloseGraphics(); }
u16 KX_Sys_GetMachineType() { return 1; }
// Nothing on this platform tells the processor's class; every one that runs
// the library is a 386 or later.
u16 KX_Sys_GetProcType() { return 5; }
void KX_Sys_InstallTimer() {}
void KX_Sys_UninstallTimer() {}
void UninstallTimer() {}
u32 KX_Sys_GetTime() { return 0; }
u32 KX_Sys_ReadTimer() { return timeGetTime(); }

u64 KX_Sys_ReadMicros() {
  static LARGE_INTEGER freq;
  if (freq.QuadPart == 0 && !QueryPerformanceFrequency(&freq)) freq.QuadPart = -1;
  if (freq.QuadPart <= 0) return u64(timeGetTime()) * 1000u;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const u64 t = u64(now.QuadPart), f = u64(freq.QuadPart);
  return t / f * 1000000u + t % f * 1000000u / f;
}
