// Host stand-in for the platform palette: the display palette of
// HOST_Display_Var, changed the way the world palette is on Windows.
#include "host_display.h"
#include "kx_sys_palette.h"

namespace {
// MarkMiddle must run first, because the flags it sets decide which entries are copied. The flags
// of e are copied too, so an entry given 0 there stays fixed until the next marking.
void Animate(const KX_PalEntry e[256]) {
  u16 half = HOST_Display_Var.reserved / 2;
  // Only entries marked reserved change, as with a palette animation.
  for (int i = half; i < 256; ++i)
    if (HOST_Display_Var.palette[i].flags & KX_PC_RESERVED) HOST_Display_Var.palette[i] = e[i];
  ++HOST_Display_Var.paletteCounter;
}

// With 20 reserved, half is 10 and entries 10 to 245 are marked; with 2 it is 1 to 254.
void MarkMiddle() {
  u16 half = HOST_Display_Var.reserved / 2;
  for (int i = 0; i < 256; ++i)
    HOST_Display_Var.palette[i].flags = (i >= half && i <= 255 - half) ? KX_PC_RESERVED : 0;
}
}  // namespace

u8 KX_Sys_AdaptColToSys(u16 colour) {
  if (colour == 0) return 0;
  // With 20 reserved, colour 1 lands on entry 10, the first one past the low reserved block.
  return HOST_Display_Var.reserved == 2 ? u8(colour) : u8(colour + 9);
}

void KX_Sys_AdaptPalToSys(KX_Palette *) {}

void KX_Sys_AssignColor(u16 index, u8 red, u8 green, u8 blue) {
  // An index inside a larger reserved block passes this test, but its entry is unmarked and
  // Animate leaves it alone.
  if (index == 0 || index >= 255) return;
  MarkMiddle();
  KX_PalEntry e[256];
  for (int i = 0; i < 256; ++i) e[i] = HOST_Display_Var.palette[i];
  // Scales 6-bit levels to 8 bits: 63 becomes 252.
  e[index] = {u8(red * 4), u8(green * 4), u8(blue * 4), KX_PC_RESERVED};
  Animate(e);
}

void KX_Sys_AssignPalette(KX_Palette *p) {
  if (p && !p->data) return;
  for (int c = KX_FirstColorRange_Var; c <= KX_LastColorRange_Var; ++c) {
    KX_R_Var[c] = p ? p->data[c * 3] : 0;
    KX_G_Var[c] = p ? p->data[c * 3 + 1] : 0;
    KX_B_Var[c] = p ? p->data[c * 3 + 2] : 0;
  }
  MarkMiddle();
  KX_PalEntry e[256];
  for (int i = 0; i < 256; ++i) e[i] = HOST_Display_Var.palette[i];
  KX_BuildScreenEntries(e, HOST_Display_Var.reserved);
  Animate(e);
  // Both ends lie outside the marked middle, so Animate cannot reach them and they are set
  // directly.
  HOST_Display_Var.palette[0] = {0, 0, 0, 0};
  HOST_Display_Var.palette[255] = {255, 255, 255, 0};
}

u8 KX_Sys_ExecuteGradiant() {
  MarkMiddle();
  KX_PalEntry e[256];
  for (int i = 0; i < 256; ++i) e[i] = HOST_Display_Var.palette[i];
  KX_BuildFadeEntries(e, HOST_Display_Var.reserved);
  Animate(e);
  return KX_EndGradiantStep();
}
