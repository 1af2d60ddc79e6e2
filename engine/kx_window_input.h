// Entry points for the window procedure's input messages: the key map, the
// typed-character buffer and the mouse buttons it fills, and the system
// cursor around a pause. The state is shared by every platform.
#pragma once
#include "kx_types.h"

void WIN_SetKeyMap(u16 key, u16 down);  // WM_KEYDOWN (1) and WM_KEYUP (0)
void WIN_PutKeyBuffer(u16 character);   // WM_CHAR; dropped when 16 are waiting
void WIN_ClearKeyMap();                 // WM_SYSKEYDOWN and pauses
void WIN_ClickMouseEvent(u32 message, u32 wParam);  // button messages
void WIN_HideSysMouse();
void WIN_ShowSysMouse();
