// Keys, typed characters and mouse buttons posted to a real window reach the
// library's state through the window procedure while a read pumps messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "kx_input.h"
#include "kx_sys_input.h"
#include "win_window.h"

namespace {

// The window procedure passes input messages through the library's routing,
// as the game's own does.
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A routed message ends here. The rest must reach DefWindowProcA, which creating and destroying
  // the window depend on.
  if (WIN_RouteInputMessage(message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KxInputTest";
    // The class outlives the window, so in a later test of the same process this call fails on the
    // duplicate name and the first registration serves.
    RegisterClassA(&wc);
    window_ = CreateWindowA("KxInputTest", "input", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                            nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window_);
    WinWorld.window = window_;
    WIN_ClearKeyMap();
    KX_FlushKbd();
    KX_InstallSpecialKey();
    KX_MousePresent_Var = 1;
  }
  void TearDown() override {
    WinWorld.window = nullptr;
    DestroyWindow(window_);
  }
  // Posting only queues the message. Nothing changes in the library until one of its reads pumps
  // the queue.
  void Post(UINT message, WPARAM wParam) { ASSERT_TRUE(PostMessageA(window_, message, wParam, 0)); }
  HWND window_ = nullptr;
};

TEST_F(Messages, KeysReachTheKeyMapAndSpecialSlots) {
  KX_SetSpecialKey(11, 'P', 'P');
  Post(WM_KEYDOWN, VK_NUMPAD7);
  Post(WM_KEYDOWN, 'P');
  EXPECT_EQ(1, KX_KeyMap(VK_NUMPAD7));
  EXPECT_EQ(1, KX_KeyMap('7'));
  EXPECT_EQ(1, KX_KeyMap(0xDA + 10));
  Post(WM_KEYUP, 'P');
  EXPECT_EQ(0, KX_KeyMap(0xDA + 10));
  // Keypad 7 is still down at this point, yet the any-key read is 0 once P, the latest key, has
  // been released.
  EXPECT_EQ(0, KX_IsKeyPressed());
  Post(WM_KEYUP, VK_NUMPAD7);
  EXPECT_EQ(0, KX_KeyMap('7'));
}

TEST_F(Messages, TypedCharactersComeOutInOrder) {
  const char *text = "race";
  for (const char *c = text; *c; ++c) Post(WM_CHAR, WPARAM(u8(*c)));
  Post(WM_CHAR, 0xE9);
  for (const char *c = text; *c; ++c) EXPECT_EQ(u8(*c), KX_ReadKey());
  // The ANSI code 0xE9 posted above is an e with an acute accent, which is 0x82 in OEM code pages
  // 437 and 850.
  EXPECT_EQ(0x82, KX_ReadKey());
  EXPECT_EQ(0, KX_ReadKey());
}

TEST_F(Messages, MouseButtonsFollowTheLatestButtonMessage) {
  u16 b = 0;
  // The wParam of a button message holds the state of all buttons, so one left-press message
  // reports 1 | 2 = 3.
  Post(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(3, b);
  Post(WM_LBUTTONUP, MK_RBUTTON);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(2, b);
  Post(WM_RBUTTONUP, 0);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(0, b);
}

}  // namespace
