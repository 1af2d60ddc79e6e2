// Video-mode arithmetic shared by the platform back ends: the modes a display
// offers, where a mode's picture sits on the screen, and the colour-depth
// refusal text.
#pragma once
#include "kx_types.h"

// Bits of the library modes a display of this depth and height offers (1, text,
// always); paletteMode gets 1 for 8-bit displays.
u16 KX_VideoModesFor(u16 depth, u16 screenHeight, u8 *paletteMode);
// Offsets of the picture of mode on a screen of width x height; false for a
// mode that moves nothing (1 and unknown modes).
bool KX_VideoOffsets(u16 mode, i32 width, i32 height, i16 *offsetX, i16 *offsetY);
// The refusal text for a library depth in the system language (a LANGID);
// German and Spanish come in code page 850.
void KX_DepthRefusalText(u16 langId, u8 libraryDepth, char *out, u32 size);
