// Korvex palettes and fades: palette records (.PAM), the colours on screen,
// the colour range, fades in 8.8 fixed point and colour cycling.
#pragma once
#include "kx_types.h"

#pragma pack(push, 1)
struct KX_Palette {
  u8 *data;  // 256 triplets red, green, blue of 6-bit values; null = no colours
  u8 owned;  // 1 when the library loaded the data and releases it
};
#pragma pack(pop)

extern u8 KX_PaletteMode_Var;
extern KX_Palette *KX_Pal_Var;
extern i16 KX_FirstColorRange_Var, KX_LastColorRange_Var;
extern u8 KX_R_Var[256], KX_G_Var[256], KX_B_Var[256];
extern u8 KX_GradiantInProcess_Var;
extern i16 KX_SR_Var[256], KX_SG_Var[256], KX_SB_Var[256];
extern i16 KX_IR_Var[256], KX_IG_Var[256], KX_IB_Var[256];
extern i16 KX_GradLoop_Var;
extern i16 KX_GradInLoop_Var;
extern KX_Palette *KX_GradPal_Var;

KX_Palette *KX_InitPalette();  // null outside palette modes
void KX_FreePalette(KX_Palette *palette);
void KX_FreeAttrib(KX_Palette *palette);
// 0 done, 1 failed: a missing, short (under 768 bytes) .PAM, or neither data nor name (error 1).
u8 KX_AttribPal(KX_Palette *palette, u8 *data, const char *name, u16 unused);
void KX_AssignPalette(KX_Palette *palette);
void KX_AssignColor(u16 index, u8 red, u8 green, u8 blue);
void KX_GetColorValue(const KX_Palette *palette, i16 index, u8 *red, u8 *green, u8 *blue);
void KX_GetRealColorValue(i16 index, u8 *red, u8 *green, u8 *blue);
void KX_SetColorRange(u16 first, u16 last);

void KX_InitGradiant(KX_Palette *palette, u16 milliseconds, u16 rate);
u8 KX_ExecuteGradiant();  // 1 when the fade has ended
void KX_GradiantPalette(KX_Palette *palette, u16 milliseconds);
void KX_GradiantPaletteAndTracker(KX_Palette *palette, u16 milliseconds);
i32 KX_GradiantSteps(KX_Palette *palette, u16 milliseconds, u16 rate);  // at least 1
void KX_ColorCycle(u16 first, i16 last, u16 shift);

// Colour mapping shared by the platform palettes: with reserved system
// entries (2 or 20), game colour k lives in entry k - 1 + reserved / 2.
u8 KX_ColorToEntry(u16 colour, u16 reserved);
// One world palette entry: red, green, blue (8-bit) and flags.
struct KX_PalEntry {
  u8 red, green, blue, flags;
};
const u8 KX_PC_RESERVED = 0x01;
// Entries for the colours on screen (the middle entries; 0 black, 255 white).
void KX_BuildScreenEntries(KX_PalEntry entries[256], u16 reserved);
// One fade step into the middle entries; colours outside the colour range keep
// the colours on screen and do not move.
void KX_BuildFadeEntries(KX_PalEntry entries[256], u16 reserved);
// The colours the game means for the entries the system keeps at the top of
// the palette (256 - reserved / 2 to 255: game colours past the middle ones,
// which pictures use), as of the last call of either builder above. No
// palette animation reaches those entries; the platform shows these colours
// there through the bitmaps' colour tables, so that they fade with the rest.
extern KX_PalEntry KX_KeptEntries_Var[256];
// Counts one fade step; on the last one shows the target exactly, ends the
// fade and gives 1.
u8 KX_EndGradiantStep();

// The palette index that shows game colour `colour` on this display (0 stays 0).
u8 KX_Sys_AdaptColToSys(u16 colour);
