// The copies of the render buffer to the screen: the 320-wide buffer of modes
// 4 and 5 enlarged (CopyToScreen) or copied as it is (CopyToScreen1) into the
// screen bitmap F1_Offscreen, then shown in the window.
#pragma once
#include "kx_types.h"

void CopyToScreen(const u8 *source, i32 a, i32 b);
void CopyToScreen1(const u8 *source);
