// The host build's stand-in display: an 8-bit frame with its palette, so the
// portable graphics code runs and can be checked without Windows.
#pragma once
#include "kx_palette.h"

struct HOST_Display {
  u16 depth;       // display depth in bits (8 unless a test sets another)
  u16 width, height;
  u16 reserved;    // reserved palette entries: 20 (static) or 2 (no-static)
  u16 langId;      // system language for the refusal text
  i16 offsetX, offsetY;
  u32 paletteCounter;  // bumped by every palette change
  KX_PalEntry palette[256];
  u8 frame[1024 * 768];  // width x height pixels, rows of width
};
extern HOST_Display HOST_Display_Var;

// Back to a 1024 x 768 8-bit display with 20 reserved entries and a grey palette.
void HOST_ResetDisplay();
