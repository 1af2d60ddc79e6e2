// Bitmaps: the blit's clipping table, the clip rectangle, pixel modes, fills,
// boxes, lines, points, video modes and colour values.
#include "gfx_testlib.h"
#include "kx_sys_palette.h"

using kxtest::GfxTest;

namespace {

// A 10 x 10 source whose pixel (x, y) is 1 + x + 10 y (so never 0).
class BlitTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    src_ = Make(10, 10);
    // Values run from 1 to 100, so a 0 in the destination can only mean an untouched pixel, and
    // any other value tells which source pixel arrived.
    for (int i = 0; i < 100; ++i) src_->pixels[i] = u8(1 + i);
    dst_ = Make(20, 20);
  }
  void TearDown() override {
    // The bitmaps are released before the base fixture takes down what they were made with.
    KX_FreeBmap(src_);
    KX_FreeBmap(dst_);
    GfxTest::TearDown();
  }
  // Destination pixels: 0 untouched, else the source pixel that landed there.
  KX_Bmap *src_, *dst_;
};

// Cutting one side of a blit must move the other side by the same amount. With source x from -3 to
// 4 drawn at 0, three columns drop out and source column 0 lands at x = 3. With destination x =
// -4, drawing starts at x = 0 with source column 4, whose value is 5.
TEST_F(BlitTest, ClippingTable) {
  struct Case {
    const char *what;
    i16 x1, y1, x2, y2, dx, dy;
    // Expected: the destination rectangle drawn and the source pixel at its corner.
    i16 ex1, ey1, ex2, ey2;
    // The value expected at (ex1, ey1), by the source formula: source pixel (5, 5) is 1 + 5 + 50 =
    // 56. A rectangle of -1 means that nothing is drawn.
    u8 corner;
  };
  const Case cases[] = {
      {"in order", 2, 3, 5, 6, 1, 1, 1, 1, 4, 4, 1 + 2 + 30},
      {"swapped corners", 5, 6, 2, 3, 1, 1, 1, 1, 4, 4, 1 + 2 + 30},
      {"negative source x", -3, 0, 4, 0, 0, 0, 3, 0, 7, 0, 1},
      {"negative destination x", 0, 0, 9, 0, -4, 0, 0, 0, 5, 0, 5},
      {"negative destination y", 0, 0, 0, 9, 0, -2, 0, 0, 0, 7, 21},
      {"past the destination", 0, 0, 9, 9, 15, 15, 15, 15, 19, 19, 1},
      {"past the source", 5, 5, 30, 30, 0, 0, 0, 0, 4, 4, 56},
      {"entirely left", -9, 0, -1, 0, 0, 0, -1, -1, -1, -1, 0},
      {"destination beyond", 0, 0, 9, 9, 20, 0, -1, -1, -1, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a zeroed destination, since pixels left by the one before would be counted
    // as drawn.
    KX_ClearBmap(dst_);
    KX_BitMove(src_, dst_, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy, 0);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        bool inside = x >= c.ex1 && x <= c.ex2 && y >= c.ey1 && y <= c.ey2;
        if (!inside) {
          EXPECT_EQ(0, At(dst_, x, y)) << x << "," << y;
        }
        if (At(dst_, x, y)) ++drawn;
      }
    if (c.ex1 >= 0) {
      EXPECT_EQ(c.corner, At(dst_, c.ex1, c.ey1));
      // Together with the zero check outside the rectangle, the count proves that it was filled
      // without holes.
      EXPECT_EQ((c.ex2 - c.ex1 + 1) * (c.ey2 - c.ey1 + 1), drawn);
    } else {
      EXPECT_EQ(0, drawn);
    }
  }
}

// The whole source at an offset, clipped at the destination's edge; a null
// bitmap on either side draws nothing.
TEST_F(BlitTest, WholeCopyAtOffset) {
  KX_BitMoveWhole(src_, dst_, 15, 3, 0);
  EXPECT_EQ(0, At(dst_, 14, 3));
  EXPECT_EQ(1, At(dst_, 15, 3));
  // Only five columns fit, 15 to 19, so the last pixel of row 12 is source pixel (4, 9), which is
  // 1 + 4 + 90 = 95.
  EXPECT_EQ(5 + 10 * 9, At(dst_, 19, 12));
  EXPECT_EQ(0, At(dst_, 15, 13));
  KX_BitMoveWhole(nullptr, dst_, 0, 0, 0);
  KX_BitMoveWhole(src_, nullptr, 0, 0, 0);
  EXPECT_EQ(0, At(dst_, 0, 0));
}

TEST_F(GfxTest, ClipRectangleIsUsedOnce) {
  KX_Bmap *src = Make(100, 100, std::vector<u8>(10000, 7));
  KX_Bmap *dst = Make(300, 300);
  // The clip is inclusive and in destination coordinates. The blit covers 50 to 149 on both axes,
  // so only 100 to 149 is drawn.
  KX_ClipX1_Var = 100; KX_ClipY1_Var = 100; KX_ClipX2_Var = 199; KX_ClipY2_Var = 199;
  KX_BitMove(src, dst, 0, 0, 99, 99, 50, 50, 0);
  EXPECT_EQ(0, At(dst, 99, 120));
  EXPECT_EQ(7, At(dst, 100, 100));
  EXPECT_EQ(7, At(dst, 149, 149));
  EXPECT_EQ(0, At(dst, 150, 150));
  // A plain blit disarms the clip by setting KX_ClipX1_Var to KX_NONE, so the same source drawn
  // next at (0, 0) is not cut.
  EXPECT_EQ(KX_NONE, KX_ClipX1_Var);
  KX_BitMove(src, dst, 0, 0, 99, 99, 0, 0, 0);
  EXPECT_EQ(7, At(dst, 0, 0));
  KX_FreeBmap(src);
  KX_FreeBmap(dst);
}

// Each mode changes only nonzero source pixels. A zero is written as 0 when the blit is opaque and
// leaves the destination alone when it is transparent. Over a destination of 9, source delta 16
// turns 1 into 17 and wraps 255 to 15, mask 7 writes 7, and adder 3 gives 9 + 3 = 12 whatever the
// source value.
TEST_F(GfxTest, PixelModes) {
  KX_Bmap *src = Make(3, 1, {0, 1, 255});
  KX_Bmap *dst = Make(3, 1);
  struct Case { int mode; u8 value; u16 transparent; std::vector<u8> want; };
  const Case cases[] = {
      {1, 16, 0, {0, 17, 15}},      // source delta
      {1, 16, 1, {9, 17, 15}},
      {0, 7, 1, {9, 7, 7}},         // mask
      {0, 7, 0, {0, 7, 7}},
      {2, 3, 0, {0, 12, 12}},       // adder
      {2, 3, 1, {9, 12, 12}},
  };
  for (const Case &c : cases) {
    KX_RectFill(dst, 0, 0, 2, 0, 0);
    // The 9 is stored directly, without colour conversion, because the adder results depend on the
    // exact byte.
    for (int i = 0; i < 3; ++i) dst->pixels[i] = 9;
    if (c.mode == 0) KX_ActivateMask(c.value);
    if (c.mode == 1) {
      EXPECT_EQ(c.value, KX_ActivateSourceDelta(c.value));
    }
    if (c.mode == 2) KX_ActivateAdder(c.value);
    // This clip is larger than both bitmaps and cuts nothing; it is set only to see whether the
    // blit disarms it.
    KX_ClipX1_Var = 0;
    KX_ClipY1_Var = 0; KX_ClipX2_Var = 100; KX_ClipY2_Var = 100;
    KX_BitMove(src, dst, 0, 0, 2, 0, 0, 0, c.transparent);
    EXPECT_EQ(0, KX_ClipX1_Var);  // a pixel-mode blit leaves the clip armed
    // Since the blit keeps the clip, it has to be cleared by hand or it would carry over into
    // later blits.
    KX_ClipX1_Var = KX_NONE;
    EXPECT_EQ(c.want, std::vector<u8>(dst->pixels, dst->pixels + 3)) << c.mode << " " << c.transparent;
  }
  // One mode at a time.
  KX_ActivateMask(3);
  EXPECT_EQ(0, KX_Adder_Var);
  EXPECT_EQ(0, KX_SourceDelta_Var);
  // Not drawn outside the 8-bit modes.
  KX_VideoMode_Var = 4;
  for (int i = 0; i < 3; ++i) dst->pixels[i] = 9;
  KX_BitMove(src, dst, 0, 0, 2, 0, 0, 0, 0);
  EXPECT_EQ(9, At(dst, 1, 0));
  KX_DesactivateMask();
  KX_FreeBmap(src);
  KX_FreeBmap(dst);
}

TEST_F(GfxTest, TransparentPlainBlitKeepsZeroes) {
  KX_Bmap *src = Make(3, 1, {0, 4, 0});
  KX_Bmap *dst = Make(3, 1, {8, 8, 8});
  KX_BitMove(src, dst, 0, 0, 2, 0, 0, 0, 1);
  EXPECT_EQ(std::vector<u8>({8, 4, 8}), std::vector<u8>(dst->pixels, dst->pixels + 3));
  KX_BitMove(src, dst, 0, 0, 2, 0, 0, 0, 0);
  EXPECT_EQ(std::vector<u8>({0, 4, 0}), std::vector<u8>(dst->pixels, dst->pixels + 3));
  KX_FreeBmap(src);
  KX_FreeBmap(dst);
}

TEST_F(GfxTest, FillsInvertsAndPoints) {
  KX_Bmap *b = Make(10, 4);
  u8 c5 = KX_Sys_AdaptColToSys(5);
  KX_RectFill(b, -5, -5, -1, 3, 5);  // both x negative: nothing
  EXPECT_EQ(0, At(b, 0, 0));
  // The x values come in reverse order and one is negative: -5 to 5 is cut to 0 to 5.
  KX_RectFill(b, 5, 0, -5, 0, 5);     // clamped and ordered: columns 0 to 5
  for (int x = 0; x < 10; ++x) EXPECT_EQ(x <= 5 ? c5 : 0, At(b, x, 0)) << x;
  // The right edge of 20 is cut to column 9, and inverting 0 gives 255.
  KX_InvertRect(b, 0, 1, 20, 1);
  EXPECT_EQ(255, At(b, 9, 1));
  KX_InvertRect(b, 0, 0, 0, 0);
  EXPECT_EQ(255 - c5, At(b, 0, 0));
  KX_Plot(b, 3, 3, 0);
  KX_Plot(b, 10, 3, 7);  // outside: nothing
  KX_Plot(b, 9, 3, 7);
  EXPECT_EQ(KX_Sys_AdaptColToSys(7), At(b, 9, 3));
  EXPECT_EQ(0, KX_Point(b, 9, 3));
  EXPECT_EQ(0, KX_Point(b, -1, 3));
  KX_FreeBmap(b);
}

TEST_F(GfxTest, Boxes) {
  // Draws one box on a zeroed bitmap and returns it as text, a slash after each row, so a wrong
  // shape can be read from the failure message.
  auto draw = [&](u16 flags) {
    KX_Bmap *b = Make(8, 6);
    for (int i = 0; i < 48; ++i) b->pixels[i] = 0;
    KX_Box(b, 0, 0, 7, 5, 1, flags);
    std::string rows;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) rows += At(b, x, y) == 0 ? '.' : At(b, x, y) == 255 ? 'i' : '#';
      rows += '/';
    }
    KX_FreeBmap(b);
    return rows;
  };
  // Bit 0 of the flags fills the box, bit 1 rounds it to an ellipse and bit 2 inverts instead of
  // drawing the colour; 3 combines the first two. In the inverted outline each corner must be
  // touched once only, as a second inversion would bring it back to 0 and show a dot.
  EXPECT_EQ("########/#......#/#......#/#......#/#......#/########/", draw(0));
  EXPECT_EQ("########/########/########/########/########/########/", draw(1));
  EXPECT_EQ("...##.../.##..##./#......#/#......#/.##..##./...##.../", draw(2));
  EXPECT_EQ("...##.../.######./########/########/.######./...##.../", draw(3));
  EXPECT_EQ("iiiiiiii/i......i/i......i/i......i/i......i/iiiiiiii/", draw(4));
}

TEST_F(GfxTest, LinesAreClippedAndDrawn) {
  KX_Bmap *b = Make(100, 100);
  for (int i = 0; i < 10000; ++i) b->pixels[i] = 0;
  u8 c = KX_Sys_AdaptColToSys(3);
  // The line has slope 1 and enters the bitmap at (0, 10). Moving the start to x = 0 without
  // adjusting y would put it on another row, which the empty pixel at (0, 9) helps to catch.
  KX_DrawLine(b, -10, 0, 10, 20, 3);
  EXPECT_EQ(c, At(b, 0, 10));
  EXPECT_EQ(0, At(b, 0, 9));
  EXPECT_EQ(c, At(b, 10, 20));
  KX_DrawLine(b, 20, 50, 200, 50, 3);  // horizontal through a fill
  EXPECT_EQ(c, At(b, 99, 50));
  KX_DrawLine(b, 30, 30, 40, 35, 3);   // x-major
  EXPECT_EQ(c, At(b, 30, 30));
  EXPECT_EQ(c, At(b, 40, 35));
  // Here y changes by 20 and x by 5, so y has to be the stepping axis; both end points must be
  // drawn though the line runs upwards.
  KX_DrawLine(b, 60, 80, 55, 60, 3);   // y-major, reversed
  EXPECT_EQ(c, At(b, 55, 60));
  EXPECT_EQ(c, At(b, 60, 80));
  KX_DrawLine(b, -500, -500, 500, 500, 3);
  EXPECT_EQ(c, At(b, 50, 50));
  KX_DrawLine(b, -5, 0, -1, 99, 3);  // both x outside: nothing
  KX_FreeBmap(b);
}

TEST_F(GfxTest, VideoModesAndColourValues) {
  // The argument is a number of colours, while KX_VideoMode_Var holds a mode code: 256 gives 2.
  // Switching to 1 must drop both the screen and the palette and null their pointers.
  KX_VideoMode(256);
  EXPECT_EQ(2, KX_VideoMode_Var);
  ASSERT_NE(nullptr, KX_Screen_Var);
  EXPECT_EQ(KX_BMAP_REAL, int(KX_Screen_Var->kind));
  EXPECT_NE(nullptr, KX_Pal_Var);
  KX_VideoMode(1);
  EXPECT_EQ(nullptr, KX_Screen_Var);
  EXPECT_EQ(nullptr, KX_Pal_Var);
  struct Case { u16 mode; u32 white; };
  // White shows the layout of each mode: 5-5-5 bits for 4, 5-6-5 for 8 and 8-8-8 for 16. Mode 2
  // has no direct colours and gives 0. Setting the variable alone is enough, as the conversion
  // reads it on each call.
  for (Case c : {Case{4, 0x7FFF}, Case{8, 0xFFFF}, Case{16, 0xFFFFFF}, Case{2, 0}}) {
    KX_VideoMode_Var = c.mode;
    EXPECT_EQ(c.white, KX_RGBColor(255, 255, 255)) << c.mode;
  }
  KX_VideoMode_Var = 8;
  // Yellow has full red and green and no blue, giving 0xFFE0, so swapped red and blue fields would
  // be noticed.
  EXPECT_EQ(u32(0x1F << 11 | 0x3F << 5), KX_RGBColor(255, 255, 0));
}

TEST_F(GfxTest, CopiesAndSpecificBitmaps) {
  KX_Bmap *b = Make(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  KX_Bmap *c = KX_BmapCopy(b);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(std::vector<u8>(b->pixels, b->pixels + 8), std::vector<u8>(c->pixels, c->pixels + 8));
  KX_FreeBmap(c);
#ifndef _WIN32
  // (On Windows a platform bitmap needs the open world: see the world tests.)
  KX_Bmap *v = KX_InitBmap(637, 3, KX_BMAP_VIRTUAL);
  ASSERT_NE(nullptr, v);
  // The width of 637 is rounded up to 640, and at 8 bits per pixel the row takes as many bytes.
  EXPECT_EQ(640, int(v->width));
  EXPECT_EQ(640, int(v->bytesPerRow));
  KX_FreeBmap(v);
#endif
  KX_Bmap *s = KX_InitSpecificBmap(4, 2, 8);
  ASSERT_NE(nullptr, s);
  // A palette entry takes three bytes with red first, so entry 1 starts at offset 3.
  s->palette->data[3] = 255;  // entry 1 red
  for (int i = 0; i < 8; ++i) s->pixels[i] = 1;
  // The depth must be set before the destination is made, as it decides the bytes per pixel: 3 x 3
  // pixels then take 18 bytes. Mode 8 selects the 5-6-5 layout for the converted palette colours.
  KX_BmapDepth_Var = 16;
  KX_VideoMode_Var = 8;
  KX_Bmap *d = KX_InitBmap(3, 3, KX_BMAP_MEMORY);
  for (int i = 0; i < 18; ++i) d->pixels[i] = 0;
  KX_SbitMove(s, d, 0, 0, 3, 1, 1, 2);  // cut at the destination's edges
  u16 px;
  // Rows are 6 bytes long, so this offset is row 2, column 1, the first pixel drawn. Full red in
  // 5-6-5 is 31 << 11 = 0xF800. Copying the bytes avoids reading a u8 buffer through a u16
  // pointer.
  memcpy(&px, d->pixels + 2 * 6 + 2, 2);
  EXPECT_EQ(0xF800, px);
  KX_FreeBmap(d);
  KX_BmapDepth_Var = 8;
  KX_FreeSpecificBmap(s);
  KX_FreeBmap(b);
}

TEST_F(GfxTest, SixteenBitMemoryWork) {
  KX_BmapDepth_Var = 16;
  KX_Bmap *b = KX_InitBmap(4, 2, KX_BMAP_MEMORY);
  // Four pixels of two bytes each, with no padding at this width.
  ASSERT_EQ(8, int(b->bytesPerRow));
  KX_RectFill(b, 0, 0, 3, 1, 0x7FFF);
  u16 px;
  // Byte 6 is the last pixel of the first row, which shows that the fill counts in pixels and not
  // in bytes.
  memcpy(&px, b->pixels + 6, 2);
  EXPECT_EQ(0xFFDF, px);  // 5-5-5 white in the 5-6-5 layout with green's low bit clear
  KX_Bmap *c = KX_InitBmap(4, 2, KX_BMAP_MEMORY);
  memset(c->pixels, 0, 16);
  KX_BitMove(b, c, 1, 1, 2, 1, 0, 0, 0);
  // The blit copies two pixels to the start of row 0; byte 2 is the second of them, so both bytes
  // of each pixel must have been moved.
  memcpy(&px, c->pixels + 2, 2);
  EXPECT_EQ(0xFFDF, px);
  KX_FreeBmap(b);
  KX_FreeBmap(c);
  // The depth is a global that later bitmaps are made with, so it goes back to 8.
  KX_BmapDepth_Var = 8;
}

}  // namespace
