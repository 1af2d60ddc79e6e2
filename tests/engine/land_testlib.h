// Shared fixture of the land tests: a running arena, a land of 64 x 48 on a
// memory screen at (10, 5), and picture slots made in the bitmap list.
#pragma once
#include "gfx_testlib.h"
#include "kx_input.h"
#include "kx_land.h"
#include "kx_list.h"
#include "kx_sys_input.h"
#include "kx_zone.h"

// A fatal error: on the host the call ends the process with the error's code
// in its report; under Wine (no death tests) it runs with error reports off
// and must come back without changing anything.
#ifdef _WIN32
#define EXPECT_FATAL(statement, code) \
  do {                                \
    KX_Flags_Var |= FL_ERROR;         \
    statement;                        \
    KX_Flags_Var &= ~u32(FL_ERROR);   \
  } while (0)
#else
#define EXPECT_FATAL(statement, code) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), "ERROR: " code)
#endif

namespace kxtest {

class LandTest : public GfxTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GfxTest::SetUp();
    KX_InitList();
    KX_LandBmapKind_Var = KX_BMAP_MEMORY;
    screen_ = Make(100, 80);
    KX_Screen_Var = screen_;
    KX_MousePresent_Var = 0;
    KX_JoystickPresent_Var = 0;
    WIN_ClearKeyMap();
    KX_InitLand(10, 5, 73, 52, 64, 256);
    ASSERT_EQ(1, KX_LandInProcess_Var);
    KX_RedrawRect();
  }
  void TearDown() override {
    KX_ShutLand();
    KX_FreeList();
    KX_FreeBmap(screen_);
    KX_Screen_Var = nullptr;
    KX_LandBmapKind_Var = KX_BMAP_VIRTUAL;
    KX_Flags_Var = 0;
    GfxTest::TearDown();
  }

  // A bitmap-list slot holding a w x h bitmap filled with colour (0 stays 0
  // in the cells given by holes, for transparency).
  i16 Solid(const char *name, i16 w, i16 h, u8 colour) {
    i16 slot = KX_AddBmapList(-1, name, u16(w), u16(h), KX_BMAP_MEMORY);
    KX_Bmap *b = static_cast<KX_Bmap *>(KX_ListResource(KX_BmapList_Var, slot));
    for (i32 i = 0; i < i32(b->bytesPerRow) * h; ++i) b->pixels[i] = colour;
    return slot;
  }
  // A bitmap actor of the whole slot at (x, y).
  i16 Actor(i16 slot, i16 depth, i16 x, i16 y, i16 number = -1) {
    return KX_AddPeople(number, KX_LAND_BMAP, slot, 0, 0, depth, x, y, KX_NONE, 0, 0, 0);
  }
  std::vector<KX_Rect> Rects() const {
    return std::vector<KX_Rect>(KX_UpRect_Var, KX_UpRect_Var + KX_NbRect_Var);
  }
  // What a fill of game colour c leaves in a pixel.
  u8 Col(u16 c) {
    KX_Bmap *b = Make(1, 1);
    KX_RectFill(b, 0, 0, 0, 0, c);
    const u8 v = b->pixels[0];
    KX_FreeBmap(b);
    return v;
  }
  u8 Screen(i32 x, i32 y) const { return At(screen_, x + 10, y + 5); }

  KX_Bmap *screen_ = nullptr;
};

}  // namespace kxtest

// Found by argument lookup: KX_Rect lives in the global namespace.
inline bool operator==(const KX_Rect &a, const KX_Rect &b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
inline std::ostream &operator<<(std::ostream &o, const KX_Rect &r) {
  return o << "(" << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ")";
}

