// The platform world under Wine on the tests' 8-bit display: opening with the
// module name as title, WinG blits showing the palette's colours, colour-table
// rebuilds, the screen's own back bitmap for inversions, and the message pump.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "kx_sys_graph.h"
#include "win_world.h"

namespace {

std::vector<UINT> g_seen;
int g_activations, g_deactivations;

LRESULT CALLBACK TestProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_KEYDOWN || (m >= WM_USER && m < WM_USER + 100)) g_seen.push_back(m);
  if (m == WM_KEYDOWN) MessageProcess = 1;
  if (m == WM_USER + 1) WIN_SetActiveWorld();
  return DefWindowProcA(w, m, wp, lp);
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KxWorldTest";
    RegisterClassA(&wc);
    window_ = CreateWindowA("KxWorldTest", "x", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                            nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window_);
    KX_Flags_Var = 0;
    KX_NbBmap_Var = KX_NbPal_Var = 0;
    KX_MemAsked_Var = 8u << 20;
    ASSERT_EQ(0, KX_InitMemManager());
    WIN_ClearWorld();
    WIN_SetWorld(15, 1);
    WIN_OpenWorld(wc.hInstance, window_);
    KX_Sys_InitVideoCard();
    WIN_OpenGraphics();
    KX_VideoMode(2);
    Drain();
    g_seen.clear();
  }
  void TearDown() override {
    KX_VideoMode(1);
    WIN_CloseWorld();
    EXPECT_EQ(0, KX_NbBmap_Var);
    KX_ShutMemManager();
    DestroyWindow(window_);
  }
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // The display's colour of a pixel; palette components 252 may show as 255.
  static bool Near(COLORREF c, int r, int g, int b) {
    auto close = [](int got, int want) { return got >= want - 4 && got <= want + 4; };
    return close(GetRValue(c), r) && close(GetGValue(c), g) && close(GetBValue(c), b);
  }
  ::testing::AssertionResult Shows(int x, int y, int r, int g, int b) {
    COLORREF c = GetPixel(WinWorld.dc, x, y);
    if (Near(c, r, g, b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << c;
  }
  HWND window_ = nullptr;
};

TEST_F(WorldTest, OpensWithTheModuleNameAsTitle) {
  char title[64];
  GetWindowTextA(window_, title, sizeof title);
  EXPECT_STREQ("engine_world", title);
  EXPECT_STREQ("engine_world", WinWorld.moduleName);
  EXPECT_EQ(WIN_STATE_OPEN, WinWorld.state);
  EXPECT_EQ(8, WinWorld.depth);
  EXPECT_EQ(u32(SYSPAL_STATIC), WinWorld.paletteUse);
  EXPECT_EQ(20, WIN_GetNbEntryPalette());
  EXPECT_EQ(3, WinWorld.platform);
  ASSERT_NE(nullptr, WIN_BackScreen);
  EXPECT_EQ(KX_BMAP_VIRTUAL, int(WIN_BackScreen->kind));
  WIN_SetWorld(10, 5);
  WIN_SetWorld(17, 5);
  EXPECT_EQ(1, WinWorld.displayMode);
  KX_Bmap *v = KX_InitBmap(637, 2, KX_BMAP_VIRTUAL);
  EXPECT_EQ(KX_BMAP_VIRTUAL, int(v->kind));
  EXPECT_EQ(640, int(v->width));
  EXPECT_EQ(640, int(v->bytesPerRow));
  KX_FreeBmap(v);
}

TEST_F(WorldTest, BlitShowsThePaletteColoursAndRebuildsTablesOncePerChange) {
  std::vector<u8> data(768, 0);
  data[3] = 63;       // colour 1 red
  data[6 + 1] = 63;   // colour 2 green
  KX_Palette *p = KX_InitPalette();
  KX_AttribPal(p, data.data(), nullptr, 2);
  KX_AssignPalette(p);
  KX_Bmap *pic = KX_InitBmap(64, 8, KX_BMAP_VIRTUAL);
  KX_RectFill(pic, 0, 0, 31, 7, 1);
  KX_RectFill(pic, 32, 0, 63, 7, 2);
  u32 before = WIN_ColorTableBuilds;
  KX_BitMove(pic, KX_Screen_Var, 0, 0, 63, 7, 0, 0, 0);
  KX_BitMove(pic, KX_Screen_Var, 0, 0, 63, 7, 0, 0, 0);
  EXPECT_LE(WIN_ColorTableBuilds - before, 1u);
  EXPECT_TRUE(Shows(5, 3, 252, 0, 0));
  EXPECT_TRUE(Shows(40, 3, 0, 252, 0));
  // A palette change: the next blit rebuilds once, and the window follows.
  data[3] = 0;
  data[3 + 2] = 63;
  u32 counter = WIN_PaletteCounter;
  KX_AssignPalette(p);
  EXPECT_EQ(counter + 1, WIN_PaletteCounter);
  before = WIN_ColorTableBuilds;
  KX_BitMove(pic, KX_Screen_Var, 0, 0, 63, 7, 0, 0, 0);
  KX_BitMove(pic, KX_Screen_Var, 0, 0, 63, 7, 0, 0, 0);
  EXPECT_EQ(1u, WIN_ColorTableBuilds - before);
  EXPECT_TRUE(Shows(5, 3, 0, 0, 252));
  // A memory bitmap goes through the back bitmap, transparently.
  KX_Bmap *mem = KX_InitBmap(4, 1, KX_BMAP_MEMORY);
  memset(mem->pixels, 0, 4);
  mem->pixels[1] = 11;  // colour 2 after the shift
  KX_BitMove(mem, KX_Screen_Var, 0, 0, 3, 0, 0, 0, 1);
  EXPECT_TRUE(Shows(1, 0, 0, 252, 0));
  // Where the source is 0 the back bitmap's own pixel shows: the back bitmap
  // keeps what the screen showed there (the picture's blue), as for repaints.
  EXPECT_TRUE(Shows(0, 0, 0, 0, 252));
  KX_FreeBmap(mem);
  KX_FreeBmap(pic);
  KX_FreePalette(p);
}

// Mixed shades exist in no system colour set: they show only when the world
// palette's colours reach the system palette.
TEST_F(WorldTest, FadedInMixedShadesReachTheDisplay) {
  struct Shade {
    u8 r, g, b;
  };
  const Shade shades[] = {{13, 37, 50}, {50, 13, 37}, {37, 50, 13}, {21, 42, 7}, {1, 2, 3}};
  const int n = int(sizeof shades / sizeof shades[0]);
  std::vector<u8> data(768, 0);
  for (int k = 0; k < n; ++k) {
    data[(k + 1) * 3] = shades[k].r;
    data[(k + 1) * 3 + 1] = shades[k].g;
    data[(k + 1) * 3 + 2] = shades[k].b;
  }
  KX_Palette *p = KX_InitPalette();
  KX_AttribPal(p, data.data(), nullptr, 2);
  KX_AssignPalette(nullptr);
  KX_Bmap *pic = KX_InitBmap(16 * n, 8, KX_BMAP_VIRTUAL);
  for (int k = 0; k < n; ++k) KX_RectFill(pic, i16(16 * k), 0, i16(16 * k + 15), 7, u16(k + 1));
  KX_BitMove(pic, KX_Screen_Var, 0, 0, i16(16 * n - 1), 7, 0, 0, 0);
  KX_GradiantPalette(p, 200);
  KX_BitMove(pic, KX_Screen_Var, 0, 0, i16(16 * n - 1), 7, 0, 0, 0);
  for (int k = 0; k < n; ++k)
    EXPECT_TRUE(Shows(16 * k + 8, 4, shades[k].r * 4, shades[k].g * 4, shades[k].b * 4))
        << "colour " << k + 1;
  // A single entry changed afterwards shows too.
  KX_AssignColor(10, 60, 30, 10);  // palette entry 10 holds colour 1
  KX_BitMove(pic, KX_Screen_Var, 0, 0, 15, 7, 0, 0, 0);
  EXPECT_TRUE(Shows(8, 4, 240, 120, 40));
  KX_FreeBmap(pic);
  KX_FreePalette(p);
}

TEST_F(WorldTest, InvertingTheScreenUsesItsOwnBackBitmap) {
  KX_RectFill(KX_Screen_Var, 0, 0, 9, 9, 1);
  KX_Bmap *later = KX_InitBmap(16, 16, KX_BMAP_VIRTUAL);
  EXPECT_EQ(later, WIN_ScreenBis);
  u8 before = later->pixels[0];
  KX_InvertRect(KX_Screen_Var, 0, 0, 3, 3);
  EXPECT_EQ(before, later->pixels[0]);
  EXPECT_EQ(255 - 10, WIN_BackScreen->pixels[0]);
  KX_FreeBmap(later);
  EXPECT_EQ(nullptr, WIN_ScreenBis);
  KX_InvertRect(KX_Screen_Var, 0, 0, 3, 3);  // no freed bitmap is touched
  EXPECT_EQ(10, WIN_BackScreen->pixels[0]);
}

TEST_F(WorldTest, PumpDrainsFlaggedMessagesOnly) {
  PostMessageA(window_, WM_KEYDOWN, 'A', 0);
  PostMessageA(window_, WM_USER + 2, 0, 0);
  PostMessageA(window_, WM_KEYDOWN, 'B', 0);
  WIN_UpdateEvent();
  EXPECT_EQ(std::vector<UINT>({WM_KEYDOWN, WM_USER + 2}), g_seen);
  WIN_UpdateEvent();
  EXPECT_EQ(3u, g_seen.size());
  WIN_UpdateEvent();  // an empty queue returns at once
  PostMessageA(window_, WM_USER + 3, 0, 0);
  PostMessageA(window_, WM_USER + 5, 0, 0);
  PostMessageA(window_, WM_USER + 4, 0, 0);
  WIN_WaitEvent(WM_USER + 5);
  EXPECT_EQ(WM_USER + 3, g_seen.back());
  Drain();
  EXPECT_EQ(WM_USER + 4, g_seen.back());
}

TEST_F(WorldTest, InactiveWorldHoldsThePumpUntilResumed) {
  EXPECT_EQ(0, WIN_SetActiveWorld());
  EXPECT_EQ(1, WIN_SetInactiveWorld());
  EXPECT_EQ(0, WIN_SetInactiveWorld());
  EXPECT_EQ(WIN_STATE_OPEN | WIN_STATE_INACTIVE, WinWorld.state);
  g_activations = g_deactivations = 0;
  WIN_SetActivateAppCallback([] { ++g_activations; });
  WIN_SetDesactivateAppCallback([] { ++g_deactivations; });
  PostMessageA(window_, WM_USER + 7, 0, 0);
  PostMessageA(window_, WM_USER + 1, 0, 0);  // the window procedure resumes
  WIN_UpdateEvent();
  EXPECT_EQ(WIN_STATE_OPEN, WinWorld.state);
  EXPECT_EQ(1, g_deactivations);
  EXPECT_EQ(1, g_activations);
  EXPECT_EQ(WM_USER + 1, g_seen.back());
  WIN_ResetActivateAppCallback();
  WIN_ResetDesactivateAppCallback();
  EXPECT_EQ(nullptr, ActivateAppCallback);
}

}  // namespace
