// The library's window as the program's own Windows side sees it: the world
// record, opening and closing the world, the message pump, pause and resume
// (inactive and active world), the display mode, the palette handed back to
// the system while paused, and the routing of input messages. Windows build
// only.
#pragma once
#include <windows.h>

#include "kx_bmap.h"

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
extern WIN_AppCallback ActivateAppCallback;

// Routing of the window procedure's input messages: keys (WM_KEYDOWN, WM_KEYUP),
// typed characters (WM_CHAR) and the mouse buttons into the library's input
// state, keeping the pump going. False for any other message.
bool WIN_RouteInputMessage(UINT message, WPARAM wParam);

// World and pump.
void WIN_ClearWorld();
void WIN_SetWorld(u16 key, u16 value);  // 11 width, 12 height, 13/14 offsets, 15 display mode
// Display mode 0 full screen, 1 window, 2 maximised window, and the video
// mode set again for it.
void WIN_SetDisplayMode(u16 mode);
void WIN_OpenWorld(HINSTANCE instance, HWND window);
void WIN_CloseWorld();
void WIN_UpdateEvent();
u8 WIN_SetInactiveWorld();     // 0 when already inactive
u8 WIN_SetActiveWorld();       // 0 when not inactive
void WIN_SetWindowTitle(const char *text);
// MessageBoxA, with the box readable on an 8-bit display (a layered window).
int WIN_MessageBox(HWND owner, const char *text, const char *title, UINT flags);

// The screen behind the window and the palette around a pause.
extern KX_Bmap *WIN_BackScreen;
void WIN_ClearScreen();
void WIN_CloseGraphics();
void WIN_RestoreSysPalette();
void WIN_RestoreWorldPalette();
