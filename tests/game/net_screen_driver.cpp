// net_screen_driver <data dir> <ready file>: the network screen in a window
// of its own on the library's world, as the main menu opens it; writes the
// ready file once the screen has faded in, and ends the game's wait a few
// seconds later (F1_ExitApp), so that the screen closes network play and
// returns 0. Exit code 0 when it did.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_lib.h"
#include "language.h"
#include "net_menu.h"
#include "net_tcp.h"
#include "network.h"
#include "race_hooks.h"
#include "shell.h"
#include "win_window.h"
#include "test_exit_win.h"

namespace {

const char *g_ready;
int g_ticks;

LRESULT CALLBACK ScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      WIN_RestoreWorldPalette();
      EndPaint(window, &ps);
      return 0;
    }
    case WM_TIMER:
      if (++g_ticks == 3 && g_ready) {
        FILE *f = fopen(g_ready, "w");
        if (f) fclose(f);
      }
      if (g_ticks == 5) F1_ExitApp = 1;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (previous || __argc < 3) return 2;
  g_ready = __argv[2];
  if (!SetCurrentDirectoryA(__argv[1])) return 2;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ScreenProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "NetScreen";
  if (!RegisterClassA(&wc)) return 3;
  // Topmost, so a screenshot sees the screen whatever else the display shows.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "NetScreen", "racer", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                480, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  WIN_ClearWorld();
  WIN_SetWorld(15, 1);
  WIN_OpenWorld(instance, window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  WIN_UpdateEvent();

  KX_Startup(4540000, 0);
  KX_VideoMode(2);
  KX_SetDirectory("DATA");
  ML_InitMessage();
  KX_SetDirectory("FONT");
  MyFont = KX_LoadFont("FONT");
  if (!MyFont) return 4;
  KXNetTransport *transport = KXNetCreateTcpTransport(47341);
  KXNetSetTransport(transport);
  F1_InstallNetMenu();
  SetTimer(window, 1, 1000, nullptr);
  u32 result = F1_DrawNetWorkDlg(1);
  KillTimer(window, 1);
  KXNetSetTransport(nullptr);
  delete transport;
  KX_FreeFont(MyFont);
  MyFont = nullptr;
  KX_VideoMode(1);
  KX_ShutDown();
  DestroyWindow(window);
  return TestExit(result == 0 && F1_NetStatus == NET_NOTCONNECTED ? 0 : 1);
}
