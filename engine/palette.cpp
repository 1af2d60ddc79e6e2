// Korvex palettes and fades: palette records and .PAM loading, the colours on
// screen, the colour range, fades in 8.8 fixed point, colour cycling, and the
// mapping of game colours to display palette entries shared by the platforms.
#include "kx_errors.h"
#include "kx_palette.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_pam.h"
#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_palette.h"

// Keeps the colours on screen as 0 to 63 per channel and moves them, at once or step by step,
// towards a palette record. KX_InitGradiant sets start, target and increment for the colours in
// the range, and KX_ExecuteGradiant hands each step to the platform layer. KX_BuildFadeEntries
// shows and advances the values, while KX_EndGradiantStep counts the steps and assigns the target
// palette at the last one. KX_ColorToEntry and the two builders share one layout, with reserved /
// 2 entries set apart at each end of the display palette. With KX_PaletteMode_Var at 0, palettes
// are not created, assigned or faded.
u8 KX_PaletteMode_Var = 1;
KX_Palette *KX_Pal_Var;
i16 KX_FirstColorRange_Var = 0, KX_LastColorRange_Var = 255;
u8 KX_R_Var[256], KX_G_Var[256], KX_B_Var[256];
u8 KX_GradiantInProcess_Var;
// Current fade values in 8.8 fixed point: 63 is 63 * 256 = 16128, which fits an i16. They begin as
// the colours on screen and move on at each step.
i16 KX_SR_Var[256], KX_SG_Var[256], KX_SB_Var[256];
static i16 KX_DR_Var[256], KX_DG_Var[256], KX_DB_Var[256];
i16 KX_IR_Var[256], KX_IG_Var[256], KX_IB_Var[256];
i16 KX_GradLoop_Var;
i16 KX_GradInLoop_Var;
KX_Palette *KX_GradPal_Var;

namespace {
void Trace(const char *what, const void *record) {
  if (!(KX_Flags_Var & FL_PAL)) return;
  char text[64];
  snprintf(text, sizeof text, "%s-KX_NbPal_Var:%4d >>> %lx", what, KX_NbPal_Var,
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record)));
  KX_Message(text);
}

bool InRange(i32 c) { return c >= KX_FirstColorRange_Var && c <= KX_LastColorRange_Var; }

// Turns 8.8 into an 8-bit display value: 0x1F80 is 31.5, cut to 31 and shown as 124; the top value
// 63 gives 252.
u8 Show(i32 v8dot8) {
  i32 v = v8dot8 >> 8;
  return u8((v < 0 ? 0 : v > 63 ? 63 : v) * 4);
}
}  // namespace

KX_Palette *KX_InitPalette() {
  if (!KX_PaletteMode_Var) return nullptr;
  KX_Palette *p = static_cast<KX_Palette *>(KX_GetMem(sizeof(KX_Palette)));
  if (!p) return nullptr;
  p->data = nullptr;
  p->owned = 0;
  ++KX_NbPal_Var;
  Trace("INIT", p);
  return p;
}

void KX_FreeAttrib(KX_Palette *p) {
  if (p && p->owned && p->data) {
    KX_Release(p->data);
    p->data = nullptr;
    p->owned = 0;
  }
}

void KX_FreePalette(KX_Palette *p) {
  if (!p) return;
  KX_FreeAttrib(p);
  // KX_EndGradiantStep would otherwise assign a released record; the running fade has its own copy
  // of the targets.
  if (KX_GradPal_Var == p) KX_GradPal_Var = nullptr;
  --KX_NbPal_Var;
  Trace("FREE", p);
  KX_Release(p);
}

u8 KX_AttribPal(KX_Palette *p, u8 *data, const char *name, u16) {
  if (!p) return 1;
  KX_FreeAttrib(p);
  if (data) {
    p->data = data;
    // The data is borrowed: the caller's bytes must outlive their use here, and KX_FreeAttrib
    // leaves them alone.
    p->owned = 0;
  } else if (name) {
    char path[260];
    snprintf(path, sizeof path, "%s.PAM", name);
    // A short palette is refused like a missing one: readers take 768 bytes.
    if (KX_FileSize(path) < fmt_pam::kSize) return 1;
    u8 *loaded = static_cast<u8 *>(KX_FileLoad(path));
    if (!loaded) return 1;
    p->data = loaded;
    p->owned = 1;
  } else {
    KX_Error(KX_ERR_NO_PALETTE, nullptr);
    return 1;
  }
  KX_Sys_AdaptPalToSys(p);
  return 0;
}

void KX_AssignPalette(KX_Palette *p) {
  if (KX_PaletteMode_Var) KX_Sys_AssignPalette(p);
}

void KX_AssignColor(u16 index, u8 red, u8 green, u8 blue) {
  if (!KX_PaletteMode_Var || index > 255) return;
  KX_Sys_AssignColor(index, red, green, blue);
  // Fades and colour cycling start from these tables, not from the display, so the tables must
  // follow the assignment.
  KX_R_Var[index] = red;
  KX_G_Var[index] = green;
  KX_B_Var[index] = blue;
}

void KX_GetColorValue(const KX_Palette *p, i16 index, u8 *red, u8 *green, u8 *blue) {
  bool ok = p && p->data && index >= 0 && index <= 255;
  *red = ok ? p->data[index * 3] : 0;
  *green = ok ? p->data[index * 3 + 1] : 0;
  *blue = ok ? p->data[index * 3 + 2] : 0;
}

void KX_GetRealColorValue(i16 index, u8 *red, u8 *green, u8 *blue) {
  bool ok = index >= 0 && index <= 255;
  *red = ok ? KX_R_Var[index] : 0;
  *green = ok ? KX_G_Var[index] : 0;
  *blue = ok ? KX_B_Var[index] : 0;
}

void KX_SetColorRange(u16 first, u16 last) {
  // KX_NONE opens that end of the range, and larger values are held to 255 because the range
  // indexes tables of 256.
  KX_FirstColorRange_Var = first == u16(KX_NONE) ? 0 : i16(first > 255 ? 255 : first);
  KX_LastColorRange_Var = last == u16(KX_NONE) ? 255 : i16(last > 255 ? 255 : last);
}

i32 KX_GradiantSteps(KX_Palette *, u16 milliseconds, u16 rate) {
  // At least one step: no division by zero for rate 0 or above 1000, and a
  // duration shorter than a step still ends on its target.
  if (rate == 0) return 1;
  // 1000 ms at rate 50 makes an interval of 20 ms and so 50 steps.
  i32 interval = 1000 / rate;
  if (interval == 0) interval = 1;
  i32 steps = milliseconds / interval;
  if (steps < 1) steps = 1;
  if (steps > 32767) steps = 32767;
  return steps;
}

void KX_InitGradiant(KX_Palette *p, u16 milliseconds, u16 rate) {
  if (!KX_PaletteMode_Var) return;
  i32 steps = KX_GradiantSteps(p, milliseconds, rate);
  KX_GradiantInProcess_Var = 1;
  KX_GradLoop_Var = i16(steps);
  KX_GradInLoop_Var = 0;
  KX_GradPal_Var = p;
  const u8 *data = p ? p->data : nullptr;
  for (i32 i = KX_FirstColorRange_Var; i <= KX_LastColorRange_Var; ++i) {
    KX_SR_Var[i] = i16(KX_R_Var[i] << 8);
    KX_SG_Var[i] = i16(KX_G_Var[i] << 8);
    KX_SB_Var[i] = i16(KX_B_Var[i] << 8);
    KX_DR_Var[i] = i16(data ? data[i * 3] << 8 : 0);
    KX_DG_Var[i] = i16(data ? data[i * 3 + 1] << 8 : 0);
    KX_DB_Var[i] = i16(data ? data[i * 3 + 2] << 8 : 0);
    // The division cuts: 0 to 63 in 50 steps gives 16128 / 50 = 322, and 50 * 322 = 16100 only
    // reaches 62. KX_EndGradiantStep makes up the rest by assigning the target palette.
    KX_IR_Var[i] = i16((KX_DR_Var[i] - KX_SR_Var[i]) / steps);
    KX_IG_Var[i] = i16((KX_DG_Var[i] - KX_SG_Var[i]) / steps);
    KX_IB_Var[i] = i16((KX_DB_Var[i] - KX_SB_Var[i]) / steps);
  }
}

u8 KX_ExecuteGradiant() {
  if (!KX_PaletteMode_Var) return 0;
  if (!KX_GradiantInProcess_Var) return 1;
  return KX_Sys_ExecuteGradiant();
}

void KX_GradiantPalette(KX_Palette *p, u16 milliseconds) {
  // The loop below needs this test as well: KX_ExecuteGradiant returns 0 with palettes off, which
  // would keep it going.
  if (!KX_PaletteMode_Var) return;
  KX_InitGradiant(p, milliseconds, 50);
  do KX_Sync();
  while (!KX_ExecuteGradiant());
}

void KX_GradiantPaletteAndTracker(KX_Palette *p, u16 milliseconds) {
  KX_GradiantPalette(p, milliseconds);
}

void KX_ColorCycle(u16 first, i16 last, u16 shift) {
  if (!KX_PaletteMode_Var || first > 255 || last > 255 || last < i16(first)) return;
  i32 n = last - first + 1;
  // A shift as large as the range goes round it.
  i32 s = shift % n;
  u8 r[256], g[256], b[256];
  i16 sr[256], sg[256], sb[256], dr[256], dg[256], db[256], ir[256], ig[256], ib[256];
  for (i32 i = first; i <= last; ++i) {
    r[i] = KX_R_Var[i]; g[i] = KX_G_Var[i]; b[i] = KX_B_Var[i];
    sr[i] = KX_SR_Var[i]; sg[i] = KX_SG_Var[i]; sb[i] = KX_SB_Var[i];
    dr[i] = KX_DR_Var[i]; dg[i] = KX_DG_Var[i]; db[i] = KX_DB_Var[i];
    ir[i] = KX_IR_Var[i]; ig[i] = KX_IG_Var[i]; ib[i] = KX_IB_Var[i];
  }
  for (i32 i = first; i <= last; ++i) {
    // Colours move down and wrap: for 10 to 13 with a shift of 1, 11 goes to 10, and 10 goes to 9,
    // then 9 + 4 = 13.
    i32 j = i - s;
    if (j < first) j += n;
    KX_R_Var[j] = r[i]; KX_G_Var[j] = g[i]; KX_B_Var[j] = b[i];
    if (KX_GradiantInProcess_Var) {
      KX_SR_Var[j] = sr[i]; KX_SG_Var[j] = sg[i]; KX_SB_Var[j] = sb[i];
      KX_DR_Var[j] = dr[i]; KX_DG_Var[j] = dg[i]; KX_DB_Var[j] = db[i];
      KX_IR_Var[j] = ir[i]; KX_IG_Var[j] = ig[i]; KX_IB_Var[j] = ib[i];
      // A colour inside the fade's range is left for the next fade step to show.
      if (InRange(j)) continue;
    }
    // The colours on screen are game colours: shown at their palette entry.
    KX_Sys_AssignColor(KX_Sys_AdaptColToSys(u16(j)), r[i], g[i], b[i]);
  }
}

u8 KX_ColorToEntry(u16 colour, u16 reserved) {
  if (colour == 0) return 0;
  // With reserved = 20, colour 1 is at entry 10; the builders go the other way with k = i - 10 +
  // 1.
  return u8(colour - 1 + reserved / 2);
}

KX_PalEntry KX_KeptEntries_Var[256];

void KX_BuildScreenEntries(KX_PalEntry e[256], u16 reserved) {
  for (i32 i = 0; i < 256; ++i) e[i].flags = 0;
  // With reserved = 20, entries 10 to 245 take colours 1 to 236, and colours 237 to 246 go to
  // KX_KeptEntries_Var at 246 to 255.
  for (i32 i = reserved / 2; i <= 255; ++i) {
    i32 k = i - reserved / 2 + 1;
    const KX_PalEntry c = {u8(KX_R_Var[k] * 4), u8(KX_G_Var[k] * 4), u8(KX_B_Var[k] * 4), 0};
    if (i <= 255 - reserved / 2)
      e[i] = {c.red, c.green, c.blue, KX_PC_RESERVED};
    else
      KX_KeptEntries_Var[i] = c;
  }
  e[0] = {0, 0, 0, 0};
  e[255] = {255, 255, 255, 0};
}

void KX_BuildFadeEntries(KX_PalEntry e[256], u16 reserved) {
  for (i32 i = reserved / 2; i <= 255; ++i) {
    i32 k = i - reserved / 2 + 1;
    KX_PalEntry c;
    if (!InRange(k)) {
      // Outside the fade's range the colours on screen stay as they are.
      c = {u8(KX_R_Var[k] * 4), u8(KX_G_Var[k] * 4), u8(KX_B_Var[k] * 4), 0};
    } else {
      c = {Show(KX_SR_Var[k]), Show(KX_SG_Var[k]), Show(KX_SB_Var[k]), 0};
      // The value is shown before it is advanced, so the first step repeats the start colours.
      // Each call advances the fade, so it belongs in a step just once.
      KX_SR_Var[k] = i16(KX_SR_Var[k] + KX_IR_Var[k]);
      KX_SG_Var[k] = i16(KX_SG_Var[k] + KX_IG_Var[k]);
      KX_SB_Var[k] = i16(KX_SB_Var[k] + KX_IB_Var[k]);
    }
    if (i <= 255 - reserved / 2)
      e[i] = {c.red, c.green, c.blue, KX_PC_RESERVED};
    else
      KX_KeptEntries_Var[i] = c;
  }
}

u8 KX_EndGradiantStep() {
  ++KX_GradInLoop_Var;
  if (KX_GradInLoop_Var < KX_GradLoop_Var) return 0;
  KX_AssignPalette(KX_GradPal_Var);
  KX_GradiantInProcess_Var = 0;
  return 1;
}
