// Korvex bitmap fonts: glyphs are equal cells cut from one picture, the pen
// advances by the cell width or by a per-glyph width table; text width, text
// drawing and the blocking line entry with its blinking cursor.
#pragma once
#include "kx_types.h"

struct KX_Bmap;

#pragma pack(push, 1)
struct KX_Font {
  u16 picture;      // slot in the picture list (owned) or the bitmap list
  i16 cellWidth;
  i16 cellHeight;
  i16 cellsPerRow;  // picture width / cell width
  u16 cursor;       // character drawn as the text-entry cursor
  u8 owned;         // 1: the font put its picture into the picture list
  u8 first;         // code of the first glyph
  u8 count;         // number of glyphs
  u8 *widths;       // advance of each glyph in pixels; null for a fixed-width font
};
#pragma pack(pop)

// KX_GetString flags.
enum : u16 {
  KX_GS_CENTRE = 1,   // centre the text in the field
  KX_GS_UPPER = 2,    // upper-case the letters a to z
  KX_GS_FULL = 4,     // confirm only a text of exactly the maximum length
  KX_GS_DIGITS = 8,   // accept only 0 to 9, '+' and '-'
};

// name + ".FNT" (names up to 27 characters) and the picture name + ".IMM";
// null for a missing or short .FNT.
KX_Font *KX_LoadFont(const char *name);
// Exactly one of a bitmap-list slot (else 32767) and a picture name: else
// error 0 and null.
KX_Font *KX_MakeFont(u16 bmapSlot, const char *pictureName, i16 cellWidth, i16 cellHeight,
                     u8 first, u8 count, u16 spacing, u16 cursor, u16 kind);
u8 *KX_CalcSpacing(KX_Font *font, u16 spacing);  // a new width table, one byte per glyph
void KX_FreeFont(KX_Font *font);
KX_Bmap *KX_FontPicture(const KX_Font *font);  // the glyph picture, or null when missing

// Pixels: the sum of the widths (characters outside the font count 0), or
// length x cell width for a fixed-width font; modulo 65536.
u16 KX_TextLen(const KX_Font *font, const char *text);
void KX_DispChar(const KX_Font *font, KX_Bmap *destination, u8 character, i16 x, i16 y,
                 u16 transparent);
void KX_StringDisplay(const KX_Font *font, KX_Bmap *destination, const char *text, i16 x, i16 y,
                      u16 transparent);
// Background under the work bitmap, then the text coloured by delta; the x
// at which the text starts.
i16 KX_DisplayGetString(const KX_Font *font, KX_Bmap *work, KX_Bmap *background, i16 backX,
                        i16 backY, char *text, u8 delta, u16 flags);
// Edits buffer (room for maxLength + 1 bytes) in place at (x, y) of the
// screen; 1 when cancelled with cancelKey (0: no cancel key), 0 when confirmed.
u8 KX_GetString(const KX_Font *font, char *buffer, i16 x, i16 y, u16 maxLength,
                KX_Bmap *background, i16 backX, i16 backY, u16 cancelKey, u8 delta, u16 flags);
