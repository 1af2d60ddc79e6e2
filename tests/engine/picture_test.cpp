// Picture files: .IMM (plain and packed) and .BMA round trips, the colour
// shift of loaded pictures, row packing, and damaged files of every format
// (refused, nothing overrun, nothing leaked) under a fixed-seed corruption loop.
#include <random>

#include "gfx_testlib.h"
#include "kx_picture.h"
#include "kx_sys_palette.h"
#include "kxformats.h"

using kxtest::GfxTest;
typedef std::vector<u8> Bytes;

namespace {

class PictureTest : public GfxTest {
 protected:
  kxtest::TempDir dir_;
  // The pattern is fixed: indexes 0, 5, 10 and so on hold 0, the others run from 1 to 200 (index 1
  // gives 8, index 2 gives 15). The cap leaves room for the shift on loading, since 200 plus 9 is
  // 209 and still fits a byte.
  Bytes Pixels(u16 w, u16 h) {
    Bytes p(size_t(w) * h);
    for (size_t i = 0; i < p.size(); ++i) p[i] = u8(i % 5 == 0 ? 0 : 1 + (i * 7) % 200);
    return p;
  }
  Bytes Loaded(KX_Bmap *b) {
    Bytes out;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) out.push_back(At(b, x, y));
    return out;
  }
  // Takes the expected values from the library's own mapping, so the tests that use it hold for
  // whatever number of reserved entries is set. The literal numbers are checked in the test below.
  static Bytes Shifted(const Bytes &p) {
    Bytes out(p);
    for (u8 &c : out) c = KX_Sys_AdaptColToSys(c);
    return out;
  }
};

TEST_F(PictureTest, ImmShiftsColoursPastTheReservedEntries) {
  kxtest::WriteBytes("TINY.IMM", kxfmt::MakeImm(2, 2, {0, 1, 2, 3}, false));
  KX_Bmap *b = KX_LoadIMC("tiny", KX_BMAP_MEMORY);
  ASSERT_NE(nullptr, b);
  // With twenty entries reserved, colour 0 stays and the others move up by 9, so 1 becomes 10 and
  // 3 becomes 12.
  EXPECT_EQ(Bytes({0, 10, 11, 12}), Loaded(b));
  KX_FreeBmap(b);
#ifndef _WIN32
  HOST_Display_Var.reserved = 2;
  b = KX_LoadIMC("TINY", KX_BMAP_MEMORY);
  EXPECT_EQ(Bytes({0, 1, 2, 3}), Loaded(b));
  KX_FreeBmap(b);
#endif
}

TEST_F(PictureTest, PlainAndPackedImmGiveTheSameBitmap) {
  for (u16 w : {1, 7, 64, 301}) {
    u16 h = u16(3 + w % 5);
    Bytes p = Pixels(w, h);
    kxtest::WriteBytes("P.IMM", kxfmt::MakeImm(w, h, p, false));
    kxtest::WriteBytes("C.IMM", kxfmt::MakeImm(w, h, p, true));
    for (u16 kind : {KX_BMAP_MEMORY, KX_BMAP_MASKED}) {
      KX_Bmap *a = KX_LoadIMC("P", kind), *c = KX_LoadIMC("C", kind);
      ASSERT_NE(nullptr, a);
      ASSERT_NE(nullptr, c);
      // The plain picture is held against the expected pixels, and the packed one then only has to
      // match the plain one.
      EXPECT_EQ(Shifted(p), Loaded(a)) << w;
      EXPECT_EQ(Loaded(a), Loaded(c)) << w;
      KX_FreeBmap(a);
      KX_FreeBmap(c);
    }
  }
}

TEST_F(PictureTest, SavedImmAndBmaLoadBack) {
  Bytes p = Pixels(13, 4);
  KX_Bmap *b = Make(13, 4, p);
  ASSERT_EQ(1, KX_SaveIMC("OUT", b, 7));
  Bytes file = kxtest::ReadBytes("OUT.IMM");
  // Saving writes the pixels as they were given to Make. The shift happens on loading, which is
  // why the checks below expect Shifted(p).
  EXPECT_EQ(kxfmt::MakeImm(13, 4, p, false, 7), file);
  for (u16 pack : {0, 1}) {
    Bytes pal(768, 9);
    KX_Palette *palette = KX_InitPalette();
    KX_AttribPal(palette, pal.data(), nullptr, 2);
    ASSERT_EQ(1, KX_SaveBMAP("OUT", b, palette, pack));
    EXPECT_EQ(kxfmt::MakeBma(13, 4, p, pack != 0, &pal), kxtest::ReadBytes("OUT.BMA"));
    KX_Bmap *back = KX_LoadBMAP("OUT", KX_BMAP_MEMORY);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(Shifted(p), Loaded(back));
    KX_FreeBmap(back);
    KX_Palette *loaded = KX_LoadPalette("OUT");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(pal, Bytes(loaded->data, loaded->data + 768));
    KX_FreePalette(loaded);
    KX_FreePalette(palette);
  }
  ASSERT_EQ(1, KX_SaveBMAP("NOPAL", b, nullptr, 1));
  EXPECT_EQ(nullptr, KX_LoadPalette("NOPAL"));
  KX_FreeBmap(b);
}

// A count byte with its top bit set is a run: the low seven bits give the length and one value
// follows. With the top bit clear, that many literal bytes follow. So AAABC becomes 0x83 A, then 2
// B C.
TEST(PackBmapLine, RunsAndLiterals) {
  u8 out[300];
  const u8 row[] = {'A', 'A', 'A', 'B', 'C'};
  ASSERT_EQ(5, KX_PackBmapLine(row, out, 5));
  EXPECT_EQ(Bytes({0x83, 'A', 0x02, 'B', 'C'}), Bytes(out, out + 5));
  Bytes same(200, 'x');
  ASSERT_EQ(4, KX_PackBmapLine(same.data(), out, 200));
  // Seven bits hold at most 127, so a run of 200 splits into 127 (0xFF) and 73 (0xC9).
  EXPECT_EQ(Bytes({0xFF, 'x', 0xC9, 'x'}), Bytes(out, out + 4));
  Bytes mixed = {1, 2, 3, 3};
  ASSERT_EQ(6, KX_PackBmapLine(mixed.data(), out, 4));
  // The closing pair does not become a run: its first 3 ends the literal of three and the second
  // stands alone. Four bytes grow to six, so the output buffer must be larger than the row.
  EXPECT_EQ(Bytes({3, 1, 2, 3, 1, 3}), Bytes(out, out + 6));
}

TEST_F(PictureTest, SixteenBitSaveWritesRawRows) {
  KX_BmapDepth_Var = 16;
  KX_Bmap *b = KX_InitBmap(3, 2, KX_BMAP_MEMORY);
  for (int i = 0; i < 12; ++i) b->pixels[i] = u8(i + 1);
  // Packing is asked for, but byte 31 of the file stays 0: 16-bit rows are stored plain, 3 * 2
  // pixels of 2 bytes making 12 after the 34-byte header.
  ASSERT_EQ(1, KX_SaveBMAP("WIDE", b, nullptr, 1));
  Bytes f = kxtest::ReadBytes("WIDE.BMA");
  ASSERT_EQ(34u + 12u, f.size());
  EXPECT_EQ(0, f[31]);
  EXPECT_EQ(16, f[30]);
  KX_Bmap *back = KX_LoadBMAP("WIDE", KX_BMAP_MEMORY);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(Bytes(b->pixels, b->pixels + 12), Bytes(back->pixels, back->pixels + 12));
  KX_FreeBmap(back);
  KX_BmapDepth_Var = 8;
  EXPECT_EQ(nullptr, KX_LoadBMAP("WIDE", KX_BMAP_MEMORY));  // another depth
  KX_FreeBmap(b);
}

TEST_F(PictureTest, BadFilesAreRefused) {
  Bytes plain = kxfmt::MakeImm(8, 8, Pixels(8, 8), false);
  Bytes bma = kxfmt::MakeBma(8, 8, Pixels(8, 8), true, nullptr);
  struct Case { const char *name; Bytes bytes; };
  Bytes wrongMagic = plain;
  wrongMagic[3] = 'Z';
  Bytes bigger = plain;
  bigger[4] = 9;
  Bytes badSig = bma;
  badSig[0] = 's';
  Bytes badPack = bma;
  badPack[31] = 2;
  Bytes overRun = bma;
  // This file has no palette, so byte 34, the first after the header, is the first count. It now
  // asks for 100 pixels in a row of 8.
  overRun[34] = 0x80 + 100;  // a run longer than the row
  const Case cases[] = {
      {"MAGIC.IMM", wrongMagic}, {"CUT.IMM", Bytes(plain.begin(), plain.end() - 1)},
      {"WIDE.IMM", bigger},      {"HEAD.IMM", Bytes(plain.begin(), plain.begin() + 6)},
      {"SIG.BMA", badSig},       {"PACK.BMA", badPack},
      {"RUN.BMA", overRun},      {"CUT.BMA", Bytes(bma.begin(), bma.end() - 3)},
  };
  for (const Case &c : cases) {
    kxtest::WriteBytes(c.name, c.bytes);
    std::string stem(c.name, size_t(strchr(c.name, '.') - c.name));
    KX_Bmap *b = strstr(c.name, ".IMM") ? KX_LoadIMC(stem.c_str(), KX_BMAP_MEMORY)
                                        : KX_LoadBMAP(c.name, KX_BMAP_MEMORY);
    EXPECT_EQ(nullptr, b) << c.name;
    EXPECT_EQ(0, KX_NbAlloc_Var) << c.name;
  }
  EXPECT_EQ(nullptr, KX_LoadIMC("NOSUCH", KX_BMAP_MEMORY));
}

TEST_F(PictureTest, RandomCorruptionsNeverOverrun) {
  const unsigned seed = 20240601;
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The C++ standard fixes this engine's output and no distribution is used, so a reported round
  // can be replayed.
  std::mt19937 rng(seed);
  Bytes p = Pixels(24, 9);
  Bytes pal(768, 5);
  // The order matters: the loop picks the loader by index, 0 and 1 for IMM, 2 and 3 for BMA.
  const Bytes originals[] = {kxfmt::MakeImm(24, 9, p, false), kxfmt::MakeImm(24, 9, p, true),
                             kxfmt::MakeBma(24, 9, p, true, &pal),
                             kxfmt::MakeBma(24, 9, p, false, nullptr)};
  const char *names[] = {"F.IMM", "F.IMM", "F.BMA", "F.BMA"};
  for (int round = 0; round < 400; ++round) {
    int which = round % 4;
    Bytes f = originals[which];
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) f[rng() % f.size()] = u8(rng());
    if (rng() % 4 == 0) f.resize(rng() % f.size());
    kxtest::WriteBytes(names[which], f);
    KX_Bmap *b = which < 2 ? KX_LoadIMC("F", KX_BMAP_MEMORY) : KX_LoadBMAP("F", KX_BMAP_MEMORY);
    // A load may still succeed, as an edit can land in pixel data or write back the value already
    // there.
    if (b) {
      EXPECT_LE(b->width * b->height, 32767 * 32767);
      KX_FreeBmap(b);
    }
    if (which >= 2) {
      KX_Palette *pl = KX_LoadPalette("F");
      if (pl) KX_FreePalette(pl);
    }
    // An assertion that stops the test, because a block leaked in one round would make the later
    // rounds fail too.
    ASSERT_EQ(0, KX_NbAlloc_Var) << "round " << round;
    ASSERT_EQ(0, KX_NbFile_Var) << "round " << round;
  }
}

}  // namespace
