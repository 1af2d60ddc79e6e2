// Windows palette management: the world palette selected into the game
// window's DC, the system palette taken over and given back, the library's
// colours written into it and realised, fade steps, and game colours mapped
// past the reserved system entries.
// The game's entries are PC_NOCOLLAPSE, so that each takes a system palette
// cell of its own instead of collapsing onto the nearest system colour; a
// change is written with SetPaletteEntries and realised again at once.
#include <cstring>

#include "kx_sys_error.h"
#include "kx_sys_palette.h"
#include "win_world.h"

static KX_Palette *WIN_CurrentPalette;

namespace {
const int kSysColorIndex[19] = {
    COLOR_ACTIVEBORDER, COLOR_ACTIVECAPTION, COLOR_APPWORKSPACE, COLOR_BACKGROUND,
    COLOR_BTNFACE,      COLOR_BTNSHADOW,     COLOR_BTNTEXT,      COLOR_CAPTIONTEXT,
    COLOR_GRAYTEXT,     COLOR_HIGHLIGHT,     COLOR_HIGHLIGHTTEXT, COLOR_INACTIVEBORDER,
    COLOR_INACTIVECAPTION, COLOR_MENU,       COLOR_MENUTEXT,     COLOR_SCROLLBAR,
    COLOR_WINDOW,       COLOR_WINDOWFRAME,   COLOR_WINDOWTEXT};
COLORREF g_sysColors[19];

void SaveSysColors() {
  for (int i = 0; i < 19; ++i) g_sysColors[i] = GetSysColor(kSysColorIndex[i]);
}

// The world palette's 256 entries with every flag cleared; false without one.
bool ReadWorld(KX_PalEntry e[256]) {
  PALETTEENTRY pe[256];
  if (!WinWorld.palette || GetPaletteEntries(WinWorld.palette, 0, 256, pe) != 256) return false;
  for (int i = 0; i < 256; ++i) e[i] = {pe[i].peRed, pe[i].peGreen, pe[i].peBlue, 0};
  return true;
}

void Animate(const KX_PalEntry e[256]) {
  PALETTEENTRY pe[256];
  for (int i = 0; i < 256; ++i)
    pe[i] = {e[i].red, e[i].green, e[i].blue, BYTE(e[i].flags ? PC_NOCOLLAPSE : 0)};
  WIN_AnimatePalette(pe);
}

// Selects the world palette into the window's DC as the foreground palette
// and maps its entries into the system palette again.
void Realize() {
  if (!UnrealizeObject(WinWorld.palette)) KX_Printf("UnrealizeObject failed\n");
  if (!SelectPalette(WinWorld.dc, WinWorld.palette, FALSE)) KX_Printf("SelectPalette failed\n");
  if (RealizePalette(WinWorld.dc) == GDI_ERROR) KX_Printf("RealizePalette failed\n");
}

// Shows the whole back screen again. The display maps palette entries to its
// colours when pixels are drawn, so what was drawn before a new palette (a
// picture laid out while the screen was faded to black) keeps the old
// colours until it is drawn again.
void ShowAgain() {
  if (WIN_BackScreen && !(WinWorld.state & WIN_STATE_INACTIVE))
    WING_SwapScreen(0, 0, 0, 0, i16(WIN_BackScreen->width), i16(WIN_BackScreen->height));
}
}  // namespace

u16 WIN_GetNbEntryPalette() { return WinWorld.paletteUse == SYSPAL_NOSTATIC ? 2 : 20; }

void WIN_OpenWorldPalette() {
  if (!WinWorld.dc || WinWorld.depth != 8) return;
  SaveSysColors();
  KX_Printf("Caps1 = %d\n", GetDeviceCaps(WinWorld.dc, NUMCOLORS));
  KX_Printf("Caps2 = %d\n", GetDeviceCaps(WinWorld.dc, SIZEPALETTE));
  WinWorld.oldPaletteUse = SetSystemPaletteUse(WinWorld.dc, WinWorld.paletteUse);
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[256];
  } logPal;
  logPal.version = 0x300;
  logPal.count = 256;
  if (GetSystemPaletteEntries(WinWorld.dc, 0, 256, logPal.entries) == 0)
    memset(logPal.entries, 0, sizeof logPal.entries);
  u16 half = WIN_GetNbEntryPalette() / 2;
  for (int i = 0; i < 256; ++i) {
    logPal.entries[i].peFlags = 0;
    if (i >= half && i <= 255 - half)
      logPal.entries[i] = {BYTE(i), BYTE(i), BYTE(i), PC_NOCOLLAPSE};
  }
  WinWorld.palette = CreatePalette(reinterpret_cast<LOGPALETTE *>(&logPal));
  if (!WinWorld.palette) {
    KX_Printf("CreatePalette failed\n");
    return;
  }
  WinWorld.oldPalette = SelectPalette(WinWorld.dc, WinWorld.palette, FALSE);
  UINT realised = RealizePalette(WinWorld.dc);
  KX_Printf("World Palette = %u %lx\n", realised,
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(WinWorld.palette)));
  KX_Printf("World Palette = %lx\n",
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(WinWorld.oldPalette)));
}

void WIN_OpenWorldPalette1() {
  if (!WinWorld.dc || !WinWorld.palette) return;
  SaveSysColors();
  SetSystemPaletteUse(WinWorld.dc, WinWorld.paletteUse);
  if (!SelectPalette(WinWorld.dc, WinWorld.palette, FALSE)) KX_Printf("SelectPalette failed\n");
  if (RealizePalette(WinWorld.dc) == GDI_ERROR) KX_Printf("RealizePalette failed\n");
}

void WIN_CloseWorldPalette() {
  WIN_RestoreSysPalette();
  if (WinWorld.palette) {
    if (WinWorld.dc && WinWorld.oldPalette) SelectPalette(WinWorld.dc, WinWorld.oldPalette, FALSE);
    if (!DeleteObject(WinWorld.palette)) KX_Printf("DeleteObject(palette) failed\n");
  }
  WinWorld.palette = nullptr;
  WinWorld.oldPalette = nullptr;
}

void WIN_RestoreSysPalette() {
  if (!WinWorld.dc || !WinWorld.palette) return;
  SetSystemPaletteUse(WinWorld.dc, SYSPAL_STATIC);
  SetSysColors(19, kSysColorIndex, g_sysColors);
}

void WIN_RestoreWorldPalette() {
  if (!WinWorld.dc || !WinWorld.palette) return;
  SaveSysColors();
  SetSystemPaletteUse(WinWorld.dc, WinWorld.paletteUse);
  Realize();
}

void WIN_AnimatePalette(const PALETTEENTRY entries[256]) {
  if (!WinWorld.palette) return;
  u16 half = WIN_GetNbEntryPalette() / 2;
  // Only the game's middle entries: the reserved ones at both ends stay the system's.
  if (SetPaletteEntries(WinWorld.palette, half, 256 - 2 * half, entries + half) == 0)
    KX_Printf("SetPaletteEntries failed\n");
  if (WinWorld.dc && !(WinWorld.state & WIN_STATE_INACTIVE)) Realize();
  ++WIN_PaletteCounter;
}

u8 KX_Sys_AdaptColToSys(u16 colour) {
  if (colour == 0) return 0;
  return WinWorld.paletteUse == SYSPAL_NOSTATIC ? u8(colour) : u8(colour + 9);
}

void KX_Sys_AdaptPalToSys(KX_Palette *) {}

void KX_Sys_AssignColor(u16 index, u8 red, u8 green, u8 blue) {
  if (index == 0 || index >= 255) return;
  KX_PalEntry e[256];
  if (!ReadWorld(e)) return;
  u16 half = WIN_GetNbEntryPalette() / 2;
  for (int i = half; i <= 255 - half; ++i) e[i].flags = KX_PC_RESERVED;
  e[index] = {u8(red * 4), u8(green * 4), u8(blue * 4), KX_PC_RESERVED};
  Animate(e);
}

void KX_Sys_AssignPalette(KX_Palette *p) {
  if (p && !p->data) return;
  WIN_CurrentPalette = p;
  for (int c = KX_FirstColorRange_Var; c <= KX_LastColorRange_Var; ++c) {
    KX_R_Var[c] = p ? p->data[c * 3] : 0;
    KX_G_Var[c] = p ? p->data[c * 3 + 1] : 0;
    KX_B_Var[c] = p ? p->data[c * 3 + 2] : 0;
  }
  KX_PalEntry e[256];
  if (!ReadWorld(e)) return;
  KX_BuildScreenEntries(e, WIN_GetNbEntryPalette());
  Animate(e);
  ShowAgain();
}

u8 KX_Sys_ExecuteGradiant() {
  KX_PalEntry e[256];
  if (ReadWorld(e)) {
    KX_BuildFadeEntries(e, WIN_GetNbEntryPalette());
    Animate(e);
  }
  const u8 done = KX_EndGradiantStep();
  if (done) ShowAgain();
  return done;
}
