// Shared set-up of the font, list, stretch and sound tests: the graphics
// fixture with empty resource lists, a memory bitmap standing in for the
// screen, the library mouse off and an empty key buffer.
#pragma once
#include "gfx_testlib.h"
#include "kx_input.h"
#include "kx_list.h"
#include "kx_sound.h"
#include "kx_sys_input.h"

namespace kxtest {

// A copy of a field of a packed record, for the assertions (which take references).
template <class T>
T V(T value) {
  return value;
}

class ExtrasTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    KX_InitList();
    KX_NbFont_Var = KX_NbSound_Var = KX_NbAdLibMod_Var = KX_NbDmaMod_Var = 0;
    KX_MousePresent_Var = 0;
    while (KX_TakeTypedChar() != 0) {
    }
    screen_ = KX_InitBmap(320, 200, KX_BMAP_MEMORY);
    KX_ClearBmap(screen_);
    KX_Screen_Var = screen_;
  }
  void TearDown() override {
    KX_Screen_Var = nullptr;
    KX_FreeBmap(screen_);
    KX_FreeList();
    EXPECT_EQ(0, KX_NbFont_Var);
    EXPECT_EQ(0, KX_NbSound_Var);
    GfxTest::TearDown();
  }
  static void Type(const std::string &keys) {
    for (char c : keys) WIN_PutKeyBuffer(u16(u8(c)));
  }
  KX_Bmap *screen_ = nullptr;
  TempDir dir_;
};

}  // namespace kxtest
