// Land items, people, picture and bitmap items, dirty rectangles, redraw,
// playing of items and the land cursor.
#include "land_testlib.h"

namespace kxtest {
namespace {

// Walks the next links from the head, so it says nothing about the previous links; the tests check
// those separately.
std::vector<u8> Depths() {
  std::vector<u8> d;
  for (KX_LandItem *i = KX_LandItem_Var; i; i = i->next) d.push_back(i->depth);
  return d;
}

// Packed fields are copied before gtest binds references to them.
KX_LandItem *Link(KX_LandItem *p) { return p; }

using LandItems = LandTest;

// The second item of depth 5 is filed after the first, so equals stand in order of adding and the
// list runs from lowest depth to highest. The head is the item furthest back.
TEST_F(LandItems, ListKeepsDepthOrderNewestInFrontAmongEquals) {
  KX_LandItem *a = KX_AddLandItem(5), *b = KX_AddLandItem(2), *c = KX_AddLandItem(5),
              *d = KX_AddLandItem(9);
  EXPECT_EQ((std::vector<u8>{2, 5, 5, 9}), Depths());
  EXPECT_EQ(b, KX_LandItem_Var);
  EXPECT_EQ(a, Link(b->next));
  EXPECT_EQ(c, Link(a->next));
  EXPECT_EQ(a, Link(c->previous));
  EXPECT_EQ(4, KX_NbItem_Var);
  // The first item moved above the others goes to the end; the second becomes first.
  KX_ChangeLandItem(b, 20);
  // Depth 20 is past 9, so b leaves the head and goes behind d. The new head must lose its
  // previous link, which pointed at b.
  EXPECT_EQ(a, KX_LandItem_Var);
  EXPECT_EQ(nullptr, Link(a->previous));
  EXPECT_EQ((std::vector<u8>{5, 5, 9, 20}), Depths());
  for (KX_LandItem *i : {a, b, c, d}) KX_RemoveLandItem(i);
  EXPECT_EQ(0, KX_NbItem_Var);
  EXPECT_EQ(nullptr, KX_LandItem_Var);
  // Changing the only item's depth keeps it first.
  KX_LandItem *only = KX_AddLandItem(3);
  KX_ChangeLandItem(only, 100);
  EXPECT_EQ(only, KX_LandItem_Var);
  EXPECT_EQ(100, only->depth);
  KX_RemoveLandItem(only);
}

// A number of -1 asks for an automatic one, handed out downwards from 199. An explicit number such
// as 7 is taken as given and does not disturb the count.
TEST_F(LandItems, PeopleNumberingDefaultsAndRemoval) {
  i16 s = Solid("s", 4, 4, 7);
  EXPECT_EQ(199, Actor(s, 1, 0, 0));
  EXPECT_EQ(198, Actor(s, 1, 0, 0));
  EXPECT_EQ(7, Actor(s, 1, 0, 0, 7));
  EXPECT_EQ(3, KX_NbPeople_Var);
  KX_LandItem *it = KX_GetPeopleItem(7);
  ASSERT_NE(nullptr, it);
  EXPECT_EQ(1, it->visible);
  EXPECT_EQ(1, it->transparent);
  EXPECT_EQ(1, it->speed);
  EXPECT_EQ(1, it->collidable);
  EXPECT_EQ(100, it->zoomX);
  EXPECT_EQ(u16(KX_NONE), it->zone);
  EXPECT_EQ(KX_LAND_BMAP, it->type);
  EXPECT_EQ(3, it->srcX2);  // 32767 took the whole bitmap
  EXPECT_EQ(nullptr, KX_GetPeopleSubItem(7, 0));
  KX_SelectLandDisplay(0);
  // With the display default at 0, an actor added afterwards starts invisible; those added before
  // keep their state.
  EXPECT_EQ(0, KX_GetPeopleItem(Actor(s, 1, 0, 0, 8))->visible);
  for (i16 n : {199, 198, 7, 8}) KX_RemovePeople(n);
  EXPECT_EQ(0, KX_NbPeople_Var);
  EXPECT_EQ(0, KX_NbItem_Var);
}

// Where death tests run, each fatal call ends a child process, so this process still has its
// single actor when the second half starts.
TEST_F(LandItems, PeopleErrorsAreFatal) {
  i16 s = Solid("s", 4, 4, 7);
  Actor(s, 1, 0, 0, 5);
  EXPECT_FATAL(Actor(s, 1, 0, 0, 5), "118");
  EXPECT_FATAL(KX_AddPeople(6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "119");
  EXPECT_FATAL(KX_RemovePeople(6), "120");
  EXPECT_FATAL(KX_GetPeopleItem(6), "122");
  EXPECT_FATAL(KX_GetPeopleItem(-4), "122");
  // With error reports off the calls fail and change nothing.
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EQ(-1, Actor(s, 1, 0, 0, 5));
  EXPECT_EQ(-1, KX_AddPeople(6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // no such type
  EXPECT_EQ(nullptr, KX_GetPeopleItem(6));
  KX_RemovePeople(6);
  // Actor 5 is the sole survivor: a refused add must leave neither a half-made person nor a stray
  // item in the list.
  EXPECT_EQ(1, KX_NbPeople_Var);
  EXPECT_EQ(1, KX_NbItem_Var);
  KX_RemovePeople(5);
}

// The last argument of KX_InitLand limits the people to two, so the numbers run 1, 0 and the third
// request finds none. The fixture's land is shut first because opening over a running land has no
// effect.
TEST_F(LandItems, AutomaticNumberingNeedsFreeNumbersBelow200) {
  KX_ShutLand();
  KX_InitLand(0, 0, 9, 9, 8, 2);
  i16 s = Solid("s", 1, 1, 7);
  EXPECT_EQ(1, Actor(s, 0, 0, 0));
  EXPECT_EQ(0, Actor(s, 0, 0, 0));
  EXPECT_FATAL(Actor(s, 0, 0, 0), "123");
  KX_NbRect_Var = 0;
}

using LandRects = LandTest;

// Rectangles include their last pixel: 8 x 6 at (10, 10) is 10..17 by 10..15. Moving to x 14 gives
// 14..21, which overlaps, hence one union 10..21. The jump to (50, 40) does not overlap, so the
// new place is listed first and the old one second.
TEST_F(LandRects, MovingMarksOneUnionWhenOverlappingElseTwo) {
  i16 s = Solid("s", 8, 6, 7);
  i16 p = Actor(s, 1, 10, 10);
  EXPECT_EQ((std::vector<KX_Rect>{{10, 10, 17, 15}}), Rects());
  KX_RedrawRect();
  KX_LandItem *it = KX_GetPeopleItem(p);
  // After the item come three selecting numbers, then depth, x, y and the source rectangle.
  // KX_NONE leaves a value as it is.
  it->ops.change(it, KX_NONE, 0, 0, KX_NONE, 14, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE);
  EXPECT_EQ((std::vector<KX_Rect>{{10, 10, 21, 15}}), Rects());
  KX_RedrawRect();
  it->ops.change(it, KX_NONE, 0, 0, KX_NONE, 50, 40, KX_NONE, KX_NONE, KX_NONE, KX_NONE);
  EXPECT_EQ((std::vector<KX_Rect>{{50, 40, 57, 45}, {14, 10, 21, 15}}), Rects());
  KX_RedrawRect();
  // Held by the judge, ten moves mark nothing; the flush marks first and last place.
  it->ops.judge(it, 0);
  for (i16 i = 0; i < 10; ++i)
    it->ops.change(it, KX_NONE, 0, 0, KX_NONE, i16(i * 3), 0, KX_NONE, KX_NONE, KX_NONE, KX_NONE);
  EXPECT_EQ(0, KX_NbRect_Var);
  it->ops.judge(it, 1);
  // The last step has i = 9, so x is 27 and the right edge 34. The old place is the one held when
  // the judge took over, not the step before.
  EXPECT_EQ((std::vector<KX_Rect>{{27, 0, 34, 5}, {50, 40, 57, 45}}), Rects());
  KX_RemovePeople(p);
  // The two rectangles of the flush are still in the table, so the mark made by the removal is
  // looked for at its end.
  EXPECT_EQ((KX_Rect{27, 0, 34, 5}), Rects().back());
}

// The zone reaches x 14, so an item covering 10..19 keeps 10..14 of its width; its height, 10..19,
// lies inside the zone and stays whole.
TEST_F(LandRects, ZoneCutsTheMarkedArea) {
  i16 s = Solid("s", 10, 10, 7);
  ASSERT_EQ(3, KX_AddZone(3, 0, 0, 14, 30, 1, KX_NONE));
  i16 p = Actor(s, 1, 10, 10);
  KX_LandItem *it = KX_GetPeopleItem(p);
  KX_RedrawRect();
  it->ops.changeDisplay(it, KX_NONE, KX_NONE, KX_NONE, 3);
  // Old area whole, new one cut to the zone: they overlap, one union.
  EXPECT_EQ((std::vector<KX_Rect>{{10, 10, 19, 19}}), Rects());
  KX_RedrawRect();
  // Moved out of the zone: only the old (cut) area is repainted.
  it->ops.change(it, KX_NONE, 0, 0, KX_NONE, 40, KX_NONE, KX_NONE, KX_NONE, KX_NONE, KX_NONE);
  EXPECT_EQ((std::vector<KX_Rect>{{10, 10, 14, 19}}), Rects());
  KX_RemovePeople(p);
  KX_RemoveZone(3);
}

// Reopens the land with a rectangle limit of 2 in the fifth argument. The first rectangle is
// accepted and the second one raises the error.
TEST_F(LandRects, FullTableIsFatal) {
  KX_ShutLand();
  KX_InitLand(0, 0, 9, 9, 2, 10);
  KX_AddRect(1, 1, 2, 2, 2);
  EXPECT_FATAL(KX_AddRect(1, 1, 2, 2, 2), "18");
  KX_NbRect_Var = 0;
}

using LandRedraw = LandTest;

TEST_F(LandRedraw, OnlyMarkedRectanglesAreRestoredDrawnAndShown) {
  KX_FillBackLand(0, 0, 63, 47, 3, 1);
  KX_UpdateAllLand();
  EXPECT_EQ(Col(3), Screen(0, 0));
  EXPECT_EQ(0, At(screen_, 9, 4));  // outside the land
  i16 s = Solid("s", 4, 4, 9);
  i16 p = Actor(s, 1, 20, 20);
  // Paint the back behind the land's knowledge: it only shows where marked.
  KX_RectFill(KX_LandBack_Var, 0, 0, 63, 47, 5);
  KX_RedrawRect();
  // Solid writes raw pixel bytes, so the item is compared with plain 9, while filled areas go
  // through Col for the converted colour. Column 24 is just past the item's mark of 20..23 and
  // keeps the old back.
  EXPECT_EQ(9, Screen(20, 20));
  EXPECT_EQ(9, Screen(23, 23));
  EXPECT_EQ(Col(3), Screen(24, 20));
  EXPECT_EQ(Col(3), Screen(0, 0));
  EXPECT_EQ(0, KX_NbRect_Var);
  KX_RemovePeople(p);
  KX_RedrawRect();
  EXPECT_EQ(Col(5), Screen(20, 20));
  EXPECT_EQ(Col(3), Screen(24, 20));
}

TEST_F(LandRedraw, ItemsAreClippedToEachRectangleAndToTheirZone) {
  i16 s = Solid("s", 20, 4, 9);
  i16 p = Actor(s, 1, 0, 10);
  // Uses up the mark made by adding the actor. Left in the table, it would cover x 0..19 and pixel
  // 5 would be drawn as well.
  KX_UpdateAllLand();
  KX_RectFill(KX_LandWork_Var, 0, 0, 63, 47, 0);  // forget what was drawn
  // Two rectangles on the item: it is drawn once into each, nowhere else.
  KX_AddRect(0, 10, 2, 13, 2);
  KX_AddRect(10, 10, 12, 13, 2);
  KX_RedrawRect();
  EXPECT_EQ(9, At(KX_LandWork_Var, 1, 11));
  EXPECT_EQ(9, At(KX_LandWork_Var, 12, 11));
  EXPECT_EQ(0, At(KX_LandWork_Var, 5, 11));
  // A zone that misses the rectangle keeps the item out of it.
  KX_AddZone(1, 0, 0, 5, 47, 1, KX_NONE);
  // The zone is set directly in the field, which marks nothing; the rectangle added below is then
  // the sole reason for a redraw.
  KX_GetPeopleItem(p)->zone = 1;
  KX_RectFill(KX_LandWork_Var, 0, 0, 63, 47, 0);
  KX_AddRect(0, 10, 19, 13, 2);
  KX_RedrawRect();
  // The zone ends at x 5, so that column is the last one drawn although the rectangle goes on to
  // 19.
  EXPECT_EQ(9, At(KX_LandWork_Var, 5, 11));
  EXPECT_EQ(0, At(KX_LandWork_Var, 6, 11));
  KX_RemovePeople(p);
  KX_RemoveZone(1);
}

TEST_F(LandRedraw, HigherDepthDrawsInFrontAndZeroPixelsShowThrough) {
  i16 a = Solid("a", 6, 6, 4), b = Solid("b", 6, 6, 8);
  KX_Bmap *bb = static_cast<KX_Bmap *>(KX_ListResource(KX_BmapList_Var, b));
  bb->pixels[0] = 0;
  // The front actor is added first, so it is the depth and not the order of adding that puts it on
  // top.
  i16 front = Actor(b, 9, 0, 0), back = Actor(a, 2, 0, 0);
  KX_RedrawRect();
  EXPECT_EQ(8, Screen(3, 3));
  EXPECT_EQ(4, Screen(0, 0));
  KX_RemovePeople(front);
  KX_RemovePeople(back);
}

TEST_F(LandRedraw, DrawRectFlagOutlinesTheRectangles) {
  KX_Bmap *ref = Make(10, 10);
  KX_Box(ref, 0, 0, 9, 9, 255, 0);
  // Takes the outline's stored byte from a box drawn the same way, so the test does not depend on
  // how colour 255 is converted.
  const u8 outline = At(ref, 0, 0);
  KX_FreeBmap(ref);
  KX_Flags_Var |= FL_DRAWRECT;
  KX_AddRect(5, 6, 15, 16, 2);
  KX_RedrawRect();
  EXPECT_EQ(outline, Screen(5, 6));
  EXPECT_EQ(outline, Screen(15, 16));
  EXPECT_EQ(0, Screen(10, 10));
}

// Playing: an item with phases, stepped by its action mode.
class LandPlay : public LandTest {
 protected:
  // The item is made to look already started, since a first play would otherwise just start it.
  // The closing redraw empties the table so that later rectangle counts begin at zero.
  void SetUp() override {
    LandTest::SetUp();
    slot_ = Solid("s", 2, 2, 7);
    it_ = KX_GetPeopleItem(Actor(slot_, 1, 0, 0, 1));
    it_->phaseCount = 4;
    it_->started = 1;
    // The lambda captures nothing and cannot reach the fixture object, which is why the counter is
    // static.
    it_->ops.loop = [](KX_LandItem *) { ++loops_; };
    loops_ = 0;
    KX_RedrawRect();
  }
  void TearDown() override {
    KX_RemovePeople(1);
    LandTest::TearDown();
  }
  // Records the phase after each play, not before it. Marks are dropped every time because these
  // steps are never redrawn.
  std::vector<int> Phases(int plays) {
    std::vector<int> got;
    for (int i = 0; i < plays; ++i) {
      KX_PlayLandItem(it_);
      got.push_back(it_->phase);
      KX_NbRect_Var = 0;
    }
    return got;
  }
  i16 slot_ = 0;
  KX_LandItem *it_ = nullptr;
  static int loops_;
};
int LandPlay::loops_;

// Each row gives the mode, the speed, the phase after every play, then the final stopped and
// visible flags and the number of loop calls. With four phases, plain looping goes 1, 2, 3, 0;
// RESTART1 returns to 1 instead of 0; ping-pong turns at both ends without a loop call. Speed 3
// steps on every third play: 0, 0, 1, 1, 1, 2.
TEST_F(LandPlay, ModesStepAsTheyShould) {
  struct Case {
    u16 mode;
    u8 speed;
    std::vector<int> phases;
    u8 stopped, visible;
    int loops;
  } cases[] = {
      {1, 1, {1, 2, 3, 0, 1}, 0, 1, 0},
      {1 | KX_ACT_LOOPCALL, 1, {1, 2, 3, 0, 1}, 0, 1, 1},
      {1 | KX_ACT_RESTART1, 1, {1, 2, 3, 1, 2}, 0, 1, 1},
      {1 | KX_ACT_PINGPONG, 1, {1, 2, 3, 2, 1, 0, 1, 2}, 0, 1, 0},
      {2, 1, {1, 2, 3, 0, 0}, 1, 1, 0},
      {3, 1, {1, 2, 3, 3, 3}, 1, 1, 0},
      {4, 1, {1, 2, 3, 3, 3}, 1, 0, 0},
      {0, 1, {0, 0, 0}, 0, 1, 0},
      {1, 3, {0, 0, 1, 1, 1, 2}, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << int(c.speed));
    // One item serves all rows, so what an earlier row left behind, such as stopped or backward,
    // has to be cleared.
    it_->phase = 0;
    it_->tick = 0;
    it_->stopped = 0;
    it_->backward = 0;
    it_->visible = 1;
    it_->actionMode = c.mode;
    it_->speed = c.speed;
    loops_ = 0;
    EXPECT_EQ(c.phases, Phases(int(c.phases.size())));
    EXPECT_EQ(c.stopped, it_->stopped);
    EXPECT_EQ(c.visible, it_->visible);
    EXPECT_EQ(c.loops, loops_);
  }
}

TEST_F(LandPlay, StayOnLastPhaseMarksNothingFurther) {
  it_->actionMode = 3;
  it_->phase = 3;
  KX_PlayLandItem(it_);
  EXPECT_EQ(1, it_->stopped);
  // The item was already on the last of its four phases, so stopping changes no pixel and needs no
  // repaint.
  EXPECT_EQ(0, KX_NbRect_Var);
  KX_PlayLandItem(it_);
  EXPECT_EQ(0, KX_NbRect_Var);
}

TEST_F(LandPlay, VanishRepaintsTheOldAreaWithoutTheItem) {
  KX_UpdateAllLand();
  EXPECT_EQ(7, Screen(0, 0));
  it_->actionMode = 4;
  it_->phase = 3;
  KX_PlayItems();
  EXPECT_EQ(0, it_->visible);
  // The play hides the item yet still marks its 2 x 2 area; without that mark the old picture
  // would stay on the screen.
  EXPECT_EQ((std::vector<KX_Rect>{{0, 0, 1, 1}}), Rects());
  KX_RedrawRect();
  EXPECT_EQ(0, Screen(0, 0));
}

TEST_F(LandPlay, FirstPlayOnlyStartsAndBlinkFlipsVisibility) {
  it_->started = 0;
  it_->actionMode = 1;
  KX_PlayLandItem(it_);
  EXPECT_EQ(1, it_->started);
  EXPECT_EQ(0, it_->phase);
  it_->actionMode = 0;
  it_->ops.changeDisplay(it_, KX_NONE, KX_NONE, 2, KX_NONE);
  // Drops whatever the display change marked, so the count at the end covers the blinking alone.
  KX_NbRect_Var = 0;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    KX_PlayItems();
    seen.push_back(it_->visible);
  }
  // A blink value of 2 flips on every second play, here the second and fourth. Each flip marks one
  // rectangle, giving two.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 1}), seen);
  EXPECT_EQ(2, KX_NbRect_Var);
}

TEST_F(LandPlay, FollowsTheCursorByItsHotSpot) {
  it_->actionMode = KX_ACT_FOLLOWX | KX_ACT_FOLLOWY;
  it_->ops.changeClick(it_, 1, 1);
  KX_LandMouseX_Var = 30;
  KX_LandMouseY_Var = 20;
  KX_NbRect_Var = 0;
  KX_PlayLandItem(it_);
  // The hot spot (1, 1) is subtracted from the cursor: 30 - 1 = 29 and 20 - 1 = 19.
  EXPECT_EQ(29, it_->posX);
  EXPECT_EQ(19, it_->posY);
  EXPECT_EQ((std::vector<KX_Rect>{{29, 19, 30, 20}, {0, 0, 1, 1}}), Rects());
}

TEST_F(LandPlay, RandomWaitHoldsPhaseZeroUntilTheDrawGivesZero) {
  it_->actionMode = 5;
  it_->randomWait = 0;  // KX_Random(0) always gives 0
  // A draw of zero ends the wait at once, so the first play already leaves phase 0 and the result
  // does not depend on chance.
  EXPECT_EQ((std::vector<int>{1, 2}), Phases(2));
}

TEST_F(LandItems, CollisionNeedsBothCollidableAndOverlap) {
  i16 s = Solid("s", 4, 4, 7);
  KX_LandItem *a = KX_GetPeopleItem(Actor(s, 1, 0, 0, 1));
  KX_LandItem *b = KX_GetPeopleItem(Actor(s, 1, 3, 3, 2));
  KX_LandItem *c = KX_GetPeopleItem(Actor(s, 1, 4, 0, 3));
  EXPECT_EQ(1, KX_IsLandItemColliding(a, b));  // corners share one pixel
  // Item a ends at x 3 and c begins at x 4: touching edges share no pixel and do not collide.
  EXPECT_EQ(0, KX_IsLandItemColliding(a, c));
  b->collidable = 0;
  EXPECT_EQ(0, KX_IsLandItemColliding(a, b));
  for (i16 n : {1, 2, 3}) KX_RemovePeople(n);
}

// 10 x 8 at 50 and 200 percent becomes 5 x 16, so the area is 5..9 by 6..21. The mark must also
// cover the old width up to x 14, hence the union.
TEST_F(LandItems, ZoomedAreaFollowsTheStretchSize) {
  i16 s = Solid("s", 10, 8, 7);
  KX_LandItem *it = KX_GetPeopleItem(Actor(s, 1, 5, 6, 1));
  KX_NbRect_Var = 0;
  it->ops.changeZoom(it, 50, 200, KX_NONE, KX_NONE, KX_NONE);
  i16 r[4];
  it->ops.getRect(it, &r[0], &r[1], &r[2], &r[3]);
  EXPECT_EQ((KX_Rect{5, 6, 9, 21}), (KX_Rect{r[0], r[1], r[2], r[3]}));
  EXPECT_EQ((std::vector<KX_Rect>{{5, 6, 14, 21}}), Rects());
  KX_RemovePeople(1);
}

TEST_F(LandItems, ShutLandRemovesWhatIsLeft) {
  i16 s = Solid("s", 4, 4, 7);
  Actor(s, 1, 0, 0);
  Actor(s, 1, 0, 0);
  KX_AddLandItem(3);
  KX_ShutLand();
  EXPECT_EQ(0, KX_LandInProcess_Var);
  EXPECT_EQ(0, KX_NbItem_Var);
  EXPECT_EQ(nullptr, KX_LandItem_Var);
  // Opening again works, and a second open changes nothing.
  KX_InitLand(0, 0, 19, 9, 8, 10);
  KX_Bmap *work = KX_LandWork_Var;
  KX_InitLand(0, 0, 39, 39, 8, 10);
  // An unchanged pointer shows that the second open did not allocate a new work bitmap; the width
  // stays 20 instead of becoming 40.
  EXPECT_EQ(work, KX_LandWork_Var);
  EXPECT_EQ(20, KX_LandSizeX_Var);
}

// The cursor: arrow keys, Enter, joystick bits and the range.
class LandCursor : public LandTest {
 protected:
  // Stands in for the joystick driver; a test sets stick_ and the next cursor update reads it
  // through the hook.
  static u16 Stick() { return stick_; }
  void SetUp() override {
    LandTest::SetUp();
    stick_ = 0;
    KX_Joystick_Var.read = Stick;
  }
  // The hook, the joystick flag and the key map are globals that outlive the fixture, so they are
  // reset here before the land is shut.
  void TearDown() override {
    KX_Joystick_Var.read = nullptr;
    KX_JoystickPresent_Var = 0;
    WIN_ClearKeyMap();
    LandTest::TearDown();
  }
  static u16 stick_;
};
u16 LandCursor::stick_;

TEST_F(LandCursor, RangeCentresAPositionOutsideIt) {
  KX_LandPosMouse(10, 10);
  KX_LandMouseRange(100, 50, 300, 250);
  EXPECT_EQ(200, KX_LandMousePosX_Var);
  EXPECT_EQ(150, KX_LandMousePosY_Var);
  // The middle of -3 and 0 is -1.5 and is cut towards zero, giving -1 rather than -2.
  KX_LandMouseRange(-3, 0, 0, 0);
  EXPECT_EQ(-1, KX_LandMousePosX_Var);
  EXPECT_EQ(0, KX_LandMousePosY_Var);
  KX_LandMouseRange(KX_NONE, KX_NONE, 10, KX_NONE);  // position inside: kept
  EXPECT_EQ(-1, KX_LandMousePosX_Var);
  KX_AddZone(4, 20, 30, 40, 40, 1, KX_NONE);
  KX_LandMouseZone(4);
  // The zone's bounds become the range. Both coordinates lie outside it, so both are centred: (20
  // + 40) / 2 = 30 and (30 + 40) / 2 = 35.
  EXPECT_EQ(30, KX_LandMousePosX_Var);
  EXPECT_EQ(35, KX_LandMousePosY_Var);
  KX_RemoveZone(4);
}

TEST_F(LandCursor, HeldArrowAcceleratesUpTo15AndStopsAtOnce) {
  KX_SelectLandCursorType(0, 0, 0, 1000, 40);
  KX_LandMouseX_Var = 0;
  KX_LandPosMouse(0, 0);
  WIN_SetKeyMap(39, 1);
  for (int i = 0; i < 20; ++i) KX_UpdateLandCursor();
  // The step grows by one per update: 1 to 15 add up to 120, and the five remaining updates add 15
  // each, or 75.
  EXPECT_EQ(120 + 75, KX_LandMouseX_Var);
  EXPECT_EQ(15, KX_LandCurSpeed_Var);
  EXPECT_EQ(195, KX_LandMousePosX_Var);
  WIN_SetKeyMap(39, 0);
  KX_UpdateLandCursor();
  EXPECT_EQ(195, KX_LandMouseX_Var);
  EXPECT_EQ(0, KX_LandCurSpeed_Var);
  // The range stops it.
  WIN_SetKeyMap(37, 1);
  KX_LandMouseX_Var = 2;
  KX_LandPosMouse(2, 0);
  // The steps would be 1, 2 and 3: from 2 the cursor goes to 1, then would pass to -1 and is held
  // at 0.
  for (int i = 0; i < 3; ++i) KX_UpdateLandCursor();
  EXPECT_EQ(0, KX_LandMouseX_Var);
}

// Each row feeds the key, the joystick or both into one update. The key reports button value 1,
// the two joystick buttons together 3, and a frozen cursor ignores everything.
TEST_F(LandCursor, InputsObeyTheCursorType) {
  struct Case {
    u16 type;
    bool key, joystick;
    i16 dx;
    u16 buttons;
  } cases[] = {
      {0, true, false, 1, 1},
      {KX_CUR_NOKEYS, true, false, 0, 0},
      {0, false, true, 1, 3},
      {KX_CUR_NOJOY, false, true, 0, 0},
      {KX_CUR_FROZEN, true, true, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " key " << c.key);
    KX_SelectLandCursorType(c.type, 0, 0, 63, 47);
    KX_LandMouseX_Var = 10;
    KX_LandMouseY_Var = 10;
    KX_LandPosMouse(10, 10);
    // Without this the speed left by the previous row could make the first step longer than the
    // one pixel expected.
    KX_LandCurSpeed_Var = 0;
    KX_LandMouseB_Var = 0;
    WIN_SetKeyMap(39, c.key);
    WIN_SetKeyMap(13, c.key);
    KX_JoystickPresent_Var = c.joystick;
    stick_ = c.joystick ? KX_JOY_RIGHT | KX_JOY_BUTTON1 | KX_JOY_BUTTON2 : 0;
    KX_UpdateLandCursor();
    EXPECT_EQ(10 + c.dx, KX_LandMouseX_Var);
    EXPECT_EQ(c.buttons, KX_LandMouseB_Var);
  }
}

TEST_F(LandCursor, PressesAreLatchedUntilCleared) {
  KX_LandMouseBufB_Var = 0;
  WIN_SetKeyMap(13, 1);
  KX_UpdateLandCursor();
  WIN_SetKeyMap(13, 0);
  KX_UpdateLandCursor();
  // The live button state follows the key and drops on release, while the buffered one keeps the
  // press, so a short press between two reads is not lost.
  EXPECT_EQ(0, KX_LandMouseB_Var);
  EXPECT_EQ(1, KX_LandMouseBufB_Var);
}

}  // namespace
}  // namespace kxtest
