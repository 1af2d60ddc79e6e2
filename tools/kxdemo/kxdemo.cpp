// kxdemo <data dir> [hold ms] [ready file] [faded file]: opens the library's
// world in a window, loads the generated picture KXDEMO and its palette,
// paints a lower row of bands in colours 5 to 8 (odd mixed shades, so that a
// display which only finds the nearest system colour shows wrong ones) and a
// bottom strip of every game colour 1 to 246 (one column each, at x = colour),
// fades it in and out and in again while blitting, then holds the picture for
// a while (writing the ready file once it is shown); with a faded file, it
// then fades to black, writes that file and holds again; and ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "kx_picture.h"
#include "win_window.h"

namespace {

// Colours 5 to 8 of the lower bands, 6-bit.
const u8 kMixed[4][3] = {{13, 37, 50}, {50, 13, 37}, {37, 50, 13}, {21, 42, 7}};
// The strip of every game colour a picture may use in a window (the top ones
// lie in the entries the system keeps).
const int kStripColours = 246, kStripRows = 8;

LRESULT CALLBACK DemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      WIN_RestoreWorldPalette();
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void Hold(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    WIN_UpdateEvent();
    Sleep(10);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (previous) return 0;
  if (__argc < 2) {
    MessageBoxA(nullptr, "usage: kxdemo <data dir> [hold ms] [ready file] [faded file]", "kxdemo", MB_OK);
    return 2;
  }
  DWORD hold = __argc > 2 ? DWORD(strtoul(__argv[2], nullptr, 10)) : 2000;
  const char *ready = __argc > 3 ? __argv[3] : nullptr;
  const char *faded = __argc > 4 ? __argv[4] : nullptr;
  if (!SetCurrentDirectoryA(__argv[1])) {
    MessageBoxA(nullptr, "The data directory cannot be opened.", "kxdemo", MB_OK);
    return 2;
  }

  WNDCLASSA wc = {};
  wc.lpfnWndProc = DemoProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "KxDemo";
  if (!RegisterClassA(&wc)) return 3;
  // Topmost, so a screenshot sees the picture whatever else the display shows.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "KxDemo", "kxdemo", WS_POPUP | WS_VISIBLE, 0, 0,
                                640, 480, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  WIN_ClearWorld();
  WIN_SetWorld(15, 1);
  WIN_OpenWorld(instance, window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  WIN_UpdateEvent();

  KX_Startup(2000000, 0);
  KX_VideoMode(2);
  KX_SetDirectory("IMM");
  KX_Bmap *picture = KX_LoadIMC("KXDEMO", KX_BMAP_MEMORY);
  KX_SetDirectory("PAM");
  KX_Palette *palette = KX_InitPalette();
  if (!picture || !palette || KX_AttribPal(palette, nullptr, "KXDEMO", KX_VideoMode_Var) != 0) {
    MessageBoxA(window, "KXDEMO picture or palette missing.", "kxdemo", MB_OK);
    return 4;
  }
  i16 w = picture->width, h = picture->height;
  for (int k = 0; k < 4; ++k) {
    for (int c = 0; c < 3; ++c) palette->data[(5 + k) * 3 + c] = kMixed[k][c];
    KX_RectFill(picture, i16(k * w / 4), i16(h * 2 / 3), i16((k + 1) * w / 4 - 1), i16(h - 1),
                u16(5 + k));
  }
  for (int c = 1; c <= kStripColours && c < w; ++c)
    KX_RectFill(picture, i16(c), i16(h - kStripRows), i16(c), i16(h - 1), u16(c));
  KX_Bmap *back = KX_InitBmap(u16(w), u16(h), KX_BMAP_VIRTUAL);
  KX_BitMove(picture, back, 0, 0, i16(w - 1), i16(h - 1), 0, 0, 0);
  KX_ClearBmap(KX_Screen_Var);
  KX_BitMove(back, KX_Screen_Var, 0, 0, i16(w - 1), i16(h - 1), 0, 0, 0);
  KX_GradiantPalette(palette, 500);
  KX_GradiantPalette(nullptr, 300);
  KX_BitMove(picture, KX_Screen_Var, 0, 0, i16(w - 1), i16(h - 1), 0, 0, 0);
  KX_GradiantPalette(palette, 300);
  KX_BitMove(back, KX_Screen_Var, 0, 0, i16(w - 1), i16(h - 1), 0, 0, 0);
  WIN_UpdateEvent();
  if (ready) {
    FILE *f = fopen(ready, "w");
    if (f) fclose(f);
  }
  Hold(hold);
  if (faded) {
    KX_GradiantPalette(nullptr, 300);
    WIN_UpdateEvent();
    FILE *f = fopen(faded, "w");
    if (f) fclose(f);
    Hold(hold);
  }

  KX_FreeBmap(back);
  KX_FreeBmap(picture);
  KX_FreePalette(palette);
  KX_VideoMode(1);
  KX_ShutDown();
  KX_Exit(0);
  DestroyWindow(window);
  return 0;
}
