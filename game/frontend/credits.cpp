// The credits scroller.
#include "credits.h"

#include <cstdio>
#include <cstring>

#include "circprm.h"
#include "cursor.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "language.h"
#include "menu.h"
#include "shell.h"

// Draws a language's credits once into a page 700 pixels high, then scrolls by laying that page
// over the background in an off-screen window and copying the window to the screen. NbLine is
// shared by the reader, the row count and the drawing: entries of Text below it are owned copies
// that F1_FreeCredits releases. Reading has to come before drawing, since each line's row depends
// on the codes of the lines above it.
static u16 NbLine;  // the lines read
char *Text[kCreditLines];
char Code[kCreditLines][3];

namespace {

const i16 kRowHeight = 13;
const i16 kWindowW = 524, kWindowH = 379, kPageH = 700;
const i16 kLeft = 30, kTop = 30;


}  // namespace

u16 F1_ReadCredits(const u8 *image, u32 size) {
  // Releases the lines of an earlier read, so a repeated call starts again from entry 0.
  F1_FreeCredits();
  const u8 *p = image, *end = image + size;
  char line[ML_LINE_MAX + 1];
  while (NbLine < kCreditLines && ML_ReadLine(p, end, line)) {
    if (strcmp(line, "ENDCREDIT") == 0) break;
    size_t len = strlen(line);
    // A line of three characters or fewer has no text but is still kept, so it takes up a row.
    const char *text = len > 3 ? line + 3 : "";
    char *copy = static_cast<char *>(KX_GetMem(u32(strlen(text) + 1)));
    // When memory runs out, the lines read so far stay valid and are counted in NbLine.
    if (!copy) break;
    memcpy(copy, text, strlen(text) + 1);
    Text[NbLine] = copy;
    Code[NbLine][0] = len > 0 ? line[0] : 0;
    Code[NbLine][1] = len > 1 ? line[1] : 0;
    Code[NbLine][2] = 0;
    ++NbLine;
  }
  return NbLine;
}

void F1_FreeCredits() {
  for (u16 i = 0; i < NbLine; ++i) {
    if (Text[i]) KX_Release(Text[i]);
    Text[i] = nullptr;
  }
  NbLine = 0;
}

// Counts one row per line plus one before each line whose second code is '0'. If only the second
// of three lines has it, they land on rows 0, 2 and 3.
i32 F1_CreditRow(u16 line) {
  i32 row = 0;
  for (u16 i = 0; i <= line && i < NbLine; ++i) {
    if (Code[i][1] == '0') ++row;
    if (i == line) return row;
    ++row;
  }
  return row;
}

void F1_DisplayCredit() {
  NbLine = 0;
  char name[16];
  snprintf(name, sizeof name, "CREDIT%d.TXT", LangueParm >= 0 && LangueParm <= 4 ? LangueParm : 0);
  KX_SetDirectory("DATA");
  u32 size = 0;
  u8 *image = static_cast<u8 *>(KX_FileLoadSized(name, &size));
  if (!image || size == 0) {
    KX_Message("credits file missing");
    KX_Exit(10);
    return;
  }
  F1_ReadCredits(image, size);

  KX_GradiantPalette(nullptr, 1000);
  KX_Bmap *fond = F1_LoadScreenPicture("FOND", KX_BMAP_MEMORY);
  KX_Bmap *window = KX_InitBmap(kWindowW, kWindowH, KX_BMAP_VIRTUAL);
  KX_Bmap *page = KX_InitBmap(kWindowW, kPageH, KX_BMAP_MEMORY);
  if (page) KX_ClearBmap(page);
  if (KX_Screen_Var) KX_BitMove(fond, KX_Screen_Var, 0, 0, 639, 479, 0, 0, 0);
  if (window) KX_BitMove(fond, window, kLeft, kTop, kLeft + kWindowW - 1, kTop + kWindowH - 1, 0, 0, 0);
  KX_Palette *pal = F1_LoadScreenPalette("OPTIONS");
  F1_FadeInShowing(pal, 500, fond);
  KX_FreePalette(pal);

  for (u16 i = 0; i < NbLine && page && MyFont; ++i) {
    u8 shift = Code[i][0] == '2' ? 25 : Code[i][0] == '3' ? 35 : 0;
    // The colour shift stays on until it is turned off, so it is switched around each line to keep
    // it from the next one.
    if (shift) KX_ActivateSourceDelta(shift);
    KX_StringDisplay(MyFont, page, Text[i], 0, i16(kRowHeight * F1_CreditRow(i)), 1);
    if (shift) KX_DesactivateSourceDelta();
  }
  KX_Printf("Credits: %d lines\n", int(NbLine));
  F1_TraceScreen("credits");

  // In frame f the page's top lies at 388 - f in the window: row 378, the window's last, in frame
  // 10, and -372 in frame 760. Positions outside the window are passed on, so KX_BitMove has to
  // clip them.
  i16 y = 358;
  for (i32 frame = 0;;) {
    u32 start = KX_ReadTimer();
    ++frame;
    --y;
    if (frame > 760 || F1_Event() || F1_ExitApp) break;
    if (window && page) {
      // The background is copied again each frame to remove the text's previous position.
      KX_BitMove(fond, window, kLeft, kTop, kLeft + kWindowW - 1, kTop + kWindowH - 1, 0, 0, 0);
      // Limits the copy to the page's last row, 699, which is reached from frame 291 on.
      i16 last = i16(frame + 408 < kPageH - 1 ? frame + 408 : kPageH - 1);
      KX_BitMove(page, window, 0, 0, kWindowW - 1, last, kLeft, i16(y + kTop), 1);
      if (KX_Screen_Var) KX_BitMove(window, KX_Screen_Var, 0, 0, kWindowW - 1, kWindowH - 1, kLeft, kTop, 0);
    }
    // Paced at 10 ms a frame; the wait sleeps and keeps handling messages.
    u32 spent = KX_ReadTimer() - start;
    // The test also keeps 10 - spent from wrapping to a huge unsigned wait after a slow frame.
    if (spent < 10) F1_PollPause(10 - spent);
  }
  KX_Printf("Credits: ended\n");
  if (window) KX_FreeBmap(window);
  if (page) KX_FreeBmap(page);
  KX_FreeBmap(fond);
  KX_GradiantPalette(nullptr, 1000);
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
  KX_Release(image);
  F1_FreeCredits();
}
