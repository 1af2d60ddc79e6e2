// Blocks and animation sets: loading and sharing through the resource lists,
// damaged files, phase drawing at the default or a given position, zoom,
// transparency and the measured bounding box.
#include <cstring>

#include "anims_testlib.h"

using kxtest::AnimsTest;
using kxtest::V;

namespace {

// Runs the engine's block and animation code on small files written by each test and compares
// pixels, boxes and counters with values worked out by hand. SetUp writes two sprite sheets; a
// test builds frames with F, saves them with WriteAnim, loads the set and draws or measures a
// phase. Results come back through globals: the box variables describe the latest KX_DisplayPhase
// call, and the list entries and counters show whether everything loaded was released again.
class AnimTest : public AnimsTest {
 protected:
  // SHEET: sprites 0..2 of colours 1..3, sprite 3 empty. OTHER: one sprite of colour 9.
  void SetUp() override {
    AnimsTest::SetUp();
    WriteSheet("SHEET", 4, 1, 1);
    WriteSheet("OTHER", 1, 9);
  }
  // block counts from 1 in the order of WriteAnim's names, sprite from 0. The angle is 0 here; a
  // test that needs another sets the field afterwards.
  static fmt_anm::Frame F(i16 x, i16 y, u16 block, u16 sprite, u8 transparent = 0,
                          u16 zx = 100, u16 zy = 100) {
    return fmt_anm::Frame{x, y, block, sprite, zx, zy, 0, transparent};
  }
  static void WriteAnim(const std::string &name, const std::vector<fmt_anm::Animation> &a,
                        const std::vector<std::string> &blocks = {"SHEET", "OTHER"}) {
    kxtest::WriteBytes(name + ".ANM", fmt_anm::Write(blocks, a));
  }
  // Corners are inclusive: a sprite 4 wide at x 12 ends at 15. Call it right after the drawing it
  // checks, as the next one overwrites the box.
  static void ExpectBox(i16 x1, i16 y1, i16 x2, i16 y2) {
    EXPECT_EQ(x1, KX_AnimX1_Var);
    EXPECT_EQ(y1, KX_AnimY1_Var);
    EXPECT_EQ(x2, KX_AnimX2_Var);
    EXPECT_EQ(y2, KX_AnimY2_Var);
  }
  static void ExpectNoBox() { ExpectBox(KX_NONE, KX_NONE, KX_NONE, KX_NONE); }
};

TEST_F(AnimTest, LoadBlockCopiesRectanglesAndSharesItsPicture) {
  KX_Block *b = KX_LoadBlock("SHEET", KX_BMAP_MASKED);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(1, KX_NbBlock_Var);
  EXPECT_EQ(4, V(b->count));
  // Sprites are 4 x 4 and lie side by side, so sprite 2 covers x 8 to 11 and y 0 to 3.
  EXPECT_EQ(8, V(b->rects[2].x1));
  EXPECT_EQ(11, V(b->rects[2].x2));
  EXPECT_EQ(3, V(b->rects[2].y2));
  // An empty sprite is recognised by KX_NONE in x1.
  EXPECT_EQ(KX_NONE, V(b->rects[3].x1));
  i16 pict = KX_ExistPictList("SHEET");
  ASSERT_EQ(i16(b->picture), pict);
  KX_Bmap *picture = static_cast<KX_Bmap *>(KX_ListResource(KX_PictList_Var, pict));
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(KX_BMAP_MASKED, V(picture->kind));
  KX_Block *again = KX_LoadBlock("SHEET", KX_BMAP_MASKED);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(2, V(KX_PictList_Var[pict]->count)) << "one picture for both";
  // Two loads need two frees; only after the second may the picture leave its list.
  KX_FreeBlock(again);
  KX_FreeBlock(b);
  EXPECT_EQ(-1, KX_ExistPictList("SHEET"));
  EXPECT_EQ(0, KX_NbBlock_Var);
}

TEST_F(AnimTest, BlockSizeFollowsTheZoom) {
  KX_Block *b = KX_LoadBlock("SHEET", KX_BMAP_MASKED);
  ASSERT_NE(nullptr, b);
  u16 w = 0, h = 0;
  KX_GetBlockSize(b, 0, 100, 100, &w, &h);
  EXPECT_EQ(4, w);
  EXPECT_EQ(4, h);
  KX_GetBlockSize(b, 0, 50, 200, &w, &h);
  EXPECT_EQ(2, w);
  EXPECT_EQ(8, h);
  KX_FreeBlock(b);
}

TEST_F(AnimTest, MissingOrDamagedBlocksGiveNullAndLeaveNothing) {
  EXPECT_EQ(nullptr, KX_LoadBlock("NONE", 1));
  // The block file itself is sound, so the load can only fail for want of the picture, and no
  // entry for that name may be left behind.
  kxtest::WriteBytes("NOPICT.BLK", fmt_blk::Write({{0, 0, 3, 3}}));
  EXPECT_EQ(nullptr, KX_LoadBlock("NOPICT", 1)) << "a block without its picture";
  EXPECT_EQ(-1, KX_ExistPictList("NOPICT"));
  std::vector<u8> cut = fmt_blk::Write({{0, 0, 3, 3}, {4, 0, 7, 3}});
  // One byte short, so the second rectangle is incomplete. The sheet's picture still exists, and
  // the failed load must not keep a reference on it.
  cut.resize(cut.size() - 1);
  kxtest::WriteBytes("SHEET.BLK", cut);
  EXPECT_EQ(nullptr, KX_LoadBlock("SHEET", 1)) << "a sprite table cut short";
  EXPECT_EQ(-1, KX_ExistPictList("SHEET"));
  EXPECT_EQ(0, KX_NbBlock_Var);
}

TEST_F(AnimTest, DisplayBlockDrawsOneSpriteOpaqueOrTransparent) {
  KX_Block *b = KX_LoadBlock("SHEET", KX_BMAP_MASKED);
  ASSERT_NE(nullptr, b);
  KX_Bmap *d = Make(16, 8, std::vector<u8>(128, Colour(7)));
  KX_DisplayBlock(b, 1, d, 2, 1, 0, 100, 100, 0, 0, 0);
  // The row starts at x 1, one left of the sprite. The dot at x 2 is the sprite's corner pixel of
  // value 0, which an opaque draw copies over the 7.
  EXPECT_EQ("7.2227", Row(d, 1, 1, 6));
  EXPECT_EQ("722227", Row(d, 1, 2, 6));
  KX_DisplayBlock(b, 2, d, 8, 1, 1, 100, 100, 0, 0, 0);
  EXPECT_EQ("773337", Row(d, 7, 1, 6)) << "the sprite's 0 leaves the destination";
  KX_DisplayBlock(b, 9, d, 0, 0, 0, 100, 100, 0, 0, 0);  // no such sprite: nothing
  EXPECT_EQ("777", Row(d, 0, 0, 3));
  KX_FreeBmap(d);
  KX_FreeBlock(b);
}

TEST_F(AnimTest, LoadAnimReadsEveryFieldAndAddsItsBlocks) {
  // The second frame differs from F's defaults in position, zoom and transparency, and the next
  // line adds an angle, so a field that is skipped or read from the wrong place shows up.
  fmt_anm::Animation a{10, 20, -3, 4, 1, 7, {{2, 3, {F(0, 0, 1, 0), F(5, -1, 2, 0, 1, 50, 80)}}}};
  a.phases[0].frames[1].angle = 90;
  // The second animation has KX_NONE as x and no phases, yet it must be kept and counted so that
  // later numbers do not shift.
  WriteAnim("WALK", {a, {KX_NONE, 0, 0, 0, 0, 0, {}}});
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  EXPECT_EQ(1, KX_NbAnim_Var);
  EXPECT_EQ(2, KX_NbBlock_Var);
  ASSERT_EQ(2, V(anim->blockCount));
  EXPECT_EQ(KX_ExistBlockList("SHEET"), i16(anim->blocks[0].slot));
  EXPECT_EQ(KX_ExistBlockList("OTHER"), i16(anim->blocks[1].slot));
  ASSERT_EQ(2, V(anim->count));
  const KX_Animation &an = anim->anims[0];
  EXPECT_EQ(10, V(an.x));
  EXPECT_EQ(20, V(an.y));
  EXPECT_EQ(-3, V(an.dx));
  EXPECT_EQ(4, V(an.dy));
  EXPECT_EQ(1, V(an.moves));
  EXPECT_EQ(7, V(an.depth));
  ASSERT_EQ(1, V(an.count));
  EXPECT_EQ(2, V(an.phases[0].x));
  EXPECT_EQ(3, V(an.phases[0].y));
  ASSERT_EQ(2, V(an.phases[0].count));
  const KX_AnimFrame &f = an.phases[0].frames[1];
  EXPECT_EQ(5, V(f.x));
  EXPECT_EQ(-1, V(f.y));
  EXPECT_EQ(2, V(f.block));
  EXPECT_EQ(0, V(f.sprite));
  EXPECT_EQ(50, V(f.zoomX));
  EXPECT_EQ(80, V(f.zoomY));
  EXPECT_EQ(90, V(f.angle));
  EXPECT_EQ(1, V(f.transparent));
  EXPECT_EQ(KX_NONE, V(anim->anims[1].x));
  KX_FreeAnim(anim);
  EXPECT_EQ(0, KX_NbAnim_Var);
  EXPECT_EQ(0, KX_NbBlock_Var) << "the set held the only reference on its blocks";
  EXPECT_EQ(-1, KX_ExistBlockList("SHEET"));
  EXPECT_EQ(-1, KX_ExistPictList("SHEET"));
}

TEST_F(AnimTest, SetsShareTheirBlocksThroughTheLists) {
  WriteAnim("ONE", {{0, 0, 0, 0, 0, 0, {{0, 0, {F(0, 0, 1, 0)}}}}}, {"SHEET"});
  WriteAnim("TWO", {{0, 0, 0, 0, 0, 0, {{0, 0, {F(0, 0, 1, 1)}}}}}, {"SHEET"});
  i16 one = KX_AddAnimList(-1, "ONE");
  i16 two = KX_AddAnimList(-1, "TWO");
  ASSERT_NE(nullptr, KX_ListResource(KX_AnimList_Var, one));
  ASSERT_NE(nullptr, KX_ListResource(KX_AnimList_Var, two));
  i16 block = KX_ExistBlockList("SHEET");
  ASSERT_GE(block, 0);
  // The entry counts two users while KX_NbBlock_Var stays at 1: the block is loaded once. Removing
  // the first set must therefore leave it for the second.
  EXPECT_EQ(2, V(KX_BlockList_Var[block]->count));
  EXPECT_EQ(1, KX_NbBlock_Var);
  KX_RemoveAnimList(one);
  EXPECT_EQ(1, V(KX_BlockList_Var[block]->count));
  KX_RemoveAnimList(two);
  EXPECT_EQ(-1, KX_ExistBlockList("SHEET"));
  EXPECT_EQ(0, KX_NbBlock_Var);
}

TEST_F(AnimTest, DamagedAnimationFilesGiveNullAndGiveTheirBlocksBack) {
  EXPECT_EQ(nullptr, KX_LoadAnim("NONE"));
  std::vector<u8> whole = fmt_anm::Write(
      {"SHEET"}, {{0, 0, 0, 0, 0, 0, {{0, 0, {F(0, 0, 1, 0), F(4, 0, 1, 1)}}}}});
  // Cut inside the names, the animation record, the phase and the last frame.
  for (size_t keep : {size_t(5), size_t(14), size_t(28), whole.size() - 1}) {
    std::vector<u8> cut(whole.begin(), whole.begin() + long(keep));
    kxtest::WriteBytes("CUT.ANM", cut);
    EXPECT_EQ(nullptr, KX_LoadAnim("CUT")) << keep << " bytes";
    // In the later cuts the block names are complete, so SHEET may already be loaded when the data
    // ends; the failed load has to give it back.
    EXPECT_EQ(-1, KX_ExistBlockList("SHEET")) << keep << " bytes";
    EXPECT_EQ(0, KX_NbAnim_Var);
    EXPECT_EQ(0, KX_NbBlock_Var);
  }
  // A count far beyond the file.
  std::vector<u8> huge = fmt_anm::Write({}, {});
  // Both bytes at 0xFF make a count of 65535 with no data behind it.
  huge[2] = 0xFF;
  huge[3] = 0xFF;
  kxtest::WriteBytes("HUGE.ANM", huge);
  EXPECT_EQ(nullptr, KX_LoadAnim("HUGE"));
}

TEST_F(AnimTest, PhaseAtItsDefaultPositionDrawsEveryFrameAndMeasuresThem) {
  // Block 1 is SHEET (colours 1..3), block 2 OTHER (colour 9).
  WriteAnim("WALK", {{10, 2, 0, 0, 0, 0,
                      {{2, 1, {F(0, 0, 1, 0), F(4, 0, 2, 0), F(8, 2, 1, 3), F(0, 3, 1, 2, 1)}}}}});
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  KX_Bmap *d = Make(32, 12, std::vector<u8>(32 * 12, Colour(7)));
  // The four KX_NONE select the stored positions: 10 + 2 and 2 + 1 give the origin. The right edge
  // is 12 + 4 + 3 = 19 and the bottom 3 + 3 + 3 = 9; the empty sprite at offset 8 would have
  // pushed the right edge to 23.
  KX_DisplayPhase(d, anim, 0, 0, KX_NONE, KX_NONE, KX_NONE, KX_NONE, 1, 100, 100);
  // Origin (12, 3); sprite 3 of SHEET is empty and neither drawn nor measured.
  ExpectBox(12, 3, 19, 9);
  EXPECT_EQ("7.111.9997", Row(d, 11, 3, 10));
  EXPECT_EQ("7111199997", Row(d, 11, 4, 10));
  EXPECT_EQ("71111999977", Row(d, 11, 5, 11)) << "nothing drawn right of the box";
  EXPECT_EQ("7133399", Row(d, 11, 6, 7)) << "transparent frame over sprite 0";
  EXPECT_EQ("7333377", Row(d, 11, 9, 7));
  EXPECT_EQ("7777", Row(d, 11, 10, 4));
  KX_FreeBmap(d);
  KX_FreeAnim(anim);
}

TEST_F(AnimTest, GivenPositionsAndOffsetsReplaceTheDefaults) {
  WriteAnim("WALK", {{10, 2, 0, 0, 0, 0, {{2, 1, {F(1, 1, 1, 0)}}}}});
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  struct Case {
    i16 x, y, px, py, x1, y1;
  } cases[] = {
      {KX_NONE, KX_NONE, KX_NONE, KX_NONE, 13, 4},
      {0, 0, KX_NONE, KX_NONE, 3, 2},
      {KX_NONE, KX_NONE, 0, 0, 11, 3},
      {-5, 7, -1, 2, -5, 10},
  };
  // Each corner is animation position plus phase offset plus the frame's own 1, 1. The first case
  // gives 10 + 2 + 1 = 13 and 2 + 1 + 1 = 4; the last gives -5 - 1 + 1 = -5 and 7 + 2 + 1 = 10.
  for (const Case &c : cases) {
    // With no destination and a draw flag of 0 the phase is only measured.
    KX_DisplayPhase(nullptr, anim, 0, 0, c.x, c.y, c.px, c.py, 0, 100, 100);
    ExpectBox(c.x1, c.y1, i16(c.x1 + 3), i16(c.y1 + 3));
  }
  KX_FreeAnim(anim);
}

TEST_F(AnimTest, HalfZoomHalvesOffsetsAndSizes) {
  WriteAnim("WALK", {{0, 0, 0, 0, 0, 0, {{10, -6, {F(8, 4, 1, 0), F(-3, 0, 1, 1, 0, 200, 100)}}}}});
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  KX_Bmap *d = Make(40, 20);
  // Origin (20 + 5, 10 - 3); frame 0 at (+4, +2) and 2 x 2; frame 1 at
  // (-1, 0) (-1.5 rounded toward zero) and 4 x 2.
  KX_DisplayPhase(d, anim, 0, 0, 20, 10, KX_NONE, KX_NONE, 1, 50, 50);
  // Frame 0 covers 29 to 30 by 9 to 10 and frame 1 covers 24 to 27 by 7 to 8; the box encloses
  // both. Frame 1 stays 4 wide because its own 200% cancels the 50%.
  ExpectBox(24, 7, 30, 10);
  EXPECT_EQ("2222.", Row(d, 24, 8, 5));
  EXPECT_EQ(".....11.", Row(d, 24, 10, 8));
  EXPECT_EQ("........", Row(d, 24, 11, 8));
  KX_DisplayPhase(nullptr, anim, 0, 0, 20, 10, KX_NONE, KX_NONE, 0, 100, 100);
  // At full zoom the origin is (30, 4): frame 1 starts at 30 - 3 = 27 and is 8 wide, and frame 0
  // starts at (38, 8) and ends at (41, 11).
  ExpectBox(27, 4, 41, 11);
  KX_FreeBmap(d);
  KX_FreeAnim(anim);
}

TEST_F(AnimTest, NothingMeasuredForEmptyOrMissingPhases) {
  // The first phase holds an empty sprite, a block number past the two listed and a sprite number
  // past the sheet's four. The second phase, and the second animation below, have a drawable frame
  // but KX_NONE as x.
  WriteAnim("WALK", {{0, 0, 0, 0, 0, 0, {{0, 0, {F(0, 0, 1, 3), F(0, 0, 3, 0), F(0, 0, 1, 40)}},
                                         {KX_NONE, 0, {F(0, 0, 1, 0)}}}},
                     {KX_NONE, 0, 0, 0, 0, 0, {{0, 0, {F(0, 0, 1, 0)}}}}});
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  KX_Bmap *d = Make(8, 8);
  struct Case {
    u16 a, p;
  } cases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}};
  for (const Case &c : cases) {
    // Overwrites the KX_NONE left by the case before, so a call that returned without resetting
    // the box would be noticed.
    KX_AnimX1_Var = 0;
    KX_DisplayPhase(d, anim, c.a, c.p, 0, 0, KX_NONE, KX_NONE, 1, 100, 100);
    ExpectNoBox();
  }
  EXPECT_EQ("........", Row(d, 0, 1, 8));
  KX_FreeBmap(d);
  KX_FreeAnim(anim);
}

TEST_F(AnimTest, TracesUnderTheirFlags) {
  WriteAnim("WALK", {});
  // The set lists SHEET and OTHER even without animations, so blocks are loaded while FL_BLK is
  // on; the set's own line must still be the one left in the message.
  KX_Flags_Var = FL_ANIM | FL_BLK;
  KX_Anim *anim = KX_LoadAnim("WALK");
  ASSERT_NE(nullptr, anim);
  // Only the first 28 characters are compared, up to the space after the arrows. The number is the
  // counter after the change: 1 once loaded, 0 once freed.
  EXPECT_EQ(0, strncmp(KX_Sys_Error_Message, "LOAD-KX_NbAnim_Var:   1 >>> ", 28));
  KX_FreeAnim(anim);
  EXPECT_EQ(0, strncmp(KX_Sys_Error_Message, "FREE-KX_NbAnim_Var:   0 >>> ", 28))
      << KX_Sys_Error_Message;
  // The flags are global, so they are cleared instead of being left on for whatever runs next.
  KX_Flags_Var = 0;
}

}  // namespace
