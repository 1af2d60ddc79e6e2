// Platform machine queries, clock, random numbers and text helpers.
// The random generator and the text helpers are the same everywhere and live
// in the portable utilities.
#pragma once
#include "kx_types.h"

extern u32 KX_Sys_RandSeed_Var;   // generator state, 1 at program start

void KX_Sys_SpecificInit();       // opens graphics
void KX_Sys_SpecificShut();       // closes graphics
u16 KX_Sys_GetMachineType();      // always 1
u16 KX_Sys_GetProcType();         // 5: a 386 or later
void KX_Sys_InstallTimer();       // nothing
void KX_Sys_UninstallTimer();     // nothing
void UninstallTimer();            // nothing
u32 KX_Sys_GetTime();             // always 0
u32 KX_Sys_ReadTimer();           // milliseconds of a free-running clock
u64 KX_Sys_ReadMicros();          // microseconds of a free-running fine clock
void KX_Sys_Randomize();          // nothing: the sequence is never reseeded
u16 KX_Sys_Random(u16 n);         // 0..n; n only for the draw 32767
void KX_Sys_StrUpper(char *text); // ASCII letters upper-cased in place
void KX_Sys_Sync();               // nothing
