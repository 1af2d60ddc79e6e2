// Host stand-in for errors, messages, traces and the exit: traces go to
// stderr when KORVEX_DEBUG is set to anything but "FALSE"; a fatal exit prints
// the message to stderr and ends with the exit code.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kx_sys_error.h"

void KX_Sys_Message(const char *text) {
  if (text != KX_Sys_Error_Message)
    snprintf(KX_Sys_Error_Message, sizeof KX_Sys_Error_Message, "%s", text);
  KX_Printf("Message : %s\n", text);
}

u8 KX_Sys_TraceOn() {
  const char *value = getenv("KORVEX_DEBUG");
  return value && strcmp(value, "FALSE") != 0 ? 1 : 0;
}

int KX_Printf(const char *format, ...) {
  if (!KX_Sys_TraceOn()) return 0;
  char line[KX_SYS_TRACE_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fputs(line, stderr);
  return 0;
}

void KX_Sys_InstallDriverError() {}
void KX_Sys_UnInstallDriverError() {}

void KX_Sys_Exit(u16 code) {
  KX_Printf("KX_Exit\n");
  if (code == 0) return;
  fputs(KX_Sys_Error_Message, stderr);
  fflush(nullptr);
  exit(code);
}
