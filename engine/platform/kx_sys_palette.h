// Platform palette contract: the game's colours in the display palette.
#pragma once
#include "kx_palette.h"

// (KX_Sys_AdaptColToSys, which the program calls too, is in kx_palette.h.)
void KX_Sys_AdaptPalToSys(KX_Palette *palette);  // nothing on this platform
void KX_Sys_AssignColor(u16 index, u8 red, u8 green, u8 blue);  // palette index, 6-bit; not 0 or 255
void KX_Sys_AssignPalette(KX_Palette *palette);  // colour range of palette (black for null) shown
u8 KX_Sys_ExecuteGradiant();  // one fade step; 1 when the fade has ended
