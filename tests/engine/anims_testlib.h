// Shared set-up of the block, animation, scene and movie tests: the extras
// fixture with the stretch tables, zeroed counters and a sprite sheet
// written into the temporary directory.
#pragma once
#include <string>
#include <vector>

#include "extras_testlib.h"
#include "fmt_anm.h"
#include "fmt_blk.h"
#include "kx_anim.h"
#include "kx_stretch.h"
#include "kx_sys_error.h"
#include "kx_sys_palette.h"
#include "kxformats.h"

namespace kxtest {

class AnimsTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    KX_NbBlock_Var = KX_NbAnim_Var = KX_NbScene_Var = KX_NbMovie_Var = 0;
    KX_InitStretchSystem(0);
  }
  void TearDown() override {
    KX_FreeList();
    EXPECT_EQ(0, KX_NbBlock_Var);
    EXPECT_EQ(0, KX_NbAnim_Var);
    EXPECT_EQ(0, KX_NbScene_Var);
    EXPECT_EQ(0, KX_NbMovie_Var);
    KX_ShutStretchSystem();
    ExtrasTest::TearDown();
  }
  // name.IMM of w x h in which sprite i, a 4 x 4 square at (4i, 0), has
  // colour base + i except its top-left pixel, which is 0; name.BLK cuts
  // `count` such sprites (the last `empty` of them marked empty).
  static void WriteSheet(const std::string &name, int count, u8 base, int empty = 0) {
    const int w = 4 * count, h = 4;
    std::vector<u8> px(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y * w + x)] = (x % 4 || y) ? u8(base + x / 4) : 0;
    WriteBytes(name + ".IMM", kxfmt::MakeImm(u16(w), u16(h), px, false));
    std::vector<fmt_blk::Sprite> sprites;
    for (int i = 0; i < count; ++i) {
      if (i >= count - empty)
        sprites.push_back({fmt_blk::kEmpty, 0, 0, 0});
      else
        sprites.push_back({u16(4 * i), 0, u16(4 * i + 3), 3});
    }
    WriteBytes(name + ".BLK", fmt_blk::Write(sprites));
  }
  static u8 Colour(int c) { return KX_Sys_AdaptColToSys(u16(c)); }
  // Row y of b from x0, n pixels, as a text of hex digits of the game colours
  // ('.' for 0, '?' for a colour outside 1..15).
  static std::string Row(const KX_Bmap *b, int x0, int y, int n) {
    std::string out;
    for (int x = x0; x < x0 + n; ++x) {
      u8 v = At(b, x, y);
      char c = '?';
      if (v == 0) c = '.';
      for (int k = 1; k < 16; ++k)
        if (v == Colour(k)) c = "0123456789ABCDEF"[k];
      out += c;
    }
    return out;
  }
};

}  // namespace kxtest
