// Bitmap fonts: .FNT loading (the data kit's FONT too), the shared glyph
// picture, fixed and table widths, drawing with the pen rules, the coloured
// entry field, and the line entry driven by typed keys.
#include <cstring>
#include <string>

#include "extras_testlib.h"
#include "fmt_fnt.h"
#include "kx_font.h"
#include "kx_sys_palette.h"
#include "kxformats.h"

using kxtest::ExtrasTest;

namespace {

// A 16 x 6 glyph sheet of 4 x 3 cells, 4 a row: glyph g ('A' + g) is filled
// with colour g + 1.
const u16 kCellW = 4, kCellH = 3;

class FontTest : public ExtrasTest {
 protected:
  void WriteTiny(u16 spacing, u16 first = 'A', u16 count = 8, u16 cursor = '_') {
    std::vector<u8> px(16 * 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 16; ++x) px[size_t(y * 16 + x)] = u8((y / kCellH) * 4 + x / kCellW + 1);
    kxtest::WriteBytes("TINY.IMM", kxfmt::MakeImm(16, 6, px, false));
    u8 fnt[fmt_fnt::kSize];
    fmt_fnt::Write({kCellW, kCellH, first, count, spacing, cursor, 0}, fnt);
    kxtest::WriteBytes("TINY.FNT", std::vector<u8>(fnt, fnt + sizeof fnt));
  }
  static u8 Glyph(int g) { return KX_Sys_AdaptColToSys(u16(g + 1)); }
  // The colour of each cell-wide column of row 1 from x0, for n cells.
  std::string Cells(const KX_Bmap *b, int x0, int n, int y = 1) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      u8 v = At(b, x0 + i * kCellW, y);
      out += v == 0 ? '.' : char('A' + [&] {
        for (int g = 0; g < 8; ++g)
          if (Glyph(g) == v) return g;
        return 25;
      }());
    }
    return out;
  }
};

TEST_F(FontTest, LoadFontReadsTheSevenWordsAndSharesItsPicture) {
  WriteTiny(fmt_fnt::kFixedWidth);
  KX_Font *f = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(kCellW, kxtest::V(f->cellWidth));
  EXPECT_EQ(kCellH, kxtest::V(f->cellHeight));
  EXPECT_EQ(4, kxtest::V(f->cellsPerRow));
  EXPECT_EQ('A', kxtest::V(f->first));
  EXPECT_EQ(8, kxtest::V(f->count));
  EXPECT_EQ('_', kxtest::V(f->cursor));
  EXPECT_EQ(1, kxtest::V(f->owned));
  EXPECT_EQ(nullptr, kxtest::V(f->widths));
  EXPECT_EQ(1, KX_NbFont_Var);
  KX_Font *g = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(kxtest::V(f->picture), kxtest::V(g->picture));
  EXPECT_EQ(2, kxtest::V(KX_PictList_Var[f->picture]->count));
  KX_FreeFont(f);
  EXPECT_NE(nullptr, KX_FontPicture(g)) << "the other font still holds the picture";
  KX_FreeFont(g);
  EXPECT_EQ(-1, KX_ExistPictList("TINY"));
}

TEST_F(FontTest, MissingOrShortDescriptionsGiveNull) {
  EXPECT_EQ(nullptr, KX_LoadFont("NONE"));
  kxtest::WriteBytes("SHORT.FNT", {8, 0, 10, 0, 32, 0});
  EXPECT_EQ(nullptr, KX_LoadFont("SHORT"));
  EXPECT_EQ(nullptr, KX_LoadFont(std::string(28, 'X').c_str()));
  EXPECT_EQ(0, KX_NbFont_Var);
}

TEST_F(FontTest, FixedWidthTextAdvancesOneCellPerCharacterEvenOutsideTheFont) {
  WriteTiny(fmt_fnt::kFixedWidth);
  KX_Font *f = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(5 * kCellW, KX_TextLen(f, "ABCDE"));
  EXPECT_EQ(0, KX_TextLen(f, ""));
  KX_Bmap *d = Make(64, 8);
  // '@' lies below the first code and 'I' at first + count: not drawn.
  KX_StringDisplay(f, d, "AB@HI E", 2, 0, 0);
  EXPECT_EQ("AB.H..E", Cells(d, 2, 7));
  EXPECT_EQ(0, At(d, 1, 1));
  KX_FreeBmap(d);
  KX_FreeFont(f);
}

// Found by fuzzing: cells far larger than their picture were measured pixel
// by pixel, billions of reads for one font. Only the picture is read now.
TEST_F(FontTest, CellsLargerThanThePictureAreMeasuredQuickly) {
  kxtest::WriteBytes("HUGE.IMM", kxfmt::MakeImm(2048, 2, std::vector<u8>(4096, 1), false));
  u8 fnt[fmt_fnt::kSize];
  fmt_fnt::Write({2048, 8202, 0, 255, 1, 0, 0}, fnt);
  kxtest::WriteBytes("HUGE.FNT", std::vector<u8>(fnt, fnt + sizeof fnt));
  KX_Font *f = KX_LoadFont("HUGE");
  ASSERT_NE(nullptr, f);
  ASSERT_NE(nullptr, kxtest::V(f->widths));
  for (int g = 1; g < 255; ++g) EXPECT_EQ(u8(1 + 2048 / 2 + 1), f->widths[g]) << g;
  KX_FreeFont(f);
}

TEST_F(FontTest, SpacedFontsMeasureEveryGlyphAsHalfACellPlusSpacing) {
  // The platform reads no pixel back, so each glyph gets spacing + cell / 2 + 1.
  WriteTiny(1);
  KX_Font *f = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, f);
  ASSERT_NE(nullptr, kxtest::V(f->widths));
  for (int g = 0; g < 8; ++g) EXPECT_EQ(1 + kCellW / 2 + 1, f->widths[g]);
  const int w = 1 + kCellW / 2 + 1;
  EXPECT_EQ(3 * w, KX_TextLen(f, "ABC"));
  EXPECT_EQ(2 * w, KX_TextLen(f, "A~B")) << "a character outside the font counts 0";
  KX_Bmap *d = Make(64, 8);
  KX_StringDisplay(f, d, "AB", 0, 0, 0);
  EXPECT_EQ(Glyph(0), At(d, 0, 0));
  EXPECT_EQ(Glyph(1), At(d, w, 0)) << "B starts at the table width";
  EXPECT_EQ(Glyph(1), At(d, w + kCellW - 1, 0));
  KX_FreeBmap(d);
  KX_FreeFont(f);
}

TEST_F(FontTest, MakeFontFromABitmapListEntryDoesNotOwnIt) {
  i16 slot = KX_AddBmapList(-1, "glyphs", 32, 3, 0);
  KX_Font *f = KX_MakeFont(u16(slot), nullptr, 4, 3, 'a', 8, fmt_fnt::kFixedWidth, '_', 0);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, kxtest::V(f->owned));
  EXPECT_EQ(8, kxtest::V(f->cellsPerRow));
  KX_FreeFont(f);
  ASSERT_NE(nullptr, KX_BmapList_Var[slot]) << "the caller's entry stays";
  KX_RemoveBmapList(slot);
  // Both sources, or neither: refused (error 0 when reports are on).
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EQ(nullptr, KX_MakeFont(0, "TINY", 4, 3, 'A', 8, 0xFFFF, '_', 0));
  EXPECT_EQ(nullptr, KX_MakeFont(u16(KX_NONE), nullptr, 4, 3, 'A', 8, 0xFFFF, '_', 0));
  EXPECT_EQ(0, KX_NbFont_Var);
}

TEST_F(FontTest, AFontWithoutItsPictureDrawsNothing) {
  u8 fnt[fmt_fnt::kSize];
  fmt_fnt::Write({8, 8, 32, 96, 0xFFFF, '_', 0}, fnt);
  kxtest::WriteBytes("LOST.FNT", std::vector<u8>(fnt, fnt + sizeof fnt));
  KX_Font *f = KX_LoadFont("LOST");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(nullptr, KX_FontPicture(f));
  KX_Bmap *d = Make(64, 8);
  KX_StringDisplay(f, d, "HELLO", 0, 0, 0);
  for (int i = 0; i < 64 * 8; ++i) ASSERT_EQ(0, d->pixels[i]);
  EXPECT_EQ(40, KX_TextLen(f, "HELLO"));
  KX_FreeBmap(d);
  KX_FreeFont(f);
}

TEST_F(FontTest, EntryFieldCentresUpperCasesAndColoursItsText) {
  WriteTiny(fmt_fnt::kFixedWidth, 'A', 8);
  KX_Font *f = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, f);
  KX_Bmap *back = Make(40, 10);
  KX_RectFill(back, 0, 0, 39, 9, 7);
  const u8 backColour = At(back, 0, 0);
  KX_Bmap *work = Make(9 * kCellW, kCellH);
  char text[] = "bad";  // flag 2 upper-cases it to "BAD"
  i16 x = KX_DisplayGetString(f, work, back, 0, 0, text, 16, KX_GS_CENTRE | KX_GS_UPPER);
  EXPECT_STREQ("BAD", text);
  EXPECT_EQ((9 * kCellW - kCellW - 3 * kCellW) / 2, x);
  EXPECT_EQ(backColour, At(work, 0, 0)) << "background under the text";
  EXPECT_EQ(u8(Glyph(1) + 16), At(work, x, 1)) << "source delta colours the glyph";
  EXPECT_EQ(u8(Glyph(3) + 16), At(work, x + 2 * kCellW, 1));
  EXPECT_EQ(0, KX_SourceDelta_Var) << "switched off afterwards";
  KX_FreeBmap(work);
  KX_FreeBmap(back);
  KX_FreeFont(f);
}

// KX_GetString driven by a typed key sequence: the result, the text left in
// the buffer and what the screen shows afterwards.
TEST_F(FontTest, LineEntryFollowsItsKeysAndFlags) {
  // The font takes '+' to 'z'; the sheet holds the glyphs '+' to '2' (the
  // cursor '/' among them), the others draw nothing.
  WriteTiny(fmt_fnt::kFixedWidth, '+', 80, '/');
  KX_Font *f = KX_LoadFont("TINY");
  ASSERT_NE(nullptr, f);
  KX_Bmap *back = Make(320, 200);
  struct Case {
    const char *what;
    std::string keys;
    u16 max, cancel, flags;
    u8 result;
    const char *text;
  } cases[] = {
      {"fourth character ignored", "ABCD\r", 3, 0, 0, 0, "ABC"},
      {"backspace on empty text", "\b\bA\bB\r", 3, 0, 0, 0, "B"},
      {"flag 4 waits for the full length", "ABCDE\rFGH\r", 8, 0, KX_GS_FULL, 0, "ABCDEFGH"},
      {"flag 8 takes digits and signs", "A1+-B2\r", 8, 0, KX_GS_DIGITS, 0, "1+-2"},
      {"escape cancels", "AB\x1b" "C\r", 8, 27, 0, 1, "AB"},
      {"no cancel key: escape is ignored", "A\x1b\r", 8, 0, 0, 0, "A"},
      {"flag 2 upper-cases", "ab\r", 8, 0, KX_GS_UPPER, 0, "AB"},
      {"plain entry", "12\r", 8, 0, 0, 0, "12"},
  };
  for (const Case &c : cases) {
    while (KX_TakeTypedChar() != 0) {
    }
    Type(c.keys);
    char buffer[16] = "";
    u8 got = KX_GetString(f, buffer, 10, 20, c.max, back, 0, 0, c.cancel, 0, c.flags);
    EXPECT_EQ(c.result, got) << c.what;
    EXPECT_STREQ(c.text, buffer) << c.what;
  }
  // The last field is on the screen: its text at (10, 20), no cursor after it.
  EXPECT_EQ(Glyph('1' - '+'), At(screen_, 10, 21));
  EXPECT_EQ(Glyph('2' - '+'), At(screen_, 10 + kCellW, 21));
  EXPECT_EQ(0, At(screen_, 10 + 2 * kCellW, 21));
  EXPECT_EQ(3, KX_NbBmap_Var) << "screen, background and glyphs: the work bitmap was freed";
  KX_FreeBmap(back);
  KX_FreeFont(f);
}

TEST_F(FontTest, TheDataKitFontLoadsAsTheGameUsesIt) {
#ifdef _WIN32
  const char *data = getenv("KX_WIN_DATA");
#else
  const char *data = getenv("KX_DATA_DIR");
#endif
  ASSERT_NE(nullptr, data);
#ifdef _WIN32
  const std::string dir = std::string(data) + "\\FONT\\";
#else
  const std::string dir = std::string(data) + "/FONT/";
#endif
  // Opens upper-case their names: load copies from the current directory.
  for (const char *name : {"FONT.FNT", "FONT.IMM"}) {
    std::vector<unsigned char> bytes = kxtest::ReadBytes(dir + name);
    ASSERT_FALSE(bytes.empty()) << dir + name;
    kxtest::WriteBytes(name, bytes);
  }
  KX_Font *f = KX_LoadFont("FONT");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(8, kxtest::V(f->cellWidth));
  EXPECT_EQ(10, kxtest::V(f->cellHeight));
  EXPECT_EQ(32, kxtest::V(f->first));
  EXPECT_EQ(96, kxtest::V(f->count));
  EXPECT_EQ('_', kxtest::V(f->cursor));
  EXPECT_EQ(nullptr, kxtest::V(f->widths));
  KX_Bmap *pic = KX_FontPicture(f);
  ASSERT_NE(nullptr, pic);
  EXPECT_EQ(16, kxtest::V(f->cellsPerRow));
  EXPECT_EQ(40, KX_TextLen(f, "HELLO"));
  KX_Bmap *d = Make(64, 10);
  KX_StringDisplay(f, d, "H", 0, 0, 1);
  int set = 0;
  for (int i = 0; i < 64 * 10; ++i) set += d->pixels[i] != 0;
  EXPECT_GT(set, 5) << "the H glyph has pixels";
  KX_FreeBmap(d);
  KX_FreeFont(f);
}

}  // namespace
