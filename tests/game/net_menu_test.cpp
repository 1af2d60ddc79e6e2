// The network screens' pictures from the data kit and their drawing helpers,
// on the game's own loaders and a plain memory screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bitmap_slots.h"
#include "game_testlib.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_picture.h"
#include "net_menu.h"
#include "shell.h"

using namespace gametest;

namespace {

// Both bitmap slots hold the same picture, so a test can tell a drawing call's effect by comparing
// pixels with known colours or with the other slot.
class NetMenu : public Arena {
 protected:
  void SetUp() override {
    const char *dir = getenv("KX_DATA_DIR");
    // The skip comes before old_ is set. TearDown still runs after a skip, finds old_ empty and
    // returns without undoing a setup that never took place.
    if (!dir || !fs::exists(fs::path(dir) / "IMM" / "RESEAU3.IMM")) GTEST_SKIP() << "no data tree";
    old_ = fs::current_path();
    fs::current_path(dir);
    Arena::SetUp();
    KX_SetDirectory("FONT");
    MyFont = KX_LoadFont("FONT");
    ASSERT_NE(nullptr, MyFont);
    KX_SetDirectory("IMM");
    KX_BMap0 = KX_LoadIMC("RESEAU3", KX_BMAP_MEMORY);
    KX_BMap1 = KX_LoadIMC("RESEAU3", KX_BMAP_MEMORY);
    ASSERT_NE(nullptr, KX_BMap0);
    ASSERT_NE(nullptr, KX_BMap1);
  }
  void TearDown() override {
    if (old_.empty()) return;
    // TearDown also runs after a failed ASSERT in SetUp, so a slot or the font may still be null
    // here.
    for (KX_Bmap **b : {&KX_BMap0, &KX_BMap1})
      if (*b) KX_FreeBmap(*b), *b = nullptr;
    if (MyFont) KX_FreeFont(MyFont);
    MyFont = nullptr;
    Arena::TearDown();
    fs::current_path(old_);
  }
  // One byte per pixel. Rows are bytesPerRow apart, which need not equal the width. Nothing checks
  // x and y, so callers must stay inside the bitmap.
  static u8 At(KX_Bmap *b, int x, int y) { return b->pixels[y * b->bytesPerRow + x]; }
  // The palette entry that a fill of game colour c writes.
  static u8 Entry(u16 c) {
    // Draws one pixel and reads it back, so the expected values go through the same colour mapping
    // as the code under test and no palette number is written into the tests.
    KX_Bmap *t = KX_InitBmap(1, 1, KX_BMAP_MEMORY);
    KX_RectFill(t, 0, 0, 0, 0, c);
    u8 e = At(t, 0, 0);
    KX_FreeBmap(t);
    return e;
  }
  fs::path old_;
};

TEST_F(NetMenu, KitHoldsTheScreensDialogsIconsFontAndPalette) {
  struct Pic {
    const char *name;
    int w, h;
  } pics[] = {{"RESEAU3", 640, 480}, {"DPLAY1", 339, 220}, {"DPLAY2", 338, 119}, {"ICONE", 323, 480}};
  // The sizes are minimums: a picture may be larger than its row in the table, not smaller.
  KX_SetDirectory("IMM");
  for (const Pic &p : pics) {
    KX_Bmap *b = KX_LoadIMC(p.name, KX_BMAP_MEMORY);
    ASSERT_NE(nullptr, b) << p.name;
    EXPECT_GE(b->width, p.w) << p.name;
    EXPECT_GE(b->height, p.h) << p.name;
    if (std::string(p.name) == "ICONE") {
      EXPECT_NE(0, At(b, 243 + 40, 438 + 10));  // a car body
    }
    KX_FreeBmap(b);
  }
  KX_SetDirectory("FONT");
  KX_Font *gs = KX_LoadFont("GSFONT");
  ASSERT_NE(nullptr, gs);
  EXPECT_GT(KX_TextLen(gs, "Player"), 0);
  KX_FreeFont(gs);
  KX_SetDirectory("PAM");
  EXPECT_EQ(768u, KX_FileSize("OPTIONS.PAM"));
}

TEST_F(NetMenu, ButtonFaceIsFilledLabelledAndKept) {
  MRect leave = {534, 350, 617, 410};
  F1_DrawString(&leave, 0, 0, -1, "Leave");
  // The samples lie two pixels inside opposite corners of the rectangle: 534 + 2, 350 + 2 and 617
  // - 2, 410 - 2.
  EXPECT_EQ(Entry(14), At(KX_BMap0, 536, 352));
  EXPECT_EQ(Entry(14), At(KX_BMap0, 615, 408));
  EXPECT_NE(Entry(14), At(KX_BMap0, 533, 352));  // the edge stays
  // Pixels inside the face that differ from the fill belong to the label.
  int text = 0;
  for (int y = 352; y <= 408; ++y)
    for (int x = 536; x <= 615; ++x) text += At(KX_BMap0, x, y) != Entry(14);
  EXPECT_GT(text, 20);
  // The button must be in both slots, byte for byte over 480 rows.
  EXPECT_EQ(0, std::memcmp(KX_BMap0->pixels, KX_BMap1->pixels, size_t(KX_BMap0->bytesPerRow) * 480));

  // Moved by the dialog's corner.
  MRect ok = {193, 194, 338, 219};
  F1_DrawString(&ok, 100, 50, -1, "");
  // The moved corner is 193 + 100, 194 + 50, that is 293, 244; the sample is again two pixels
  // inside it.
  EXPECT_EQ(Entry(14), At(KX_BMap0, 295, 246));
  EXPECT_EQ(193, ok.left);  // the caller's rectangle is not moved
}

TEST_F(NetMenu, RectanglesMoveAndLabelsAreCut) {
  MRect r = {1, 2, 3, 4};
  EXPECT_EQ(&r, F1_OffsetRect(&r, 10, -2));
  EXPECT_EQ(11, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(13, r.right);
  EXPECT_EQ(2, r.bottom);
  struct Case {
    const char *name, *label;
  } cases[] = {{"loopback", "loopback"},
               {"Nineteen characters", "Nineteen characters"},
               {"A protocol of 25 letters.", "A protocol of 25 le ..."}};
  // Nineteen characters are kept whole. The name of 25 keeps its first 19 and gains " ...", which
  // makes 23 characters.
  for (const Case &c : cases) {
    char out[32];
    F1_ProtocolLabel(c.name, out, sizeof out);
    EXPECT_STREQ(c.label, out);
  }
}

TEST_F(NetMenu, SessionListTakesFiveNamesCutAt99) {
  SessionCount = 0;
  SessionPosX = 142;
  SessionPosY = 124;
  std::string longName(150, 'S');
  EXPECT_EQ(1, EnumSession(0, longName.c_str()));
  EXPECT_EQ(99u, std::strlen(SessionName[0]));
  // EnumSession returns 1 for a name it takes and 0 for the sixth, which leaves the count at 5.
  for (u16 i = 1; i < 5; ++i) EXPECT_EQ(1, EnumSession(i, "Boss"));
  EXPECT_EQ(0, EnumSession(5, "Sixth"));
  EXPECT_EQ(5, SessionCount);
  // Row 0 is drawn chosen.
  EXPECT_EQ(Entry(11), At(KX_BMap0, 142 + 52, 124 + 63));
}

}  // namespace
