// Scenes: loading with shared blocks, damaged files, drawing a group depth
// by depth, hidden parts and showing them again, empty groups and parts.
#include "anims_testlib.h"
#include "fmt_sce.h"
#include "kx_scene.h"

using kxtest::AnimsTest;
using kxtest::V;

namespace {

// Checks scenes, files that name their blocks and hold groups of parts, each part with a position,
// a block number, a sprite, a depth and flags. A test writes DECOR.SCE over the two sheets made in
// SetUp, loads it, and then reads its fields or draws it on a 24 by 8 bitmap filled with colour 7,
// where untouched pixels show as 7. A loaded scene holds references in the block list until
// KX_FreeScene, so the block counts show whether a load or a free was complete.
class SceneTest : public AnimsTest {
 protected:
  // SHEET: sprites 0..2 of colours 1..3, sprite 3 empty. OTHER: one sprite of colour 9.
  void SetUp() override {
    AnimsTest::SetUp();
    WriteSheet("SHEET", 4, 1, 1);
    WriteSheet("OTHER", 1, 9);
    dst_ = Make(24, 8, std::vector<u8>(24 * 8, Colour(7)));
  }
  void TearDown() override {
    KX_FreeBmap(dst_);
    AnimsTest::TearDown();
  }
  static void WriteScene(const std::string &name, const std::vector<fmt_sce::Group> &groups) {
    // The order of the names sets the numbers that parts use, counted from 1: block 1 is SHEET and
    // block 2 is OTHER.
    kxtest::WriteBytes(name + ".SCE", fmt_sce::Write({"SHEET", "OTHER"}, groups));
  }
  KX_Bmap *dst_ = nullptr;
};

TEST_F(SceneTest, LoadReadsGroupsAndPartsAndHoldsItsBlocks) {
  WriteScene("DECOR", {{3, 4, {{1, 2, 2, 0, 5, 0x81}, {KX_NONE, 0, 1, 0, 0, 0}}},
                       {KX_NONE, 0, {}}});
  KX_Scene *s = KX_LoadScene("DECOR");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(1, KX_NbScene_Var);
  EXPECT_EQ(2, KX_NbBlock_Var);
  ASSERT_EQ(2, V(s->blockCount));
  EXPECT_EQ(KX_ExistBlockList("OTHER"), i16(s->blocks[1].slot));
  ASSERT_EQ(2, V(s->count));
  const KX_SceneGroup &g = s->groups[0];
  EXPECT_EQ(3, V(g.x));
  EXPECT_EQ(4, V(g.y));
  ASSERT_EQ(2, V(g.count));
  EXPECT_EQ(1, V(g.parts[0].x));
  EXPECT_EQ(2, V(g.parts[0].y));
  EXPECT_EQ(2, V(g.parts[0].block));
  EXPECT_EQ(5, V(g.parts[0].depth));
  EXPECT_EQ(0x81, V(g.parts[0].flags));
  EXPECT_EQ(KX_NONE, V(s->groups[1].x));
  i16 slot = KX_AddSceneList(-1, "DECOR");
  ASSERT_NE(nullptr, KX_ListResource(KX_SceneList_Var, slot));
  // The list loaded a second copy of the scene, and both copies share SHEET through its count. The
  // block leaves the list only after both are gone.
  EXPECT_EQ(2, V(KX_BlockList_Var[KX_ExistBlockList("SHEET")]->count));
  KX_RemoveSceneList(slot);
  KX_FreeScene(s);
  EXPECT_EQ(-1, KX_ExistBlockList("SHEET"));
  EXPECT_EQ(0, KX_NbBlock_Var);
}

TEST_F(SceneTest, DamagedScenesGiveNullAndGiveTheirBlocksBack) {
  EXPECT_EQ(nullptr, KX_LoadScene("NONE"));
  std::vector<u8> whole =
      fmt_sce::Write({"SHEET"}, {{0, 0, {{0, 0, 1, 0, 0, 0}, {4, 0, 1, 1, 0, 0}}}});
  // The cuts run from a single byte to one byte short of the whole. Wherever the load stops, SHEET
  // must not stay in the block list.
  for (size_t keep : {size_t(1), size_t(12), size_t(16), whole.size() - 1}) {
    kxtest::WriteBytes("CUT.SCE", std::vector<u8>(whole.begin(), whole.begin() + long(keep)));
    EXPECT_EQ(nullptr, KX_LoadScene("CUT")) << keep << " bytes";
    EXPECT_EQ(-1, KX_ExistBlockList("SHEET"));
    EXPECT_EQ(0, KX_NbScene_Var);
  }
}

TEST_F(SceneTest, PartsAreDrawnFromTheLowestDepthAndInFileOrderWithinADepth) {
  // Overlapping sprites in file order: depth 3 at x 8, depth 1 at x 2,
  // depth 2 at x 5 (each lower one's right column covered by the next
  // higher); then two of depth 4 on one spot.
  WriteScene("DECOR", {{2, 1,
                        {{6, 0, 1, 2, 3, 0}, {0, 0, 1, 0, 1, 0}, {3, 0, 1, 1, 2, 0},
                         {12, 0, 2, 0, 4, 0}, {12, 0, 1, 0, 4, 0}}}});
  KX_Scene *s = KX_LoadScene("DECOR");
  ASSERT_NE(nullptr, s);
  // KX_NONE for x and y draws the group at its own position, here 2, 1, so the part at x 6 lands
  // at 8.
  KX_DrawScene(dst_, s, 0, KX_NONE, KX_NONE);
  // Flags 0 draw the sprite's colour 0 corner too, seen as a dot. At x 5 depth 2 covers depth 1,
  // and at x 14 the later part of depth 4 hides the 9s of the earlier one.
  EXPECT_EQ("7.11.22.33377.11", Row(dst_, 1, 1, 16));
  EXPECT_EQ("7111222333377111", Row(dst_, 1, 2, 16));
  KX_FreeScene(s);
}

TEST_F(SceneTest, HiddenPartsAreNeitherDrawnNorCountedAndShowKeepsTransparency) {
  WriteScene("DECOR", {{0, 0, {{0, 0, 1, 0, 0, 0}, {2, 0, 2, 0, 9, 0x85}, {1, 0, 1, 1, 200, 0x80}}}});
  KX_Scene *s = KX_LoadScene("DECOR");
  ASSERT_NE(nullptr, s);
  KX_DrawScene(dst_, s, 0, 4, 2);
  EXPECT_EQ("7.1117", Row(dst_, 3, 2, 6));
  // Showing clears only bit 0x80, so 0x85 becomes 0x05 and the other flags survive; hiding sets
  // that bit again.
  KX_SelectSceneDis(s, 0, 1, 1);
  EXPECT_EQ(0x05, V(s->groups[0].parts[1].flags));
  KX_DrawScene(dst_, s, 0, 4, 2);
  // The shown part starts at x 6, where its corner lets the 1 below through; its 9s follow from x
  // 7.
  EXPECT_EQ("7.11999", Row(dst_, 3, 2, 7)) << "drawn transparent: its 0 keeps sprite 0";
  KX_SelectSceneDis(s, 0, 0, 0);
  EXPECT_EQ(0x80, V(s->groups[0].parts[0].flags));
  KX_SelectSceneDis(s, 0, 7, 0);  // no such part: nothing
  KX_SelectSceneDis(s, 3, 0, 0);
  KX_FreeScene(s);
}

TEST_F(SceneTest, EmptyGroupsPartsAndSpritesDrawNothing) {
  WriteScene("DECOR", {{KX_NONE, 0, {{0, 0, 1, 0, 0, 0}}},
                       {0, 0, {{KX_NONE, 0, 1, 0, 0, 0}, {0, 0, 1, 3, 0, 0}, {0, 0, 3, 0, 0, 0},
                               {0, 0, 1, 50, 0, 0}}}});
  KX_Scene *s = KX_LoadScene("DECOR");
  ASSERT_NE(nullptr, s);
  // Group 0 has no position, and group 2 does not exist. Group 1 holds an empty part, an empty
  // sprite, a block number past the two named and a sprite number past the sheet.
  for (i16 g : {0, 1, 2}) KX_DrawScene(dst_, s, u16(g), 0, 0);
  KX_DrawScene(dst_, s, 0, KX_NONE, KX_NONE);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(std::string(24, '7'), Row(dst_, 0, y, 24));
  KX_FreeScene(s);
}

}  // namespace
