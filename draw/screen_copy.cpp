// The enlarged and plain copies of the 320-wide render buffer to the screen
// bitmap and on to the window.
#include "screen_copy.h"

#include <cstring>

#include "bufmode.h"
#include "circprm.h"
#include "kx_bmap.h"
#include "shell.h"

// The screen bitmap can take the enlarged picture: 640 bytes a row, 449 rows.
static bool ScreenFits() {
  return F1_Offscreen && F1_Offscreen->pixels && F1_Offscreen->bytesPerRow == 640 &&
         F1_Offscreen->height >= 449;
}

void CopyToScreen(const u8 *source, i32, i32) {
  if (!source || !ScreenFits() || !speedTable) return;
  ZoomBufferInto(source, F1_Offscreen->pixels, GraphBufMode == 4 ? 4 : 5);
  if (KX_Screen_Var) KX_BitMove(F1_Offscreen, KX_Screen_Var, 0, 28, 639, 420, 0, 28, 0);
}

void CopyToScreen1(const u8 *source) {
  if (!source || !ScreenFits()) return;
  for (int r = 0; r <= 210; r++)
    std::memcpy(F1_Offscreen->pixels + 640 * (28 + r), source + 320 * r, 320);
  if (KX_Screen_Var) KX_BitMove(F1_Offscreen, KX_Screen_Var, 0, 28, 639, 420, 0, 28, 0);
}
