// The platform world: the world record, its opening and closing on the game
// window, the message pump with its inactive (paused) loop, system queries,
// the window title and the About box.
#include <cstdio>
#include <cstring>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "kx_sys_error.h"
#include "kx_sys_file.h"
#include "kx_sys_graph.h"
#include "kx_sys_machine.h"
#include "win_world.h"

// Holds the one world record and keeps it in step with the game window. WIN_OpenWorld fills the
// record from the system and starts the graphics back end; WIN_CloseWorld undoes this unless the
// state is already 0. WIN_UpdateEvent takes the messages, and while the inactive flag is set it
// does not return to its caller. WIN_SetInactiveWorld and WIN_SetActiveWorld flip that flag, and
// the two callbacks run on entering and leaving the paused loop. The display mode has to be in the
// record before opening, since WIN_OpenWorld only reads it.
WIN_World WinWorld;
// Cleared before each message; a handler that leaves it at 1 makes WIN_UpdateEvent take another
// message in the same call.
u8 MessageProcess;
WIN_AppCallback ActivateAppCallback;
static WIN_AppCallback DesactivateAppCallback;

namespace {
void Pump(MSG &msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}
}  // namespace

void WIN_ClearWorld() { memset(static_cast<void *>(&WinWorld), 0, sizeof WinWorld); }

void WIN_SetWorld(u16 key, u16 value) {
  switch (key) {
    case 11: WinWorld.width = value; break;
    case 12: WinWorld.height = value; break;
    // Offsets are signed: 0xFFFF comes in as -1.
    case 13: WinWorld.offsetX = i16(value); break;
    case 14: WinWorld.offsetY = i16(value); break;
    // Only the low byte counts: 0x0102 is stored as 2.
    case 15: WinWorld.displayMode = u16(value & 0xFF); break;
    default: break;
  }
}

void WIN_SetDisplayMode(u16 mode) {
  WIN_SetWorld(15, mode);
  KX_Sys_VideoMode(KX_VideoMode_Var);
}

void WIN_OpenWorld(HINSTANCE instance, HWND window) {
  DWORD version = GetVersion();
  // The top bit of GetVersion is clear on the NT line and the low byte is the major version.
  // Windows 95 passes by its 4, while Win32s on Windows 3.1, with a 3, becomes platform 1.
  if (version < 0x80000000u || (version & 0xFF) >= 4) {
    WinWorld.platform = 3;
    KX_Printf("Version Win95 ou WinNT\n");
  } else {
    WinWorld.platform = 1;
    KX_Printf("Version Win32s\n");
  }
  WinWorld.instance = instance;
  WinWorld.window = window;
  WinWorld.dc = GetDC(window);
  if (!WinWorld.dc) KX_Printf("GetDC failed\n");
  WinWorld.palette = nullptr;
  WinWorld.oldPalette = nullptr;
  WinWorld.soundOn = 0;
  // The screen size replaces any width and height set earlier through WIN_SetWorld.
  WIN_GetSystem(1, &WinWorld.width);
  WIN_GetSystem(2, &WinWorld.height);
  if (WinWorld.displayMode == 0) {
    WinWorld.paletteUse = SYSPAL_NOSTATIC;
  } else {
    WinWorld.paletteUse = SYSPAL_STATIC;
    if (WinWorld.displayMode == 1) WinWorld.offsetX = WinWorld.offsetY = 0;
  }
  WIN_GetSystem(3, &WinWorld.depth);
  WIN_GetSystem(11, WinWorld.moduleName);
  char dir[260] = "";
  KX_Sys_GetPath(0, dir);
  snprintf(WinWorld.currentDir, sizeof WinWorld.currentDir, "%s", dir);
  WIN_SetWindowTitle(WinWorld.moduleName);
  WING_OpenGraph();
  WinWorld.state = WIN_STATE_OPEN;
}

void WIN_CloseWorld() {
  if (WinWorld.state == 0) return;
  KX_Printf("CloseWorld\n");
  WIN_CloseGraphics();
  if (WinWorld.window && WinWorld.dc) ReleaseDC(WinWorld.window, WinWorld.dc);
  WinWorld.dc = nullptr;
  WinWorld.window = nullptr;
  WING_CloseGraph();
  WinWorld.state = 0;
}

void WIN_UpdateEvent() {
  MSG msg;
  do {
    MessageProcess = 0;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) Pump(msg);
  } while (MessageProcess == 1);
  // The outer loop covers a world that goes inactive again during the activate callback: both
  // callbacks then run once more.
  while (WinWorld.state & WIN_STATE_INACTIVE) {
    if (DesactivateAppCallback) DesactivateAppCallback();
    while (WinWorld.state & WIN_STATE_INACTIVE) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        Pump(msg);
      else
        WaitMessage();  // an empty queue: sleep until the next message
    }
    if (ActivateAppCallback) ActivateAppCallback();
  }
}

void WIN_WaitEvent(u16 id) {
  MSG msg;
  for (;;) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // After an error msg holds nothing usable, so the wait ends without the message.
    if (got == -1) return;
    if (msg.message == id) return;
    Pump(msg);
  }
}

u8 WIN_SetInactiveWorld() {
  if (WinWorld.state & WIN_STATE_INACTIVE) return 0;
  // Set before ShowWindow, which sends messages to the window procedure at once; a nested call
  // made from there finds the flag and returns 0.
  WinWorld.state |= WIN_STATE_INACTIVE;
  WIN_RestoreSysPalette();
  if (WinWorld.displayMode == 0 && WinWorld.window) ShowWindow(WinWorld.window, SW_SHOWMINIMIZED);
  return 1;
}

u8 WIN_SetActiveWorld() {
  if (!(WinWorld.state & WIN_STATE_INACTIVE)) return 0;
  WinWorld.state &= u16(~WIN_STATE_INACTIVE);
  return 1;
}

void WIN_SetActivateAppCallback(WIN_AppCallback fn) { ActivateAppCallback = fn; }
void WIN_SetDesactivateAppCallback(WIN_AppCallback fn) { DesactivateAppCallback = fn; }
void WIN_ResetActivateAppCallback() { ActivateAppCallback = nullptr; }
void WIN_ResetDesactivateAppCallback() { DesactivateAppCallback = nullptr; }

u8 WIN_GetSystem(u16 item, void *out) {
  // An unknown item yields 0xFFFF. Numeric items write exactly two bytes, so out must point to a
  // 16-bit field; item 4 leaves it untouched.
  u16 value = 0xFFFF;
  HDC screen = GetDC(nullptr);
  switch (item) {
    case 1: value = u16(GetSystemMetrics(SM_CXSCREEN)); break;
    case 2: value = u16(GetSystemMetrics(SM_CYSCREEN)); break;
    case 3: value = screen ? u16(GetDeviceCaps(screen, BITSPIXEL)) : 0; break;
    case 4: break;
    case 6: value = u16(GetSystemMetrics(SM_MOUSEPRESENT)); break;
    case 11: if (out) WIN_GetSysModuleName(static_cast<char *>(out)); break;
    default: break;
  }
  if (screen) ReleaseDC(nullptr, screen);
  if (out && item != 4 && item != 11) memcpy(out, &value, sizeof value);
  return 1;
}

int WIN_GetSysVideoWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int WIN_GetSysVideoHeight() { return GetSystemMetrics(SM_CYSCREEN); }
int WIN_GetSysVideoPlane() { return WinWorld.dc ? GetDeviceCaps(WinWorld.dc, BITSPIXEL) : 0; }

void WIN_SetWindowTitle(const char *text) {
  if (WinWorld.window && !SetWindowTextA(WinWorld.window, text))
    KX_Printf("SetWindowText failed\n");
}

void WIN_GetSysModuleName(char *out) {
  char path[255];
  DWORD n = GetModuleFileNameA(WinWorld.instance, path, sizeof path);
  // A failed call gives an empty path. A cut path is ended here because not every Windows version
  // does so.
  if (n == 0 || n >= sizeof path) path[n == 0 ? 0 : sizeof path - 1] = 0;
  const char *name = strrchr(path, '\\');
  name = name ? name + 1 : path;
  // Stops at the first dot, so "C:\GAME\PLAY.V2.EXE" gives "PLAY". The limit of 19 leaves room for
  // the ending zero in 20 bytes.
  size_t len = strcspn(name, ".");
  if (len > 19) len = 19;
  memcpy(out, name, len);
  out[len] = 0;
}

void WIN_RedrawScreen() {
  // The land layer's work bitmap is shown here once that layer exists.
}

void KX_GetProcTypeStr(char *out) {
  u16 type = KX_Sys_GetProcType();
  strcpy(out, type == 4 ? "80286" : type == 5 ? "80386" : "Unknown");
}

INT_PTR CALLBACK AboutMainLoop(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    char text[64];
    KX_GetProcTypeStr(text);
    SetDlgItemTextA(dialog, 1003, text);
    snprintf(text, sizeof text, "%ldKo", long(KX_MaxMem() / 1024));
    SetDlgItemTextA(dialog, 1004, text);
    snprintf(text, sizeof text, "%dx%d", WinWorld.width, WinWorld.height);
    SetDlgItemTextA(dialog, 1005, text);
    const char *depth = WinWorld.depth == 8    ? "256 (ColorMap)"
                        : WinWorld.depth == 16 ? "64K"
                        : WinWorld.depth == 24 ? "16M"
                                               : "Other";
    SetDlgItemTextA(dialog, 1006, depth);
    SetDlgItemTextA(dialog, 1007, WinWorld.soundOn ? "OFF" : "ON");
    SetDlgItemTextA(dialog, 1008, "OFF");
    return TRUE;
  }
  // Escape and the title bar's close button also arrive as IDCANCEL. Ending with 1 keeps the
  // result apart from -1, which WIN_ManageAboutBox takes as a failure.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

namespace {
// The About box layout, used when the program has no "AboutBox" resource.
struct TemplateWriter {
  // Windows wants the template on a 4-byte boundary. Align counts words from here, so an even n is
  // such a boundary too.
  alignas(4) WORD buf[512];
  size_t n = 0;
  void Word(WORD w) { if (n < 512) buf[n++] = w; }
  void Dword(DWORD d) { Word(LOWORD(d)); Word(HIWORD(d)); }
  // The ending zero is copied as well: "OK" takes three words.
  void Text(const char *s) { do Word(WORD(static_cast<unsigned char>(*s))); while (*s++); }
  void Align() { if (n & 1) Word(0); }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char *t) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(WORD(x)); Word(WORD(y)); Word(WORD(cx)); Word(WORD(cy));
    Word(id);
    // 0xFFFF announces a class number in the next word instead of a class name.
    Word(0xFFFF); Word(cls);
    Text(t);
    Word(0);
  }
};
}  // namespace

void WIN_ManageAboutBox() {
  if (FindResourceA(WinWorld.instance, "AboutBox", reinterpret_cast<LPCSTR>(RT_DIALOG))) {
    if (DialogBoxParamA(WinWorld.instance, "AboutBox", WinWorld.window, AboutMainLoop, 0) == -1)
      KX_Printf("DialogBox failed\n");
    return;
  }
  static const char *kLabels[6] = {"Processor", "Memory", "Screen", "Colours", "Sound", "Music"};
  TemplateWriter t;
  t.Dword(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Dword(0);
  // Six rows of two controls plus two buttons. It must equal the number of Item calls below, since
  // Windows reads that many.
  t.Word(14);
  t.Word(0); t.Word(0); t.Word(180); t.Word(120);
  t.Word(0); t.Word(0);
  t.Text("About");
  // Row 2 sits at y = 8 + 28 = 36 and its value control is 1005, which AboutMainLoop fills with
  // the screen size. The ids and the row order must change together.
  for (int i = 0; i < 6; ++i) {
    t.Item(SS_LEFT, 8, short(8 + 14 * i), 60, 10, 0xFFFF, 0x0082, kLabels[i]);
    t.Item(SS_LEFT, 72, short(8 + 14 * i), 100, 10, WORD(1003 + i), 0x0082, "");
  }
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 98, 50, 14, IDOK, 0x0080, "OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 100, 98, 50, 14, IDCANCEL, 0x0080, "Cancel");
  if (DialogBoxIndirectParamA(WinWorld.instance, reinterpret_cast<LPCDLGTEMPLATEA>(t.buf),
                              WinWorld.window, AboutMainLoop, 0) == -1)
    KX_Printf("DialogBox failed\n");
}
