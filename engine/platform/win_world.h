// The platform world: the one record that ties the library to its window
// (instance, window, DC, display size and depth, display mode, world palette,
// activity state), the message pump, and the graphics and palette back ends
// that live beside it. Windows build only.
#pragma once
#include <windows.h>

#include "kx_bmap.h"
#include "kx_palette.h"

const u16 WIN_STATE_OPEN = 1;
const u16 WIN_STATE_INACTIVE = 4;  // added while the program is paused

struct WIN_World {
  u16 platform;     // 3 on Windows 95 or NT, 1 on Win32s
  u16 displayMode;  // 0 exclusive full screen, 1 window, 2 maximised window
  u16 state;        // 0 closed; WIN_STATE_OPEN, with WIN_STATE_INACTIVE while paused
  HINSTANCE instance;
  HDC dc;
  HWND window;
  u16 depth;        // display bits per pixel
  u16 width, height;
  i16 offsetX, offsetY;  // where the picture's column and row 0 are shown
  HPALETTE palette;
  HPALETTE oldPalette;
  u32 oldPaletteUse;
  u32 paletteUse;   // SYSPAL_NOSTATIC in display mode 0, else SYSPAL_STATIC
  u8 soundOn;
  char currentDir[255];  // library form, no drive
  char moduleName[20];   // program file name without directory and extension
};

extern WIN_World WinWorld;
extern u8 MessageProcess;  // set by the window procedure to keep the pump going
typedef void (*WIN_AppCallback)();
extern WIN_AppCallback ActivateAppCallback, DesactivateAppCallback;

// World and pump.
void WIN_ClearWorld();
void WIN_SetWorld(u16 key, u16 value);  // 11 width, 12 height, 13/14 offsets, 15 display mode
void WIN_OpenWorld(HINSTANCE instance, HWND window);
void WIN_CloseWorld();
void WIN_UpdateEvent();
void WIN_WaitEvent(u16 id);    // pumps until message id arrives; it is not dispatched
u8 WIN_SetInactiveWorld();     // 0 when already inactive
u8 WIN_SetActiveWorld();       // 0 when not inactive
void WIN_SetActivateAppCallback(WIN_AppCallback fn);
void WIN_SetDesactivateAppCallback(WIN_AppCallback fn);
void WIN_ResetActivateAppCallback();
void WIN_ResetDesactivateAppCallback();
u8 WIN_GetSystem(u16 item, void *out);  // 1; item 11 writes the module name (20 bytes)
int WIN_GetSysVideoWidth();
int WIN_GetSysVideoHeight();
int WIN_GetSysVideoPlane();
void WIN_SetWindowTitle(const char *text);
void WIN_GetSysModuleName(char *out);  // out of 20 bytes
void WIN_RedrawScreen();
// MessageBoxA, with the box readable on an 8-bit display (a layered window).
int WIN_MessageBox(HWND owner, const char *text, const char *title, UINT flags);
void WIN_ManageAboutBox();
INT_PTR CALLBACK AboutMainLoop(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void KX_GetProcTypeStr(char *out);  // out of 8 bytes

// Graphics back ends.
#pragma pack(push, 1)
struct WING_Bmap {
  HBITMAP handle;  // top-down 8-bit DIB over the bitmap's pixels
  u32 stamp;       // WIN_PaletteCounter when its colour table last matched
};
#pragma pack(pop)

extern HDC WinGWorld;
extern u32 WIN_PaletteCounter;
extern KX_Bmap *WIN_BackScreen;
extern KX_Bmap *WIN_ScreenBis;
extern u8 WIN_Graphics;
extern HDC hDC;
extern HBITMAP hBmp;
extern HGDIOBJ hoDC;
extern HBITMAP ghBitmapMonochrome;
extern u32 WIN_ColorTableBuilds;  // colour tables rebuilt before a blit, for the tests

void WIN_MoveBmapToBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                        i16 dx, i16 dy, u16 transparent);
void WIN_MoveBmapToScreen(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                          u16 transparent);
void WIN_MoveScreenToBmap();
void WIN_32K_MoveScreenToBmap();
void WIN_ClearScreen();
void WIN256_MoveBmapToBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2,
                           i16 y2, i16 dx, i16 dy, u16 transparent);
void WIN256_MoveBmapToScreen(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                             u16 transparent);
void WIN256_FillBmap(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);
void WIN32K_MoveBmapToBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2,
                           i16 y2, i16 dx, i16 dy, u16 transparent);
void WIN32K_MoveBmapToScreen(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                             u16 transparent);
void WIN32K_FillBmap(KX_Bmap *bitmap, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);
void WING_OpenGraph();
void WING_CloseGraph();
HBITMAP WING_CreateBmap(KX_Bmap *bitmap);
void WING_FreeBmap(KX_Bmap *bitmap);
void WING_SwapScreen(i16 sx, i16 sy, i16 dx, i16 dy, i16 w, i16 h);
HDC WIN_WinGDC(int w, int h);
u8 *WING_GetBmapStart(int x, int y);
int WING_GetBmapOrientation();
void WIN_OpenGraphics();
void WIN_CloseGraphics();
void InitDC();

// Palette management.
extern KX_Palette *WIN_CurrentPalette;
u16 WIN_GetNbEntryPalette();
void WIN_OpenWorldPalette();
void WIN_OpenWorldPalette1();
void WIN_CloseWorldPalette();
void WIN_RestoreSysPalette();
void WIN_RestoreWorldPalette();
void WIN_AnimatePalette(const PALETTEENTRY entries[256]);
