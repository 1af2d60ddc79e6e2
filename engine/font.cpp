// Korvex bitmap fonts: .FNT loading, the glyph picture shared through the
// picture list (or a caller's bitmap-list entry), width tables, text drawing
// and the blocking line entry.
#include "kx_errors.h"
#include "kx_font.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_fnt.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_list.h"

namespace {

// Draws text from a picture of equal-sized glyph cells and runs a line editor on top of it.
// KX_LoadFont reads the header and hands it to KX_MakeFont, which ties the font to a picture slot
// and, for proportional fonts, has KX_CalcSpacing measure the glyphs. Drawing and measuring both
// step by Advance, so text lengths match what is drawn. KX_GetString repeatedly composes
// background, text and cursor in a work bitmap and copies the result to the screen. KX_NbFont_Var
// counts the fonts made and not yet freed.
const u32 kNameMax = 27;

// The format must take an int and then an unsigned long, in that order.
void Trace(const char *format, const KX_Font *font) {
  if (!(KX_Flags_Var & FL_FONT)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbFont_Var, static_cast<unsigned long>(uintptr_t(font)));
  KX_Message(text);
}

// The range is half open: first 32 and count 96 accept 32 to 127.
bool InFont(const KX_Font *font, u8 c) { return c >= font->first && c - font->first < font->count; }

// Advance of one character.
u16 Advance(const KX_Font *font, u8 c) {
  // Without a width table every character advances by a full cell, even one outside the font; with
  // a table, a character outside the font advances by 0.
  if (!font->widths) return u16(font->cellWidth);
  return InFont(font, c) ? font->widths[c - font->first] : 0;
}

}  // namespace

// The owned flag chooses the list the slot number belongs to; the same number in the other list is
// a different resource.
KX_Bmap *KX_FontPicture(const KX_Font *font) {
  if (!font) return nullptr;
  return static_cast<KX_Bmap *>(
      KX_ListResource(font->owned ? KX_PictList_Var : KX_BmapList_Var, i16(font->picture)));
}

KX_Font *KX_LoadFont(const char *name) {
  // 27 name characters, 4 for ".FNT" and the terminator fill the 32 bytes exactly.
  char path[kNameMax + 5];
  if (!name || strlen(name) > kNameMax) return nullptr;
  snprintf(path, sizeof path, "%s.FNT", name);
  u32 size = 0;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoadSized(path, &size));
  KX_SelectMemDown();
  if (!image) return nullptr;
  bool whole = size >= fmt_fnt::kSize;
  fmt_fnt::Header h = {};
  if (whole) h = fmt_fnt::Read(image);
  KX_Release(image);
  if (!whole) return nullptr;
  return KX_MakeFont(u16(KX_NONE), name, i16(h.cellWidth), i16(h.cellHeight), u8(h.first),
                     u8(h.count), h.spacing, h.cursor, h.kind);
}

KX_Font *KX_MakeFont(u16 bmapSlot, const char *pictureName, i16 cellWidth, i16 cellHeight,
                     u8 first, u8 count, u16 spacing, u16 cursor, u16 kind) {
  bool bySlot = bmapSlot != u16(KX_NONE);
  // Exactly one source must be given, a bitmap slot or a picture name; both or neither is a fatal
  // error.
  if (bySlot == (pictureName != nullptr)) {
    KX_Error(KX_ERR_FATAL, nullptr);
    return nullptr;
  }
  i16 slot = bySlot ? i16(bmapSlot) : KX_AddPictList(-1, pictureName, kind);
  if (slot < 0) return nullptr;
  KX_Font *font = static_cast<KX_Font *>(KX_GetMem(sizeof(KX_Font)));
  if (!font) {
    // Only a picture added by this call is taken back; a caller's slot stays as it was.
    if (!bySlot) KX_RemovePictList(slot);
    return nullptr;
  }
  font->picture = u16(slot);
  font->owned = bySlot ? 0 : 1;
  font->cellWidth = cellWidth;
  font->cellHeight = cellHeight;
  font->cursor = cursor;
  font->first = first;
  font->count = count;
  font->widths = nullptr;
  // The lookup reads picture and owned, so both must be set before it.
  KX_Bmap *picture = KX_FontPicture(font);
  // A picture 320 wide with cells of 8 gives 40 per row. With 0, KX_DispChar draws nothing.
  font->cellsPerRow = picture && cellWidth > 0 ? i16(picture->width / cellWidth) : 0;
  // KX_CalcSpacing uses count, cell size and cellsPerRow, so it comes after them. If its
  // allocation fails, widths stays null and the font works as fixed width.
  if (spacing != fmt_fnt::kFixedWidth) font->widths = KX_CalcSpacing(font, spacing);
  ++KX_NbFont_Var;
  Trace("MAKE-KX_NbFont_Var:%4d >>> %lx", font);
  return font;
}

u8 *KX_CalcSpacing(KX_Font *font, u16 spacing) {
  u8 *table = static_cast<u8 *>(KX_GetMem(font->count ? font->count : 1));
  if (!table) return nullptr;
  KX_Bmap *picture = KX_FontPicture(font);
  for (u32 g = 0; g < font->count; ++g) {
    i32 column = 0;
    if (picture && font->cellsPerRow > 0) {
      // With 40 cells of 8 x 8 per row, glyph 45 is column 5 of row 1, so its corner is (40, 8).
      i32 x0 = i32(g % u32(font->cellsPerRow)) * font->cellWidth;
      i32 y0 = i32(g / u32(font->cellsPerRow)) * font->cellHeight;
      // The rightmost column holding a pixel the platform reads as set; only
      // the part of the cell inside the picture can hold one.
      i32 cols = font->cellWidth < picture->width - x0 ? font->cellWidth : picture->width - x0;
      i32 rows = font->cellHeight < picture->height - y0 ? font->cellHeight : picture->height - y0;
      // Scans from the right and stops at the first column with a set pixel. A column of 0
      // afterwards means nothing was found to the right of column 0.
      for (i32 c = cols - 1; c >= 0 && column == 0; --c)
        for (i32 r = 0; r < rows; ++r)
          if (KX_Point(picture, i16(x0 + c), i16(y0 + r)) != 0) {
            column = c;
            break;
          }
    }
    // With spacing 1, a rightmost pixel in column 4 gives 1 + 4 + 1 = 6. A blank cell 8 wide, such
    // as a space, gets half a cell instead: 1 + 4 + 1 = 6.
    u32 width = column > 0 ? u32(spacing) + u32(column) + 1
                           : u32(spacing) + u32(font->cellWidth / 2) + 1;
    table[g] = u8(width);
  }
  return table;
}

void KX_FreeFont(KX_Font *font) {
  if (!font) return;
  // A picture from the caller's bitmap list is left alone, since the font does not own it.
  if (font->owned) KX_RemovePictList(i16(font->picture));
  if (font->widths) KX_Release(font->widths);
  --KX_NbFont_Var;
  Trace("FREE-KX_NbFont_Var:%4d >>> %lx", font);
  KX_Release(font);
}

u16 KX_TextLen(const KX_Font *font, const char *text) {
  u32 total = 0;
  // Bytes are read as unsigned so that characters from 128 up compare correctly with the font's
  // range.
  for (const u8 *p = reinterpret_cast<const u8 *>(text); *p; ++p) total += Advance(font, *p);
  return u16(total);
}

void KX_DispChar(const KX_Font *font, KX_Bmap *destination, u8 character, i16 x, i16 y,
                 u16 transparent) {
  if (!InFont(font, character) || font->cellsPerRow <= 0) return;
  KX_Bmap *picture = KX_FontPicture(font);
  if (!picture) return;
  u32 g = u32(character - font->first);
  i32 sx = i32(g % u32(font->cellsPerRow)) * font->cellWidth;
  i32 sy = i32(g / u32(font->cellsPerRow)) * font->cellHeight;
  // The source corners are inclusive, hence the - 1: a cell 8 wide at 40 runs from 40 to 47.
  KX_BitMove(picture, destination, i16(sx), i16(sy), i16(sx + font->cellWidth - 1),
             i16(sy + font->cellHeight - 1), x, y, transparent);
}

void KX_StringDisplay(const KX_Font *font, KX_Bmap *destination, const char *text, i16 x, i16 y,
                      u16 transparent) {
  i32 pen = x;
  for (const u8 *p = reinterpret_cast<const u8 *>(text); *p; ++p) {
    KX_DispChar(font, destination, *p, i16(pen), y, transparent);
    pen += Advance(font, *p);
  }
}

// Composes the line in work and returns the text's left edge, which ShowEntry needs to place the
// cursor.
i16 KX_DisplayGetString(const KX_Font *font, KX_Bmap *work, KX_Bmap *background, i16 backX,
                        i16 backY, char *text, u8 delta, u16 flags) {
  if (background)
    KX_BitMove(background, work, backX, backY, i16(backX + work->width - 1),
               i16(backY + work->height - 1), 0, 0, 0);
  i16 x = 0;
  // One cell is kept free for the cursor: work width 168, cell 8 and text length 40 give (168 - 8
  // - 40) / 2 = 60.
  if (flags & KX_GS_CENTRE) x = i16((work->width - font->cellWidth - KX_TextLen(font, text)) / 2);
  // Changes the caller's text itself, so the entered string ends up in upper case as well.
  if (flags & KX_GS_UPPER)
    for (char *p = text; *p; ++p)
      if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
  // The delta is active only around the text, so the background copy above is made without it.
  KX_ActivateSourceDelta(delta);
  KX_StringDisplay(font, work, text, x, 0, 1);
  KX_DesactivateSourceDelta();
  return x;
}

namespace {

// One pass of the entry's picture: background, text, cursor, then the screen.
void ShowEntry(const KX_Font *font, KX_Bmap *work, KX_Bmap *background, i16 backX, i16 backY,
               char *text, u8 delta, u16 flags, bool cursor, i16 x, i16 y) {
  KX_Sync();
  i16 at = KX_DisplayGetString(font, work, background, backX, backY, text, delta, flags);
  if (cursor) {
    KX_ActivateSourceDelta(delta);
    KX_DispChar(font, work, u8(font->cursor), i16(at + KX_TextLen(font, text)), 0, 1);
    KX_DesactivateSourceDelta();
  }
  KX_Sync();
  if (KX_Screen_Var)
    KX_BitMoveWhole(work, KX_Screen_Var, x, y, 0);
}

bool Accepted(u16 c, u16 flags) {
  if (!(flags & KX_GS_DIGITS)) return true;
  return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

}  // namespace

// Edits buffer in place, starting from the text already in it, so it needs maxLength + 1 bytes.
// Returns 0 when confirmed and 1 when cancelled or when no work bitmap could be made; cancelling
// does not restore the old text.
u8 KX_GetString(const KX_Font *font, char *buffer, i16 x, i16 y, u16 maxLength,
                KX_Bmap *background, i16 backX, i16 backY, u16 cancelKey, u8 delta, u16 flags) {
  KX_WaitNoMouse();
  // The extra cell leaves room for the cursor after a full line.
  KX_Bmap *work = KX_InitBmap(u16((maxLength + 1) * font->cellWidth), u16(font->cellHeight),
                              KX_BMAP_MEMORY);
  if (!work) return 1;
  bool visible = true;
  u32 passes = 0;
  u8 result = 0;
  for (;;) {
    ShowEntry(font, work, background, backX, backY, buffer, delta, flags, visible, x, y);
    u16 c = KX_ReadKey();
    // Tested before the other keys, so the cancel key wins even if it is 8 or 13; 0 turns
    // cancelling off.
    if (cancelKey != 0 && c == cancelKey) {
      result = 1;
      break;
    }
    ++passes;
    // The cursor shows for 5 passes and hides for 3. Accepted keys and backspace restart the
    // visible phase.
    if (visible && passes >= 5) {
      visible = false;
      passes = 0;
    } else if (!visible && passes >= 3) {
      visible = true;
      passes = 0;
    }
    size_t length = strlen(buffer);
    if (c == 8) {
      if (length > 0) buffer[length - 1] = '\0';
      visible = true;
      passes = 0;
      continue;
    }
    u16 buttons = 0;
    KX_ReadMouse(nullptr, nullptr, &buttons);
    if (c == 13 || buttons != 0) {
      KX_WaitNoMouse();
      // With KX_GS_FULL, confirming ends the entry only once maxLength characters are present;
      // otherwise the loop goes on.
      if (!(flags & KX_GS_FULL) || length >= maxLength) break;
    }
    if (c != 0 && Accepted(c, flags)) {
      // Codes from 256 up are refused before the cast, which would turn 321 into 65, 'A'. The
      // length test keeps room for the terminator.
      if (c < 256 && InFont(font, u8(c)) && length < maxLength) {
        buffer[length] = char(c);
        buffer[length + 1] = '\0';
      }
      visible = true;
      passes = 0;
    }
  }
  // A last pass without the cursor, so that none stays on the screen, whether confirmed or
  // cancelled.
  ShowEntry(font, work, background, backX, backY, buffer, delta, flags, false, x, y);
  KX_FreeBmap(work);
  return result;
}
