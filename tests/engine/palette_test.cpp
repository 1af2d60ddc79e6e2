// Palettes and fades: colour mapping with 2 and 20 reserved entries, fade step
// counts and exact targets, range-limited fades, colour cycling, .PAM loading.
#include "gfx_testlib.h"
#include "kx_sys_palette.h"

using kxtest::GfxTest;
typedef std::vector<u8> Bytes;

namespace {

Bytes Ramp(u8 base) {
  Bytes d(768);
  for (int i = 0; i < 768; ++i) d[size_t(i)] = u8((base + i) % 64);
  return d;
}

TEST(ColourMapping, TwoAndTwentyReservedEntries) {
  struct Case { u16 reserved; u16 colour; u8 entry; };
  for (Case c : {Case{2, 0, 0}, Case{2, 1, 1}, Case{2, 254, 254}, Case{20, 0, 0},
                 Case{20, 1, 10}, Case{20, 236, 245}})
    EXPECT_EQ(c.entry, KX_ColorToEntry(c.colour, c.reserved)) << c.reserved << "/" << c.colour;
}

TEST(ColourMapping, ScreenEntriesKeepTheEnds) {
  for (u16 reserved : {2, 20}) {
    for (int k = 0; k < 256; ++k) KX_R_Var[k] = KX_G_Var[k] = KX_B_Var[k] = u8(k % 64);
    KX_PalEntry e[256];
    for (auto &x : e) x = {1, 2, 3, KX_PC_RESERVED};
    KX_BuildScreenEntries(e, reserved);
    EXPECT_EQ(0, e[0].red + e[0].green + e[0].blue + e[0].flags);
    EXPECT_EQ(255, e[255].red);
    EXPECT_EQ(0, e[255].flags);
    u16 half = reserved / 2;
    EXPECT_EQ(4, e[half].red);  // game colour 1
    EXPECT_EQ(KX_PC_RESERVED, e[half].flags);
    if (half > 1) {
      EXPECT_EQ(0, e[1].flags);  // system entries are never animated
    }
  }
}

TEST_F(GfxTest, FadeStepCountsAndExactTargets) {
  struct Case { u16 ms, rate; i32 steps; };
  for (Case c : {Case{1000, 50, 50}, Case{500, 50, 25}, Case{19, 50, 1}, Case{0, 50, 1},
                 Case{100, 0, 1}, Case{100, 5000, 100}})
    EXPECT_EQ(c.steps, KX_GradiantSteps(nullptr, c.ms, c.rate)) << c.ms << "/" << c.rate;

  KX_Palette *p = KX_InitPalette();
  Bytes target = Ramp(5);
  ASSERT_EQ(0, KX_AttribPal(p, target.data(), nullptr, 2));
  KX_AssignPalette(nullptr);
  KX_InitGradiant(p, 500, 50);
  int calls = 1;
  while (!KX_ExecuteGradiant()) ++calls;
  EXPECT_EQ(25, calls);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(target[size_t(k) * 3], KX_R_Var[k]) << k;
  EXPECT_EQ(0, KX_GradiantInProcess_Var);
  EXPECT_EQ(1, KX_ExecuteGradiant());  // nothing running: ends at once
  // Shorter than a step, and rate 0: one step each, ending on black.
  KX_InitGradiant(nullptr, 5, 50);
  EXPECT_EQ(1, KX_ExecuteGradiant());
  KX_InitGradiant(p, 300, 0);
  EXPECT_EQ(1, KX_ExecuteGradiant());
  EXPECT_EQ(target[30], KX_R_Var[10]);
  KX_GradiantPalette(nullptr, 1000);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(0, KX_R_Var[k] | KX_G_Var[k] | KX_B_Var[k]);
  KX_FreePalette(p);
}

// Pictures use game colours up to 246 (255 with two reserved entries); those
// past the middle entries lie in entries the system keeps, which no animation
// reaches. Their colours go with the fade too, for the platform to show.
TEST_F(GfxTest, ColoursInTheKeptEntriesFadeWithTheRest) {
  Bytes target = Ramp(7);
  for (int c = 0; c < 3; ++c) target[246 * 3 + c] = 63;  // white, as the data's pictures use
  KX_Palette *p = KX_InitPalette();
  ASSERT_EQ(0, KX_AttribPal(p, target.data(), nullptr, 2));
  for (u16 reserved : {20, 2}) {
    SCOPED_TRACE(reserved);
    const int half = reserved / 2;
    KX_AssignPalette(p);
    KX_PalEntry e[256];
    KX_BuildScreenEntries(e, reserved);
    for (int i = 256 - half; i < 256; ++i) {
      const int k = i - half + 1;
      EXPECT_EQ(target[size_t(k) * 3] * 4, KX_KeptEntries_Var[i].red) << i;
      EXPECT_EQ(target[size_t(k) * 3 + 2] * 4, KX_KeptEntries_Var[i].blue) << i;
    }
    if (reserved == 20) {
      EXPECT_EQ(252, KX_KeptEntries_Var[255].green);  // colour 246
    }
    // Half-way through a fade to black the kept colours are on their way down.
    KX_InitGradiant(nullptr, 200, 50);
    for (int step = 0; step < 5; ++step) KX_BuildFadeEntries(e, reserved);
    const int top = 256 - half;  // first kept entry
    const int k = top - half + 1;
    EXPECT_LT(KX_KeptEntries_Var[top].red, target[size_t(k) * 3] * 4);
    EXPECT_GT(KX_KeptEntries_Var[top].red + KX_KeptEntries_Var[top].green, 0);
    while (!KX_ExecuteGradiant()) {
    }
    KX_BuildScreenEntries(e, reserved);
    for (int i = 256 - half; i < 256; ++i)
      EXPECT_EQ(0, KX_KeptEntries_Var[i].red | KX_KeptEntries_Var[i].green | KX_KeptEntries_Var[i].blue) << i;
  }
  KX_FreePalette(p);
}

TEST_F(GfxTest, RangeLimitedFadeTouchesOnlyItsRange) {
  Bytes start = Ramp(0), target = Ramp(20);
  KX_Palette *a = KX_InitPalette(), *b = KX_InitPalette();
  KX_AttribPal(a, start.data(), nullptr, 2);
  KX_AttribPal(b, target.data(), nullptr, 2);
  KX_AssignPalette(a);
  KX_SetColorRange(64, 79);
  KX_InitGradiant(b, 200, 50);
  KX_PalEntry e[256];
  for (auto &x : e) x = {0, 0, 0, 0};
  for (int step = 0; step < 3; ++step) KX_BuildFadeEntries(e, 20);
  // Entry of game colour 10 (outside) keeps its colour; colour 70 has moved.
  EXPECT_EQ(start[30] * 4, e[10 + 9].red);
  EXPECT_NE(start[210] * 4, e[70 + 9].red);
  while (!KX_ExecuteGradiant()) {
  }
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(k >= 64 && k <= 79 ? target[size_t(k) * 3] : start[size_t(k) * 3], KX_R_Var[k]) << k;
#ifndef _WIN32
  EXPECT_EQ(start[3 * 10] * 4, HOST_Display_Var.palette[10 + 9].red);
  EXPECT_EQ(target[3 * 70] * 4, HOST_Display_Var.palette[70 + 9].red);
#endif
  KX_SetColorRange(u16(KX_NONE), u16(KX_NONE));
  KX_FreePalette(a);
  KX_FreePalette(b);
}

TEST_F(GfxTest, ColourCycling) {
  for (int k = 10; k <= 13; ++k) KX_R_Var[k] = u8(k);  // a, b, c, d
  KX_ColorCycle(10, 13, 1);
  EXPECT_EQ(Bytes({11, 12, 13, 10}), Bytes(KX_R_Var + 10, KX_R_Var + 14));
  for (int k = 10; k <= 13; ++k) KX_R_Var[k] = u8(k);
  KX_ColorCycle(10, 13, 3);
  EXPECT_EQ(Bytes({13, 10, 11, 12}), Bytes(KX_R_Var + 10, KX_R_Var + 14));
  KX_ColorCycle(10, 13, 4);  // a whole turn
  EXPECT_EQ(Bytes({13, 10, 11, 12}), Bytes(KX_R_Var + 10, KX_R_Var + 14));
}

TEST_F(GfxTest, PaletteFilesAndOwnership) {
  kxtest::TempDir dir;
  kxtest::WriteBytes("GOOD.PAM", Ramp(1));
  kxtest::WriteBytes("SHORT.PAM", Bytes(767, 1));
  KX_Palette *p = KX_InitPalette();
  EXPECT_EQ(1, KX_NbPal_Var);
  ASSERT_EQ(0, KX_AttribPal(p, nullptr, "good", 2));
  EXPECT_EQ(1, p->owned);
  EXPECT_EQ(2, p->data[1]);
  i16 blocks = KX_NbAlloc_Var;
  EXPECT_EQ(1, KX_AttribPal(p, nullptr, "short", 2));
  EXPECT_EQ(1, KX_AttribPal(p, nullptr, "missing", 2));
  EXPECT_TRUE(p->data == nullptr);
  EXPECT_EQ(blocks - 1, KX_NbAlloc_Var);  // the owned data went, nothing new stayed
  Bytes mine = Ramp(3);
  ASSERT_EQ(0, KX_AttribPal(p, nullptr, "good", 2));
  ASSERT_EQ(0, KX_AttribPal(p, mine.data(), nullptr, 2));
  EXPECT_EQ(0, p->owned);
  EXPECT_EQ(blocks - 1, KX_NbAlloc_Var);
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EQ(1, KX_AttribPal(p, nullptr, nullptr, 2));
  u8 r, g, b;
  KX_GetColorValue(p, 1, &r, &g, &b);
  KX_FreePalette(p);
  KX_PaletteMode_Var = 0;
  EXPECT_EQ(nullptr, KX_InitPalette());
  KX_GradiantPalette(nullptr, 1000);  // returns at once outside palette modes
  EXPECT_EQ(0, KX_ExecuteGradiant());
  KX_PaletteMode_Var = 1;
}

}  // namespace
