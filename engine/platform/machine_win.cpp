// Machine services on Windows: graphics opened and closed with the library,
// the multimedia millisecond clock.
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
