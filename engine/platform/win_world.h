// The platform world beyond what the program sees (win_window.h): the
// callbacks and system queries of the world, and the graphics and palette
// back ends that live beside it. Windows build only.
#pragma once
#include <windows.h>

#include "kx_bmap.h"
#include "kx_palette.h"
#include "win_window.h"

// World and pump.
void WIN_WaitEvent(u16 id);    // pumps until message id arrives; it is not dispatched
void WIN_SetActivateAppCallback(WIN_AppCallback fn);
void WIN_SetDesactivateAppCallback(WIN_AppCallback fn);
void WIN_ResetActivateAppCallback();
void WIN_ResetDesactivateAppCallback();
u8 WIN_GetSystem(u16 item, void *out);  // 1; item 11 writes the module name (20 bytes)
int WIN_GetSysVideoWidth();
int WIN_GetSysVideoHeight();
int WIN_GetSysVideoPlane();
void WIN_GetSysModuleName(char *out);  // out of 20 bytes
void WIN_RedrawScreen();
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

extern u32 WIN_PaletteCounter;
extern KX_Bmap *WIN_ScreenBis;
extern HDC hDC;
extern u32 WIN_ColorTableBuilds;  // colour tables rebuilt before a blit, for the tests

void WIN_MoveBmapToBmap(KX_Bmap *source, KX_Bmap *destination, i16 x1, i16 y1, i16 x2, i16 y2,
                        i16 dx, i16 dy, u16 transparent);
void WIN_MoveBmapToScreen(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                          u16 transparent);
void WIN_MoveScreenToBmap();
void WIN_32K_MoveScreenToBmap();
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
void InitDC();

// Palette management.
u16 WIN_GetNbEntryPalette();
void WIN_OpenWorldPalette();
void WIN_OpenWorldPalette1();
void WIN_CloseWorldPalette();
void WIN_AnimatePalette(const PALETTEENTRY entries[256]);
