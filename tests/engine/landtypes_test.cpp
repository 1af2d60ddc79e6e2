// Land items of the sprite modules: block sprites, animations, scenes with
// their part items, movies, and a movie frame drawn into the background.
#include <algorithm>

#include "fmt_anm.h"
#include "fmt_blk.h"
#include "fmt_movie.h"
#include "fmt_sce.h"
#include "kx_anim.h"
#include "kx_movie.h"
#include "kx_scene.h"
#include "kx_sys_palette.h"
#include "kxformats.h"
#include "land_testlib.h"

namespace kxtest {
namespace {

using fmt_movie::Chunk;

class LandTypes : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    KX_NbBlock_Var = KX_NbAnim_Var = KX_NbScene_Var = KX_NbMovie_Var = 0;
    WriteSheet();
  }
  void TearDown() override {
    LandTest::TearDown();
    EXPECT_EQ(0, KX_NbBlock_Var);
    EXPECT_EQ(0, KX_NbAnim_Var);
    EXPECT_EQ(0, KX_NbScene_Var);
    EXPECT_EQ(0, KX_NbMovie_Var);
  }
  // SHEET.IMM: four 4 x 4 sprites side by side; sprite i has game colour
  // 1 + i except its top-left pixel, 0. SHEET.BLK cuts them, sprite 4 empty.
  static void WriteSheet() {
    const int w = 16, h = 4;
    std::vector<u8> px(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y * w + x)] = (x % 4 || y) ? u8(1 + x / 4) : 0;
    WriteBytes("SHEET.IMM", kxfmt::MakeImm(u16(w), u16(h), px, false));
    std::vector<fmt_blk::Sprite> sprites;
    for (u16 i = 0; i < 4; ++i) sprites.push_back({u16(4 * i), 0, u16(4 * i + 3), 3});
    sprites.push_back({fmt_blk::kEmpty, 0, 0, 0});
    WriteBytes("SHEET.BLK", fmt_blk::Write(sprites));
  }
  static u8 C(int c) { return KX_Sys_AdaptColToSys(u16(c)); }
  // Land pixel after the redraw, as seen on the land screen.
  u8 Px(int x, int y) const { return Screen(x, y); }
  KX_LandItem *Item(i16 n) { return KX_GetPeopleItem(n); }
  static KX_Rect Area(KX_LandItem *it) {
    KX_Rect r;
    it->ops.getRect(it, &r.x1, &r.y1, &r.x2, &r.y2);
    return r;
  }
  // Empties the table by one redraw of it.
  void Flush() { KX_RedrawRect(); }

  TempDir dir_;  // the current directory while the test runs
};

// Packed fields are copied before gtest binds references to them.
template <class T>
T V(T v) {
  return v;
}

// --- block sprites ---

TEST_F(LandTypes, BlockSpriteAreaDrawingAndChanges) {
  const i16 slot = KX_AddBlockList(-1, "SHEET", KX_BMAP_MASKED);
  ASSERT_GE(slot, 0);
  const i16 n = KX_AddPeople(-1, KX_LAND_BLOCK, slot, 1, 0, 3, 5, 6, 0, 0, 0, 0);
  KX_LandItem *it = Item(n);
  EXPECT_EQ((KX_Rect{5, 6, 8, 9}), Area(it));
  EXPECT_EQ((KX_Rect{4, 0, 7, 3}), (KX_Rect{it->srcX1, it->srcY1, it->srcX2, it->srcY2}));
  EXPECT_EQ((std::vector<KX_Rect>{{5, 6, 8, 9}}), Rects());  // add marks with mode 2
  KX_FillBackLand(0, 0, 63, 47, 9, 1);
  Flush();
  EXPECT_EQ(C(2), Px(6, 6));
  EXPECT_EQ(Col(9), Px(5, 6));  // pixel 0 of a transparent sprite
  // A new sprite takes its rectangle; moving by a pixel marks one union.
  it->ops.change(it, KX_NONE, 3, 0, KX_NONE, 6, KX_NONE, 0, 0, 0, 0);
  EXPECT_EQ((std::vector<KX_Rect>{{5, 6, 9, 9}}), Rects());
  Flush();
  EXPECT_EQ(C(4), Px(7, 6));
  EXPECT_EQ(Col(9), Px(5, 7));
  // An empty sprite has no area and draws nothing.
  it->ops.change(it, KX_NONE, 4, 0, KX_NONE, KX_NONE, KX_NONE, 0, 0, 0, 0);
  EXPECT_EQ(KX_NONE, Area(it).x1);
  Flush();
  EXPECT_EQ(Col(9), Px(7, 6));
  KX_RemovePeople(n);
  KX_RemoveBlockList(slot);
}

TEST_F(LandTypes, BlockJudgeMarksFirstAndLastPlaceOnly) {
  const i16 slot = KX_AddBlockList(-1, "SHEET", KX_BMAP_MASKED);
  KX_LandItem *it = Item(KX_AddPeople(-1, KX_LAND_BLOCK, slot, 0, 0, 3, 0, 0, 0, 0, 0, 0));
  Flush();
  it->ops.judge(it, 0);
  for (i16 x = 1; x <= 10; ++x) it->ops.change(it, KX_NONE, KX_NONE, 0, KX_NONE, x, 30, 0, 0, 0, 0);
  EXPECT_TRUE(Rects().empty());
  it->ops.judge(it, 1);
  const std::vector<KX_Rect> r = Rects();
  ASSERT_EQ(2u, r.size());
  EXPECT_TRUE((r[0] == KX_Rect{10, 30, 13, 33} && r[1] == KX_Rect{0, 0, 3, 3}) ||
              (r[1] == KX_Rect{10, 30, 13, 33} && r[0] == KX_Rect{0, 0, 3, 3}));
  EXPECT_EQ(0, V(it->held));
  KX_RemovePeople(199);
  KX_RemoveBlockList(slot);
}

// --- animations ---

// ANIM.ANM on SHEET: animation 0 at (20, 10), depth 7, moving (3, -2) per
// loop; phase 0 sprite 0 at (0, 0) and sprite 2 at (20, 0); phase 1 sprite 1
// at (4, 0). Animation 1 is empty.
void WriteAnim() {
  using fmt_anm::Frame;
  fmt_anm::Animation a{20, 10, 3, -2, 1, 7, {}};
  a.phases.push_back({0, 0, {Frame{0, 0, 1, 0, 100, 100, 0, 1}, Frame{20, 0, 1, 2, 100, 100, 0, 1}}});
  a.phases.push_back({0, 0, {Frame{4, 0, 1, 1, 100, 100, 0, 1}}});
  fmt_anm::Animation empty{KX_NONE, 0, 0, 0, 0, 0, {}};
  WriteBytes("ANIM.ANM", fmt_anm::Write({"SHEET"}, {a, empty}));
}

TEST_F(LandTypes, AnimationDefaultsAreaChangesAndLoop) {
  WriteAnim();
  const i16 slot = KX_AddAnimList(-1, "ANIM");
  ASSERT_GE(slot, 0);
  KX_LandItem *other = KX_AddLandItem(5);
  const i16 n = KX_AddPeople(-1, KX_LAND_ANIM, slot, 0, 0, KX_NONE, KX_NONE, KX_NONE, 0, 0, 0, 0);
  KX_LandItem *it = Item(n);
  EXPECT_EQ(20, V(it->posX));
  EXPECT_EQ(10, V(it->posY));
  EXPECT_EQ(7, V(it->depth));
  EXPECT_EQ(other, KX_LandItem_Var);  // depth 7 stands behind depth 5
  EXPECT_EQ(2, V(it->phaseCount));
  EXPECT_EQ((std::vector<KX_Rect>{{20, 10, 43, 13}}), Rects());
  Flush();
  EXPECT_EQ(C(1), Px(21, 10));
  EXPECT_EQ(C(3), Px(41, 10));
  // A new phase and a position; 32766 brings back the animation's own.
  it->started = 1;
  it->ops.change(it, KX_NONE, KX_NONE, 1, KX_NONE, 2, 3, 0, 0, 0, 0);
  EXPECT_EQ(0, V(it->started));
  EXPECT_EQ((KX_Rect{6, 3, 9, 6}), Area(it));
  it->ops.change(it, KX_NONE, KX_NONE, KX_NONE, 30, 32766, 32766, 0, 0, 0, 0);
  EXPECT_EQ((KX_Rect{24, 10, 27, 13}), Area(it));
  EXPECT_EQ(30, V(it->depth));
  it->ops.change(it, KX_NONE, KX_NONE, KX_NONE, 32766, KX_NONE, KX_NONE, 0, 0, 0, 0);
  EXPECT_EQ(7, V(it->depth));
  // The loop moves it by (dx, dy) at its zoom.
  it->zoomX = it->zoomY = 50;
  it->ops.loop(it);
  EXPECT_EQ(21, V(it->posX));
  EXPECT_EQ(9, V(it->posY));
  // An empty animation has no area and no phases.
  it->ops.change(it, KX_NONE, 1, 0, KX_NONE, KX_NONE, KX_NONE, 0, 0, 0, 0);
  EXPECT_EQ(KX_NONE, Area(it).x1);
  EXPECT_EQ(0, V(it->phaseCount));
  KX_RemovePeople(n);
  KX_RemoveLandItem(other);
  KX_RemoveAnimList(slot);
}

TEST_F(LandTypes, AnimationPlaysItsPhasesAndEverySpriteIsClipped) {
  WriteAnim();
  const i16 slot = KX_AddAnimList(-1, "ANIM");
  KX_LandItem *it = Item(KX_AddPeople(-1, KX_LAND_ANIM, slot, 0, 0, 1, 0, 0, 0, 0, 0, 0));
  it->visible = 0;
  KX_FillBackLand(0, 0, 63, 47, 9, 1);
  Flush();
  // A rectangle over the first sprite only: the second, far off, stays out.
  it->visible = 1;
  KX_AddRect(0, 0, 5, 5, 2);
  Flush();
  EXPECT_EQ(C(1), Px(1, 1));
  EXPECT_EQ(C(1), At(KX_LandWork_Var, 1, 1));
  EXPECT_EQ(Col(9), At(KX_LandWork_Var, 21, 1));
  // Loop mode steps on each play and marks old and new place.
  it->ops.changeActionMode(it, 1, KX_NONE, KX_NONE, KX_NONE, nullptr);
  EXPECT_EQ(2, V(it->phaseCount));
  Flush();
  EXPECT_EQ(C(3), Px(21, 1));
  KX_PlayLandItem(it);  // the first play only starts it
  EXPECT_EQ(0, V(it->phase));
  KX_PlayLandItem(it);
  EXPECT_EQ(1, V(it->phase));
  EXPECT_EQ((std::vector<KX_Rect>{{0, 0, 23, 3}}), Rects());
  Flush();
  EXPECT_EQ(C(2), Px(5, 1));
  EXPECT_EQ(Col(9), Px(21, 1));
  KX_RemovePeople(199);
  KX_RemoveAnimList(slot);
}

// --- scenes ---

// DECOR.SCE on SHEET: group 0 at (2, 3) with five parts; part 3 hidden;
// group 1 empty (x 32767).
void WriteScene() {
  using fmt_sce::Part;
  fmt_sce::Group g{2, 3, {Part{0, 0, 1, 0, 4, 1}, Part{10, 0, 1, 1, 2, 1}, Part{20, 0, 1, 2, 6, 0},
                          Part{30, 0, 1, 3, 3, 0x81}, Part{0, 10, 1, 1, 9, 0}}};
  fmt_sce::Group empty{KX_NONE, 0, {}};
  WriteBytes("DECOR.SCE", fmt_sce::Write({"SHEET"}, {g, empty}));
}

TEST_F(LandTypes, ScenePlacesOneItemPerPartAndRemovesThemAll) {
  WriteScene();
  const i16 slot = KX_AddSceneList(-1, "DECOR");
  ASSERT_GE(slot, 0);
  const i16 n = KX_AddPeople(-1, KX_LAND_SCENE, slot, 0, 0, 50, KX_NONE, KX_NONE, 0, 0, 0, 0);
  KX_LandItem *scene = Item(n);
  EXPECT_EQ(1, KX_NbPeople_Var);
  EXPECT_EQ(6, KX_NbItem_Var);
  EXPECT_EQ(-5, V(scene->phaseCount));
  EXPECT_EQ(0, V(scene->visible));
  EXPECT_EQ(nullptr, KX_GetPeopleSubItem(n, 5));
  EXPECT_EQ(nullptr, KX_GetPeopleSubItem(n, -1));
  // Part items stand in the list by their depths.
  std::vector<u8> depths;
  for (KX_LandItem *i = KX_LandItem_Var; i; i = i->next) depths.push_back(i->depth);
  EXPECT_EQ((std::vector<u8>{2, 3, 4, 6, 9, 50}), depths);
  KX_LandItem *p1 = KX_GetPeopleSubItem(n, 1);
  ASSERT_NE(nullptr, p1);
  EXPECT_EQ(1, V(p1->phase));
  EXPECT_EQ((KX_Rect{12, 3, 15, 6}), Area(p1));
  EXPECT_EQ(KX_NONE, Area(KX_GetPeopleSubItem(n, 3)).x1);  // hidden
  EXPECT_EQ(KX_NONE, Area(scene).x1);
  KX_FillBackLand(0, 0, 63, 47, 9, 1);
  Flush();
  EXPECT_EQ(Col(9), Px(2, 3));  // transparent part: its pixel 0 is not drawn
  EXPECT_EQ(C(1), Px(3, 3));
  EXPECT_EQ(0, Px(22, 3));       // opaque part
  EXPECT_EQ(C(3), Px(23, 4));
  EXPECT_EQ(Col(9), Px(33, 4));  // hidden
  // One part moves and goes to a new depth.
  scene->ops.change(scene, 0, 0, 1, 20, 40, 30, 0, 0, 0, 0);
  EXPECT_EQ((KX_Rect{50, 30, 53, 33}), Area(p1));
  EXPECT_EQ(20, V(p1->depth));
  Flush();
  EXPECT_EQ(C(2), Px(51, 31));
  EXPECT_EQ(Col(9), Px(13, 4));
  // Collision names the part (index + 1).
  const i16 s = Solid("s", 2, 2, 7);
  KX_LandItem *probe = Item(Actor(s, 1, 23, 4));
  EXPECT_EQ(3, KX_IsLandItemColliding(scene, probe));
  EXPECT_EQ(3, KX_IsLandItemColliding(probe, scene));
  KX_RemovePeople(198);
  // Hiding every part marks each of them.
  KX_NbRect_Var = 0;
  scene->ops.changeDisplay(scene, KX_NONE, 0, KX_NONE, KX_NONE);
  EXPECT_EQ(0, V(KX_GetPeopleSubItem(n, 4)->visible));
  EXPECT_EQ(4u, Rects().size());
  KX_NbRect_Var = 0;
  KX_RemovePeople(n);
  EXPECT_EQ(4u, Rects().size());
  EXPECT_EQ(0, KX_NbItem_Var);
  EXPECT_EQ(0, KX_NbPeople_Var);
  // An empty group places no parts.
  const i16 e = KX_AddPeople(-1, KX_LAND_SCENE, slot, 1, 0, 50, KX_NONE, KX_NONE, 0, 0, 0, 0);
  EXPECT_EQ(1, KX_NbItem_Var);
  EXPECT_EQ(nullptr, KX_GetPeopleSubItem(e, 0));
  EXPECT_EQ(KX_NONE, Area(Item(e)).x1);
  KX_RemovePeople(e);
  KX_RemoveSceneList(slot);
}

TEST_F(LandTypes, SceneJudgeHoldsEveryPartUntilTheFlush) {
  WriteScene();
  const i16 slot = KX_AddSceneList(-1, "DECOR");
  const i16 n = KX_AddPeople(-1, KX_LAND_SCENE, slot, 0, 0, 50, 0, 0, 0, 0, 0, 0);
  KX_LandItem *scene = Item(n);
  Flush();
  scene->ops.judge(scene, 0);
  for (i16 x = 1; x <= 5; ++x) scene->ops.change(scene, 0, 0, 0, KX_NONE, x, 40, 0, 0, 0, 0);
  scene->ops.changeDisplay(scene, KX_NONE, 1, KX_NONE, KX_NONE);
  EXPECT_TRUE(Rects().empty());
  scene->ops.judge(scene, 1);
  EXPECT_EQ(0, V(scene->held));
  // Part 0 went from (0, 0) to (5, 40); the parts that did not move mark
  // their one place; the hidden part has none.
  std::vector<KX_Rect> r = Rects();
  EXPECT_EQ(5u, r.size());
  EXPECT_NE(r.end(), std::find(r.begin(), r.end(), KX_Rect{0, 0, 3, 3}));
  EXPECT_NE(r.end(), std::find(r.begin(), r.end(), KX_Rect{5, 40, 8, 43}));
  KX_RemovePeople(n);
  KX_RemoveSceneList(slot);
}

// --- movies ---

// CLIP: 8 x 2 frames; frame 0 raw zeros, frame k > 0 a delta that writes
// game colour k at pixel k (earlier pixels kept). With rects, frame k
// changed (k, 0)-(k, 0).
void WriteClip(bool rects) {
  std::vector<u8> lmo, lmr;
  std::vector<u32> offsets;
  offsets.push_back(fmt_movie::AppendFrame(lmo, {Chunk{fmt_movie::kRaw, std::vector<u8>(16, 0)}}));
  fmt_movie::AppendRects(lmr, {{0, 0, 7, 1}});
  for (u8 k = 1; k < 8; ++k) {
    std::vector<u8> d{u8(fmt_movie::kOpSkip | k), 0x01, k, u8(fmt_movie::kOpSkip | (15 - k))};
    offsets.push_back(fmt_movie::AppendFrame(lmo, {Chunk{fmt_movie::kDelta, d}}));
    fmt_movie::AppendRects(lmr, {{k, 0, k, 0}});
  }
  WriteBytes("CLIP.LMH", fmt_movie::WriteHeader(8, 2, offsets));
  WriteBytes("CLIP.LMO", lmo);
  if (rects) WriteBytes("CLIP.LMR", lmr);
}

std::string FrameRow(const KX_Movie *m) {
  std::string s;
  for (int x = 0; x < 8; ++x) {
    const u8 v = m->bitmap->pixels[x];
    s += v == 0 ? '.' : char('0' + (v == KX_Sys_AdaptColToSys(u16(x)) ? x : 9));
  }
  return s;
}

TEST_F(LandTypes, MovieDecodesUpToItsFrameAndBuildsEachStep) {
  WriteClip(false);
  const i16 slot = KX_AddMovieList(-1, "CLIP", KX_MOVIE_INMEMORY);
  ASSERT_GE(slot, 0);
  KX_Movie *m = static_cast<KX_Movie *>(KX_ListResource(KX_MovieList_Var, slot));
  const i16 n = KX_AddPeople(-1, KX_LAND_MOVIE, slot, 0, 3, 2, 4, 5, KX_NONE, 0, 0, 0);
  KX_LandItem *it = Item(n);
  EXPECT_EQ(".123....", FrameRow(m));
  EXPECT_EQ(3, V(it->phase));
  EXPECT_EQ(8, V(it->phaseCount));
  EXPECT_EQ((KX_Rect{4, 5, 11, 6}), Area(it));
  it->ops.change(it, KX_NONE, 0, 7, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE,
                 KX_NONE);
  EXPECT_EQ(".1234567", FrameRow(m));
  // Back to frame 2: decoded again from frame 0.
  it->ops.change(it, KX_NONE, 0, 2, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE,
                 KX_NONE);
  EXPECT_EQ(".12.....", FrameRow(m));
  Flush();
  EXPECT_EQ(C(2), Px(6, 5));
  // A source rectangle beyond the picture is clamped to it.
  it->ops.change(it, KX_NONE, 0, KX_NONE, KX_NONE, KX_NONE, KX_NONE, -3, -1, 50, 50);
  EXPECT_EQ((KX_Rect{0, 0, 7, 1}), (KX_Rect{it->srcX1, it->srcY1, it->srcX2, it->srcY2}));
  // Playing in loop mode builds each new frame.
  it->ops.changeActionMode(it, 1, KX_NONE, KX_NONE, KX_NONE, nullptr);
  KX_PlayLandItem(it);
  KX_PlayLandItem(it);
  EXPECT_EQ(3, V(it->phase));
  EXPECT_EQ(".123....", FrameRow(m));
  KX_RemovePeople(n);
  KX_RemoveMovieList(slot);
}

TEST_F(LandTypes, MovieFrameDrawnIntoTheBackground) {
  for (bool rects : {false, true}) {
    SCOPED_TRACE(rects ? "with rectangles" : "whole picture");
    WriteClip(rects);
    const i16 slot = KX_AddMovieList(-1, "CLIP", KX_MOVIE_INMEMORY);
    const i16 n = KX_AddPeople(-1, KX_LAND_MOVIE, slot, 0, 5, 2, 10, 20, KX_NONE, 0, 0, 0);
    KX_LandItem *it = Item(n);
    it->visible = 0;
    KX_FillBackLand(0, 0, 63, 47, 9, 1);
    Flush();
    KX_DrawBackLandItem(it);
    if (rects)
      EXPECT_EQ((std::vector<KX_Rect>{{15, 20, 15, 20}}), Rects());
    else
      EXPECT_EQ((std::vector<KX_Rect>{{10, 20, 17, 21}}), Rects());
    Flush();
    EXPECT_EQ(C(5), Px(15, 20));
    EXPECT_EQ(rects ? Col(9) : u8(0), Px(10, 20));
    KX_RemovePeople(n);
    KX_RemoveMovieList(slot);
  }
}

TEST_F(LandTypes, MovieOnAnEmptySlotIsFatal) {
  EXPECT_FATAL(KX_AddPeople(3, KX_LAND_MOVIE, 5, 0, 0, 1, 0, 0, KX_NONE, 0, 0, 0), "109");
#ifdef _WIN32
  // With error reports off the item stands without an area.
  EXPECT_EQ(KX_NONE, Area(Item(3)).x1);
  KX_RemovePeople(3);
#endif
}

}  // namespace
}  // namespace kxtest
