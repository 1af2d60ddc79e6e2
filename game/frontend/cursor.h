// Buttons and the software cursor of the menu screens. Every screen shows one
// picture in KX_BMap0 (what is on screen, with the cursor and the marks drawn
// into it), keeps its clean copy in KX_BMap1 (from which anything drawn over
// the picture is erased) and the cursor sheet UTILS in KX_BMap2. The cursor
// is drawn only in the exclusive full-screen display mode; the marks always.
// Also the shell's small waits and mouse reads that every screen polls with.
#pragma once
#include "cockpit.h"
#include "kx_types.h"

// Buttons are the game's rectangles (MRect, inclusive corners); a point is
// inside only strictly between them.
struct MPoint {
  i16 x, y;
};
bool SPtInMRect(MPoint p, const MRect &r);
// r moved by (dx, dy).
MRect MovedMRect(const MRect &r, i16 dx, i16 dy);

// The cursor's square in UTILS and the bounds of its top left corner.
const i16 kCursorSize = 21;
const i16 kCursorMaxX = 620, kCursorMaxY = 460;

struct CursorState {
  i16 drawnX, drawnY;  // where the cursor was last drawn
  i16 readX, readY;    // the position just read
  i16 active;
};
extern CursorState F1_Cursor;

void InitMouse();
void UpdateMouse();
void HideCurs();
void ShowCurs(i16 refresh);
void Hilite_Rect(const MRect &r);
void Hilite_Rect_Bis(const MRect &r);
void RestoreRect(const MRect &r);

// Mouse in picture coordinates; the button bits (1 left, 2 right).
u16 GetMouseCoordinates(MPoint *p);
// Non-zero while a key or a mouse button is down.
u8 F1_Event();
// Waits ms milliseconds; 0 as soon as a key or a mouse button is down, 1
// after the full wait or when the game is quitting.
i16 F1_Delay(i16 ms);
// Waits until no mouse button is down (keeps handling window messages).
void F1_WaitNoButton();
// One poll's pause of the menus: window messages are handled meanwhile and
// the processor sleeps.
void F1_PollPause(u32 ms);

// The platform's side (frontend_win.cpp, frontend_host.cpp).
u16 F1_WorldDisplayMode();                   // 0 full screen, 1 window, 2 maximised
void F1_WorldPictureOffset(i16 *x, i16 *y);  // where picture (0, 0) is in the window
i16 F1_QuitDialog();
// Tests: the way of playing asked for by TRAVONE_START ("arcade",
// "championship", "practice"), once per run, else 0. With it the introduction
// is skipped and the menu's first pass starts that way of playing on the
// record's choices (circuit 0, or the stored championship race), without the
// selection screens.
i32 F1_TestStartMode();
// Traces a screen's name and where its picture is on the display.
void F1_TraceScreen(const char *name);                         // 1 when the player chose OK
// Writes [Joystick] Type of the initialisation file; 1 done.
u8 F1_WriteJoyType(i16 type);
