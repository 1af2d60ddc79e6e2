// Host stand-in for the machine services: no graphics, a monotonic clock.
#include <time.h>

#include "kx_sys_machine.h"

void KX_Sys_SpecificInit() {}
void KX_Sys_SpecificShut() {}
u16 KX_Sys_GetMachineType() { return 1; }
u16 KX_Sys_GetProcType() { return 5; }
void KX_Sys_InstallTimer() {}
void KX_Sys_UninstallTimer() {}
void UninstallTimer() {}
u32 KX_Sys_GetTime() { return 0; }

u32 KX_Sys_ReadTimer() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds and nanoseconds are joined, so 2 s and 345678901 ns give 2345; the count wraps at 32
  // bits, after about 49.7 days.
  return u32(now.tv_sec) * 1000u + u32(now.tv_nsec / 1000000);
}

u64 KX_Sys_ReadMicros() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widening the seconds before the multiplication keeps the product in 64 bits.
  return u64(now.tv_sec) * 1000000u + u64(now.tv_nsec / 1000);
}
