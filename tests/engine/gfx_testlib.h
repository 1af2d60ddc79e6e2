// Shared set-up of the graphics tests: a running arena, 8-bit video mode 2 in
// palette mode with no pixel mode or clip armed, and a clean display.
#pragma once
#include <gtest/gtest.h>

#include "kx_bmap.h"
#include "kx_dat.h"
#include "kx_palette.h"
#include "kx_testlib.h"
#ifndef _WIN32
#include "host_display.h"
#endif

namespace kxtest {

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    KX_MemAsked_Var = 8u << 20;
    ASSERT_EQ(0, KX_InitMemManager());
    KX_BmapDepth_Var = 8;
    KX_VideoMode_Var = 2;
    KX_PaletteMode_Var = 1;
    KX_ClipX1_Var = KX_NONE;
    KX_MaskColor_Var = KX_SourceDelta_Var = KX_Adder_Var = 0;
    KX_SetColorRange(u16(KX_NONE), u16(KX_NONE));
    KX_GradiantInProcess_Var = 0;
    KX_NbPal_Var = 0;
    KX_NbDat_Var = 0;
#ifndef _WIN32
    HOST_ResetDisplay();
#endif
  }
  void TearDown() override {
    if (KX_DataFile_Var != KX_BADHANDLE) KX_CloseDataFile();
    EXPECT_EQ(0, KX_NbBmap_Var);
    EXPECT_EQ(0, KX_NbPal_Var);
    EXPECT_EQ(0, KX_NbAlloc_Var) << "blocks left in the arena";
    EXPECT_EQ(0, KX_NbFile_Var);
    KX_ShutMemManager();
  }

  // A memory bitmap filled from a row-major list.
  KX_Bmap *Make(i16 w, i16 h, const std::vector<u8> &pixels = {}) {
    KX_Bmap *b = KX_InitBmap(u16(w), u16(h), KX_BMAP_MEMORY);
    EXPECT_NE(nullptr, b);
    for (i32 i = 0; i < w * h; ++i) b->pixels[i] = pixels.empty() ? 0 : pixels[size_t(i)];
    return b;
  }
  static u8 At(const KX_Bmap *b, i32 x, i32 y) { return b->pixels[y * b->bytesPerRow + x]; }
};

}  // namespace kxtest
