// Errors, messages, traces and the exit on Windows. Traces go to the debugger
// output unless the profile's [KORVEX] Debug entry is missing or "FALSE"; a
// non-zero exit shows the last message in a fatal box and ends the process
// with the code (the codes reach whoever started the program).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kx_sys_error.h"
#include "win_world.h"

void KX_Sys_Message(const char *text) {
  WIN_UpdateEvent();
  if (text != KX_Sys_Error_Message)
    snprintf(KX_Sys_Error_Message, sizeof KX_Sys_Error_Message, "%s", text);
  KX_Printf("Message : %s\n", text);
}

u8 KX_Sys_TraceOn() {
  char value[256];
  GetProfileStringA("KORVEX", "Debug", "FALSE", value, sizeof value);
  return strcmp(value, "FALSE") != 0 ? 1 : 0;
}

int KX_Printf(const char *format, ...) {
  if (!KX_Sys_TraceOn()) return 0;
  char line[KX_SYS_TRACE_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
  return 0;
}

void KX_Sys_InstallDriverError() {}
void KX_Sys_UnInstallDriverError() {}

void KX_Sys_Exit(u16 code) {
  KX_Printf("KX_Exit\n");
  WIN_CloseWorld();
  if (code == 0) return;
  if (!MessageBoxA(nullptr, KX_Sys_Error_Message, "Korvex",
                   MB_OK | MB_ICONHAND | MB_SYSTEMMODAL))
    OutputDebugStringA(KX_Sys_Error_Message);
  fflush(nullptr);
  ExitProcess(code);
}
