// Video-mode arithmetic shared by the platform back ends.
#include "kx_video.h"

#include <cstdio>

// Answers questions about video modes from the arguments alone: which modes a depth and height
// allow, where a mode's picture sits, and how a refused depth is worded. Modes are single bits, so
// depth 8 at height 600 gives 1, 2 and 512, together 515.
u16 KX_VideoModesFor(u16 depth, u16 h, u8 *paletteMode) {
  u16 modes = 1;
  if (depth == 8) {
    if (h >= 480) modes |= 2;
    if (h >= 600) modes |= 512;
    if (h >= 768) modes |= 1024;
    *paletteMode = 1;
  } else if (depth == 15 || depth == 16) {
    if (h >= 480) modes |= 4 | 8;
    *paletteMode = 0;
  } else if (depth == 24) {
    if (h >= 480) modes |= 16;
    *paletteMode = 0;
  }
  return modes;
}

// Centres the mode's picture: mode 2 on 1024 x 768 gives 192 and 144. A smaller area gives
// negative offsets, and an unlisted mode leaves both outputs untouched.
bool KX_VideoOffsets(u16 mode, i32 width, i32 height, i16 *ox, i16 *oy) {
  i32 w, h;
  switch (mode) {
    case 2: case 4: case 8: case 16: w = 640; h = 480; break;
    case 512: w = 800; h = 600; break;
    case 1024: w = 1024; h = 768; break;
    default: return false;
  }
  *ox = i16((width - w) / 2);
  *oy = i16((height - h) / 2);
  return true;
}

void KX_DepthRefusalText(u16 langId, u8 libraryDepth, char *out, u32 size) {
  const char *label = libraryDepth == 8    ? "256"
                      : libraryDepth == 15 ? "32K"
                      : libraryDepth == 16 ? "64K"
                                           : "16M";
  const char *text;
  // The low ten bits of a Windows language identifier are the primary language, so 0x0C07 selects
  // case 7.
  switch (langId & 0x3FF) {
    case 7: text = "Die software unterst\x81tzt nur den %s Farben Modus"; break;
    case 9: text = "Software only supports %s colours mode"; break;
    case 10: text = "El software s\xa2lo soporta el modo  %s colores"; break;
    case 12: text = "L'Application ne Supporte que le Mode %s Couleurs"; break;
    case 16: text = "Il software supporta soltanto il modo %s colori"; break;
    default: text = "The Application Support Only the %s Color Mode"; break;
  }
  snprintf(out, size, text, label);
}
