// Platform keyboard and mouse: the key map, typed-character buffer and mouse
// button state that the window procedure fills, and the services the
// portable input layer reads them through. Every read pumps messages first.
#pragma once
#include "kx_window_input.h"

// Entry points for the window procedure (state shared by every platform);
// the program's own are in kx_window_input.h.
u16 WIN_GetClickMouse();  // held buttons and those pressed since last taken
void WIN_SetClickMouse(u16 buttons);

// Portable side of that state, read by the platform services. A press not
// yet read reads as down once, even when released since.
u8 KX_KeyState(u16 key);        // key-map entry, 0 for codes above 255
u8 KX_LastKeyState();           // 1 after a key press, 0 after a release
void KX_TakeClickLatch();       // the buttons were read: a latched click is seen
void KX_DropKeyLatches();       // presses not read yet are forgotten
u16 KX_TakeTypedChar();         // oldest waiting character, 0 when none

// Services for the portable layer.
void KX_Sys_PumpEvents();                 // handles pending window messages
void KX_Sys_InstallKbd();                 // character count 0
void KX_Sys_UninstallKbd();               // empties the buffer
void KX_Sys_FlushKbd();
u8 KX_Sys_KeyMap(u16 key);                // pumps; the key-map entry
u8 KX_Sys_ReadKey();                      // pumps; the next character (OEM), 0 when none
u8 KX_Sys_IsKeyPressed();                 // pumps; the last key state
u8 KX_Sys_KeyPressed();                   // always 0
void KX_Sys_InitMouse();                  // hides the system cursor, mouse on
void KX_Sys_ReadMouse(u16 *buttons, u16 *x, u16 *y);   // client coordinates
void KX_Sys_MoveRead(u16 *x, u16 *y, u16 *buttons);    // relative or client position
void KX_Sys_PosMouse(i16 x, i16 y);       // screen coordinates
void KX_Sys_MouseRange(i16 x1, i16 y1, i16 x2, i16 y2);  // nothing
void KX_Sys_MouseSpeed(i16 speed);        // nothing
void KX_Sys_IdleWait(u32 ms);             // sleeps at most ms, waking for messages
void WIN_FixedSysMouse();
void WIN_UnFixedSysMouse();
