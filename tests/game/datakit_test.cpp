// The data kit's game data, read back with the game's own loaders from the
// build's data tree, and checked against the invariants the race relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "circprm.h"
#include "data_files.h"
#include "game_testlib.h"
#include "kx_bmap.h"
#include "kx_picture.h"
#include "language.h"

using namespace gametest;

namespace {

class KitData : public Arena {
 protected:
  void SetUp() override {
    const char *dir = getenv("KX_DATA_DIR");
    if (!dir || !fs::exists(fs::path(dir) / "DATA" / "ROAD128")) GTEST_SKIP() << "no data tree";
    old_ = fs::current_path();
    fs::current_path(dir);
    Arena::SetUp();
  }
  void TearDown() override {
    if (old_.empty()) return;
    F1_ReleaseCircData();
    F1_ReleaseCars();
    Arena::TearDown();
    fs::current_path(old_);
  }
  fs::path old_;
};

// Codes every renderer pass draws; the showcase circuit (ROAD128) holds all.
const int kSurfaces[] = {4,  5,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                         25, 26, 27, 28, 29, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 54, 60,
                         61, 65, 66, 67, 68, 72, 73, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86,
                         87, 88};
const int kObjects[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21,
                        22, 23, 24, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 45, 46,
                        47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                        67, 72, 73, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88};

TEST_F(KitData, CircuitsKeepTheirInvariants) {
  std::set<int> sceneries;
  int crests = 0;
  for (int road = 128; road <= 142; ++road) {
    SCOPED_TRACE(road);
    ConcParm = 2;
    MountCircDATA(road);
    ASSERT_NE(nullptr, TheEdit);
    const CircuitRoad &c = *TheEdit;
    int n = c.stepCount;
    EXPECT_GE(n, 150);
    EXPECT_LE(n, 400);
    sceneries.insert(c.scenery);
    int turn = 0, grad = 0, worst = 0;
    std::set<int> surfaces;
    for (int k = 1; k <= n; ++k) {
      const RoadStep &s = c.steps[k];
      EXPECT_LE(std::abs(s.curvature), 6) << k;
      turn += s.curvature;
      grad += s.slope;
      worst = std::max(worst, std::abs(grad));
      surfaces.insert(s.surface);
      if (k > n - 30 || k < 10) {
        EXPECT_EQ(0, s.slope) << "grid step " << k;
        EXPECT_EQ(0, s.curvature) << "grid step " << k;
      }
    }
    EXPECT_EQ(180, turn);  // one full loop, 2 degrees a unit
    EXPECT_EQ(0, grad);
    EXPECT_LE(worst, 8);
    if (worst == 8) ++crests;
    for (int cp : {4, 5, 11}) EXPECT_TRUE(surfaces.count(cp)) << "checkpoint " << cp;
    // The map's turtle walk over steps 0 .. n - 1 comes back to its start.
    double h = 0, x = 0, y = 0;
    for (int k = 0; k < n; ++k) {
      h += 2 * c.steps[k].curvature;
      if (h > 360) h -= 360;
      if (h < 0) h += 360;
      x += cos(h * 0.017445917748151983) * 10.0;
      y += sin(h * 0.017445917748151983) * 10.0;
    }
    EXPECT_LT(std::hypot(x, y), 10.0);
    // The window reads steps n + 1 .. n + 4 as the start again.
    for (int k = 3; k <= 4; ++k) EXPECT_EQ(c.steps[k].curvature, c.steps[n + k].curvature);
    ASSERT_NE(nullptr, TrajctTab);
    EXPECT_EQ(u32(kSavedPathRecords), TrajctRecords);
    for (int k = 3; k <= n; ++k)
      for (int l = 0; l < 4; ++l) {
        EXPECT_LE(std::abs(TrajctTab[k].line[2 * l]), 4000);
        EXPECT_GE(TrajctTab[k].line[2 * l + 1], 1920);
      }
    // The start area: nothing over the line, then one roofed stand of at
    // most 8 steps (objects 53 and 54); longer, its roofs fill the sky from
    // the grid at the full detail levels.
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(0, c.steps[k].object) << "line step " << k;
    int stands = 0, runs = 0;
    for (int k = 1; k <= n; ++k) {
      const bool stand = c.steps[k].object == 53 || c.steps[k].object == 54;
      if (stand && road != 128) EXPECT_LE(k, 14) << "stand beyond the start run at " << k;
      if (stand && (k == 1 || (c.steps[k - 1].object != 53 && c.steps[k - 1].object != 54))) ++runs;
      if (stand && k <= 14) ++stands;
    }
    EXPECT_EQ(1, road == 128 ? 1 : runs) << "roofed stands in more than one run";
    EXPECT_GE(stands, 2);
    EXPECT_LE(stands, 8);
    if (road == 128) {
      std::set<int> objs;
      for (int k = 1; k <= n; ++k) objs.insert(c.steps[k].object);
      for (int s : kSurfaces) EXPECT_TRUE(surfaces.count(s)) << "surface " << s;
      for (int o : kObjects) EXPECT_TRUE(objs.count(o)) << "object " << o;
    }
  }
  EXPECT_EQ((std::set<int>{1, 2, 3}), sceneries);
  EXPECT_GE(crests, 1);
}

TEST_F(KitData, TimesDrivesRecordAndLists) {
  for (int d = 0; d < 3; ++d) {
    ConcParm = i16(d);
    MountCircDATA(128 + d);
    for (int i = 0; i < kTimeRecords; ++i) {
      EXPECT_GT(AllTime[i].seconds, 20) << d << " " << i;
      EXPECT_GE(AllTime[i].laps, 2);
    }
  }
  for (int a = 128; a <= 130; ++a) {
    AutoPlay *rec = LoadDATA_Alloc_Ptr_AutoPlay("Auto", a);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(1, rec->frames[999].accelerator);
    KX_Release(rec);
  }
  CircParamBlock factory;
  F1_InitDefault(&factory);
  KX_SetDirectory("DATA");
  EXPECT_EQ(kCircParamSize, KX_FileSize("CPrm128"));
  CircParamBlock *prm = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
  ASSERT_NE(nullptr, prm);
  EXPECT_EQ(0, memcmp(prm, &factory, sizeof(factory)));
  KX_Release(prm);
  for (int m = 128; m <= 150; ++m) {
    LineList *l = MountGraphMessageDATA(m);
    ASSERT_NE(nullptr, l) << m;
    EXPECT_GT(l->count, 1) << m;
    KX_Release(l);
  }
  F1_LoadCars();
  for (int i = 0; i < kCarListsG; ++i) EXPECT_GT(TabLinG[i]->count, 1) << i;
  for (int i = 0; i < kCarListsB; ++i) EXPECT_GT(TabLinB[i]->count, 1) << i;
  for (int i = 0; i < kCarListsR; ++i) EXPECT_GT(TabLinR[i]->count, 1) << i;
}

TEST_F(KitData, TextsOfEveryLanguage) {
  KX_SetDirectory("DATA");
  ML_InitMessage();
  for (int l = 0; l < ML_LANGUAGES; ++l)
    for (int k = 0; k <= 57; ++k) EXPECT_STRNE("", ML_Message(i16(l), i16(k))) << l << " " << k;
  EXPECT_STREQ("Do you really want to quit?", ML_Message(0, 47));
  // The network screen's Host and Join labels fit their buttons (148 pixels
  // inside, 8-pixel cells of the game font).
  for (int l = 0; l < ML_LANGUAGES; ++l)
    for (int k : {30, 31}) EXPECT_LE(strlen(ML_Message(i16(l), i16(k))) * 8, 148u) << l << " " << k;
  ML_FreeMessage();
  for (int l = 0; l < 5; ++l) {
    char name[32];
    snprintf(name, sizeof(name), "CREDIT%d.TXT", l);
    EXPECT_GT(KX_FileSize(name), 20u) << name;
  }
}

TEST_F(KitData, PicturesPalettesAndFont) {
  struct Pic { const char *name; int w, h; } pics[] = {
      {"COCKDEF", 640, 235}, {"CHIFFRES", 157, 164}, {"BARRE_A", 640, 25},  {"TYRE", 128, 128},
      {"TEXTRRT", 400, 881}, {"MINITEXT", 256, 256}, {"DECR_A", 1536, 118}, {"DECR_B", 1536, 118},
      {"DECR_C", 1536, 118}, {"MCTXT", 64, 29 * 64}, {"MCTXTRN", 64, 29 * 64}, {"MCTXTSN", 64, 29 * 64},
      {"PAUSE", 1, 1},
  };
  KX_SetDirectory("IMM");
  for (auto &p : pics) {
    KX_Bmap *b = KX_LoadIMC(p.name, KX_BMAP_MEMORY);
    ASSERT_NE(nullptr, b) << p.name;
    EXPECT_GE(b->width, p.w) << p.name;
    EXPECT_GE(b->height, p.h) << p.name;
    KX_FreeBmap(b);
  }
  KX_SetDirectory("PAM");
  for (const char *pam : {"DECR_A.PAM", "DECR_B.PAM", "DECR_C.PAM", "COCK1.PAM", "COCKA.PAM"})
    EXPECT_EQ(768u, KX_FileSize(pam)) << pam;
  KX_SetDirectory("FONT");
  u32 size = 0;
  u8 *fnt = static_cast<u8 *>(KX_FileLoadSized("FONT.FNT", &size));
  ASSERT_NE(nullptr, fnt);
  ASSERT_EQ(14u, size);
  EXPECT_EQ(32, KX_ReadLMWord(fnt + 4));
  EXPECT_EQ(96, KX_ReadLMWord(fnt + 6));
  KX_Release(fnt);
  KX_SetDirectory("FONT");
  KX_Bmap *sheet = KX_LoadIMC("FONT", KX_BMAP_MEMORY);
  ASSERT_NE(nullptr, sheet);
  EXPECT_EQ(128, sheet->width);
  KX_FreeBmap(sheet);
}

// Roofs (the stands beside the start, canopies) are drawn in colours 21 and
// 22, entries 22 and 23 of the race palettes. Seen from below they cover the
// upper corners of the screen: they must read as a roof in shade, not as a
// piece of sky, and no texture shares their entries.
TEST_F(KitData, RoofsStandApartFromTheSky) {
  auto luma = [](const u8 *c) { return 0.30 * c[0] + 0.59 * c[1] + 0.11 * c[2]; };
  auto distance = [](const u8 *a, const u8 *b) {
    return std::sqrt(double((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                            (a[2] - b[2]) * (a[2] - b[2])));
  };
  const int kRoof[2] = {22, 23};
  for (const char *name : {"DECR_A.PAM", "DECR_B.PAM", "DECR_C.PAM", "COCK1.PAM", "COCKA.PAM"}) {
    SCOPED_TRACE(name);
    KX_SetDirectory("PAM");
    u32 size = 0;
    u8 *pam = static_cast<u8 *>(KX_FileLoadSized(name, &size));
    ASSERT_NE(nullptr, pam);
    ASSERT_EQ(768u, size);
    EXPECT_GT(distance(pam + 3 * kRoof[0], pam + 3 * kRoof[1]), 0.0) << "the roof's stripes";
    const u8 *horizon = pam + 3 * 95;
    for (int roof : kRoof) {
      EXPECT_LE(luma(pam + 3 * roof), luma(horizon) - 16) << "roof entry " << roof;
      for (int sky = 80; sky <= 95; ++sky)
        EXPECT_GE(distance(pam + 3 * roof, pam + 3 * sky), 22.0) << "roof entry " << roof << ", sky " << sky;
    }
    KX_Release(pam);
  }
  // The pictures of a race, in their own game colours.
  KX_SetDirectory("IMM");
  u8 depth = KX_BmapDepth_Var;
  KX_BmapDepth_Var = 0;
  for (const char *pic : {"MCTXT", "MCTXTRN", "MCTXTSN", "TEXTRRT", "MINITEXT", "DECR_A", "DECR_B", "DECR_C",
                          "COCKDEF", "CHIFFRES", "BARRE_A", "TYRE", "PAUSE"}) {
    KX_Bmap *b = KX_LoadIMC(pic, KX_BMAP_MEMORY);
    ASSERT_NE(nullptr, b) << pic;
    int shared = 0;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        const u8 c = b->pixels[y * b->bytesPerRow + x];
        if (c == kRoof[0] || c == kRoof[1]) ++shared;
      }
    EXPECT_EQ(0, shared) << pic << " uses the roofs' entries";
    KX_FreeBmap(b);
  }
  KX_BmapDepth_Var = depth;
}

// The credits show FOND with the OPTIONS palette: every colour of the
// picture is one of that palette's, and the lines' white, gold (shift 25)
// and cyan (shift 35) stand out from the window they scroll through.
TEST_F(KitData, CreditsPictureFitsItsPalette) {
  KX_SetDirectory("PAM");
  u32 size = 0;
  u8 *pam = static_cast<u8 *>(KX_FileLoadSized("OPTIONS.PAM", &size));
  ASSERT_NE(nullptr, pam);
  ASSERT_EQ(768u, size);
  auto bright = [&](int c) { return pam[3 * c] + pam[3 * c + 1] + pam[3 * c + 2]; };
  KX_SetDirectory("IMM");
  // The file's own game colours, not adapted to a display's reserved ones.
  u8 depth = KX_BmapDepth_Var;
  KX_BmapDepth_Var = 0;
  KX_Bmap *fond = KX_LoadIMC("FOND", KX_BMAP_MEMORY);
  KX_BmapDepth_Var = depth;
  ASSERT_NE(nullptr, fond);
  std::set<int> used;
  for (int y = 0; y < fond->height; ++y)
    for (int x = 0; x < fond->width; ++x) used.insert(fond->pixels[y * fond->bytesPerRow + x]);
  for (int c : used) {
    if (c != 0) EXPECT_GT(bright(c), 0) << "colour " << c << " is black in OPTIONS";
  }
  int window = fond->pixels[200 * fond->bytesPerRow + 300];
  for (int shift : {0, 25, 35}) {
    int text = (246 + shift) & 0xFF;
    EXPECT_GT(bright(text), bright(window) + 60) << "shift " << shift;
  }
  KX_FreeBmap(fond);
  KX_Release(pam);
}

}  // namespace
