// Our own declarations of the WinG entry points we use, loaded at run time
// from WING32.DLL (no import library exists for this toolchain).
#pragma once
#include <windows.h>

struct WING_Api {
  HMODULE dll;
  HDC(WINAPI *CreateDC)();
  BOOL(WINAPI *RecommendDIBFormat)(BITMAPINFO *info);
  HBITMAP(WINAPI *CreateBitmap)(HDC dc, const BITMAPINFO *info, void **bits);
  UINT(WINAPI *SetDIBColorTable)(HDC dc, UINT start, UINT count, const RGBQUAD *colours);
  BOOL(WINAPI *BitBlt)(HDC dest, int xd, int yd, int w, int h, HDC src, int xs, int ys);
};

// Loads the library once; false (and a trace) when WinG cannot be had.
bool WING_LoadApi(WING_Api *api);
