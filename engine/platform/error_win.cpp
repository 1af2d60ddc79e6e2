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

namespace {
HHOOK g_boxHook;

// The box painted again every half second for its first three seconds: on
// a busy moment Wine has lost the first painting of a box made layered as
// it was shown, leaving its face black.
const UINT_PTR kRepaintTimer = 0x4B58;
const UINT kRepaintEvery = 500, kRepaints = 6;
UINT g_repaints;

void CALLBACK RepaintBox(HWND box, UINT, UINT_PTR id, DWORD) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  if (++g_repaints >= kRepaints) KillTimer(box, id);
}

// Makes the box a layered window as it comes up: Wine draws a layered window
// on a surface of its own, which shows its text and buttons on the 8-bit
// display even when the program's other windows draw straight to X.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char cls[16] = "";
    GetClassNameA(box, cls, sizeof cls);
    const LONG style = GetWindowLongA(box, GWL_EXSTYLE);
    if (lstrcmpA(cls, "#32770") == 0 && !(style & WS_EX_LAYERED)) {
      SetWindowLongA(box, GWL_EXSTYLE, style | WS_EX_LAYERED);
      SetLayeredWindowAttributes(box, 0, 255, LWA_ALPHA);
      g_repaints = 0;
      SetTimer(box, kRepaintTimer, kRepaintEvery, RepaintBox);
    }
  }
  return CallNextHookEx(g_boxHook, code, wParam, lParam);
}
}  // namespace

int WIN_MessageBox(HWND owner, const char *text, const char *title, UINT flags) {
  // A box shown from inside another box's hook keeps the outer hook.
  const bool mine = g_boxHook == nullptr;
  if (mine) g_boxHook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxA(owner, text, title, flags);
  if (mine && g_boxHook) {
    UnhookWindowsHookEx(g_boxHook);
    g_boxHook = nullptr;
  }
  return answer;
}

void KX_Sys_InstallDriverError() {}
void KX_Sys_UnInstallDriverError() {}

void KX_Sys_Exit(u16 code) {
  KX_Printf("KX_Exit\n");
  WIN_CloseWorld();
  if (code == 0) return;
  if (!WIN_MessageBox(nullptr, KX_Sys_Error_Message, "Korvex",
                      MB_OK | MB_ICONHAND | MB_SYSTEMMODAL))
    OutputDebugStringA(KX_Sys_Error_Message);
  fflush(nullptr);
  ExitProcess(code);
}
