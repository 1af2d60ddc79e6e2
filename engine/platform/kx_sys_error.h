// Platform errors, messages, trace output and the program's exit.
// KX_Sys_Error and KX_Sys_ErrorQuit are the same on every platform and live in
// the portable error code; the rest is per platform.
#pragma once
#include "kx_lib.h"

const u32 KX_SYS_MESSAGE_SIZE = 255;         // bytes of KX_Sys_Error_Message
const u32 KX_SYS_TRACE_SIZE = 256;           // bytes of one trace line
extern char KX_Sys_Error_Message[KX_SYS_MESSAGE_SIZE];  // last fatal error or message

void KX_Sys_Error(u16 code, const char *detail);  // fatal report; returns only when one is already running
void KX_Sys_ErrorQuit();                          // graphics closed, library freed, exit code 1
void KX_Sys_Message(const char *text);            // pumps, keeps the text, traces "Message : ..."
u8 KX_Sys_TraceOn();                              // 1 when trace lines go out
// (KX_Printf, the trace output, is in kx_lib.h.)
void KX_Sys_InstallDriverError();                 // nothing
void KX_Sys_UnInstallDriverError();               // nothing
void KX_Sys_Exit(u16 code);                       // 0 returns; else shows the message and ends the process with code
