// The library's key map, special keys, typed characters, joystick keys and
// mouse buttons as the window procedure's entry points fill them.
#include <gtest/gtest.h>

#include "kx_input.h"
#include "kx_sys_input.h"

namespace {

class Input : public ::testing::Test {
 protected:
  // The key map, typed characters and buttons are global and outlast a test, so each test starts
  // by emptying them. With no joystick present, joystick bits can come from keys alone.
  void SetUp() override {
    WIN_ClearKeyMap();
    KX_FlushKbd();
    KX_InstallSpecialKey();
    WIN_SetClickMouse(0);
    KX_MousePresent_Var = 1;
    KX_JoystickPresent_Var = 0;
  }
  void TearDown() override { KX_UninstallSpecialKey(); }
};

TEST_F(Input, KeypadKeysAlsoAnswerAsTheirCharacter) {
  struct Case {
    u16 key, folded;
  } cases[] = {{103, '7'}, {96, '0'}, {105, '9'}, {106, '*'}, {107, '+'},
               {109, '-'}, {110, '.'}, {111, '/'}, {108, 108}, {65, 65}};
  // Keypad digits run from 96, so 103 folds to '0' + 7 = '7'. Codes 108 and 65 have no other
  // character and answer as themselves. Each pass releases its key, so the next starts with
  // nothing down.
  for (const Case &c : cases) {
    WIN_SetKeyMap(c.key, 1);
    EXPECT_EQ(1, KX_KeyMap(c.key));
    EXPECT_EQ(1, KX_KeyMap(c.folded)) << c.key;
    EXPECT_EQ(1, KX_IsKeyPressed());
    WIN_SetKeyMap(c.key, 0);
    EXPECT_EQ(0, KX_KeyMap(c.key));
    EXPECT_EQ(0, KX_KeyMap(c.folded));
    EXPECT_EQ(0, KX_IsKeyPressed());
  }
  EXPECT_EQ(0, KX_KeyMap(300)) << "codes past the map read 0";
}

TEST_F(Input, SpecialKeysMirrorIntoTheirSlots) {
  // Slot n answers at 0xDA + n - 1, so slot 4 is 0xDD. Either of the two keys raises it, and 0
  // means no second key. Key 101, keypad 5, raises slot 4 through its character '5'.
  KX_SetSpecialKey(1, 'Q', 27);
  KX_SetSpecialKey(4, '5', 0);
  // Slots run from 1 to 16, that is 0xDA to 0xE9. 17 and 0 lie outside and must be ignored, which
  // the loop over all slots checks with A and B held down.
  KX_SetSpecialKey(17, 'A', 'A');
  KX_SetSpecialKey(0, 'B', 'B');
  struct Case {
    u16 key, slot;
  } cases[] = {{27, 0xDA}, {'Q', 0xDA}, {'5', 0xDD}, {101, 0xDD}};
  for (const Case &c : cases) {
    WIN_SetKeyMap(c.key, 1);
    EXPECT_EQ(1, KX_KeyMap(c.slot)) << c.key;
    WIN_SetKeyMap(c.key, 0);
    EXPECT_EQ(0, KX_KeyMap(c.slot)) << c.key;
  }
  WIN_SetKeyMap('A', 1);
  WIN_SetKeyMap('B', 1);
  for (u16 slot = 0xDA; slot <= 0xE9; ++slot) EXPECT_EQ(0, KX_KeyMap(slot)) << slot;
  KX_UninstallSpecialKey();
  WIN_SetKeyMap(27, 1);
  EXPECT_EQ(0, KX_KeyMap(0xDA));
}

TEST_F(Input, TypedCharactersKeepTheirOrderAndTheSeventeenthIsLost) {
  // The buffer holds 16 characters. When it is full the newest is dropped, so 'a' to 'p' survive
  // and 'q' is lost.
  for (int i = 0; i < 17; ++i) WIN_PutKeyBuffer(u16('a' + i));
  for (int i = 0; i < 16; ++i) EXPECT_EQ('a' + i, KX_ReadKey());
  EXPECT_EQ(0, KX_ReadKey());
  WIN_PutKeyBuffer(0xE9);
  EXPECT_EQ(0x82, KX_ReadKey()) << "read in the OEM code page";
}

TEST_F(Input, JoystickBitsFromTheKeys) {
  WIN_SetKeyMap(37, 1);
  WIN_SetKeyMap(32, 1);
  // Left arrow and space give 4 + 16. Enter and up arrow, pressed later, add 32 + 1 for 53 in all.
  EXPECT_EQ(20, KX_ReadJoystick(0));
  EXPECT_EQ(0, KX_ReadJoystick(4));
  WIN_SetKeyMap(13, 1);
  WIN_SetKeyMap(38, 1);
  EXPECT_EQ(20 + 32 + 1, KX_ReadJoystick(0));
}

TEST_F(Input, MouseButtonsOfTheLatestMessage) {
  u16 b = 99;
  // The state 1 | 2 | 8 also carries the Ctrl flag, 8, which must be masked off to leave 3.
  WIN_ClickMouseEvent(0x201, 1 | 2 | 8);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(3, b);
  WIN_ClickMouseEvent(0x202, 2);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(2, b);
  KX_MousePresent_Var = 0;
  u16 x = 9, y = 9;
  KX_ReadMouse(&x, &y, &b);
  EXPECT_EQ(0, x + y + b);
}

TEST_F(Input, EveryReadPassesTheRecorder) {
  // Static because a lambda that becomes a plain function pointer cannot capture a local; set to 0
  // separately so that a repeated run starts afresh.
  static int reads;
  reads = 0;
  KX_InputRecorder_Var = [](u16 v, u16) -> u16 {
    ++reads;
    return v;
  };
  // The two coordinates and the buttons each pass the recorder, even when the caller wants none of
  // them.
  KX_ReadMouse(nullptr, nullptr, nullptr);
  EXPECT_EQ(3, reads);
  KX_KeyMap(65);
  KX_ReadKey();
  EXPECT_EQ(5, reads);
  KX_InputRecorder_Var = nullptr;
}

// A press and its release handled by one pump, before any read.
void Tap(u16 key) {
  WIN_SetKeyMap(key, 1);
  WIN_SetKeyMap(key, 0);
}

TEST_F(Input, AQuickTapReadsAsDownOnceThroughEveryEntry) {
  KX_SetSpecialKey(2, 'P', 0);
  struct Case {
    u16 tapped, read;
  } cases[] = {{'P', 'P'}, {'P', 0xDB}, {100, '4'}, {100, 100}, {27, 27}};
  for (const Case &c : cases) {
    // The key is already up when it is read, so the press must have been remembered. The first
    // read uses it up, whether it asks for the key, its special slot or its keypad character.
    Tap(c.tapped);
    EXPECT_EQ(1, KX_KeyMap(c.read)) << c.tapped << " as " << c.read;
    EXPECT_EQ(0, KX_KeyMap(c.read)) << "counted once: " << c.tapped << " as " << c.read;
    WIN_ClearKeyMap();
  }
}

TEST_F(Input, AHeldKeyIsNotCountedAgainAfterItsRelease) {
  WIN_SetKeyMap('P', 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, KX_KeyMap('P'));
  // A repeat arrives while the key is down and must not count as a new press; otherwise the read
  // after the release would give 1.
  WIN_SetKeyMap('P', 1);  // the keyboard's repeat
  WIN_SetKeyMap('P', 0);
  EXPECT_EQ(0, KX_KeyMap('P'));
  // Pressed again, held through reads, released: one press each time.
  WIN_SetKeyMap('P', 1);
  EXPECT_EQ(1, KX_KeyMap('P'));
  WIN_SetKeyMap('P', 0);
  EXPECT_EQ(0, KX_KeyMap('P'));
}

TEST_F(Input, TheAnyKeyReadSeesATapOnceUnlessTheKeyMapReadIt) {
  Tap('A');
  EXPECT_EQ(1, KX_IsKeyPressed());
  EXPECT_EQ(0, KX_IsKeyPressed());
  // The pause key opens a wait for any key: its own tap does not end it.
  Tap('P');
  // Reading P through the map uses up its tap for the any-key read as well.
  EXPECT_EQ(1, KX_KeyMap('P'));
  EXPECT_EQ(0, KX_IsKeyPressed());
  // Another key's tap, not read through the map, does.
  Tap('P');
  Tap(' ');
  EXPECT_EQ(1, KX_KeyMap('P'));
  EXPECT_EQ(1, KX_IsKeyPressed());
  // A flush forgets a press nobody read, a pause too.
  Tap('Q');
  KX_FlushKbd();
  EXPECT_EQ(0, KX_KeyMap('Q'));
  EXPECT_EQ(0, KX_IsKeyPressed());
  Tap('Q');
  WIN_ClearKeyMap();
  EXPECT_EQ(0, KX_KeyMap('Q'));
  EXPECT_EQ(0, KX_IsKeyPressed());
}

TEST_F(Input, AQuickClickReadsAsPressedOnceByAReadOfTheButtons) {
  u16 b = 99, x, y;
  WIN_ClickMouseEvent(0x201, 1);
  WIN_ClickMouseEvent(0x202, 0);
  KX_ReadMouse(&x, &y, nullptr);  // a position read leaves the click
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(1, b);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(0, b) << "counted once";
  // Right click while the left is held: both read, then the left only.
  WIN_ClickMouseEvent(0x201, 1);
  WIN_ClickMouseEvent(0x204, 3);
  WIN_ClickMouseEvent(0x205, 1);
  i16 dx, dy;
  // The release left only button 1 down, but the remembered right press adds 2, giving 3 once.
  // This read uses up clicks just as KX_ReadMouse does.
  KX_MouseMoveRead(&dx, &dy, &b);
  EXPECT_EQ(3, b);
  KX_MouseMoveRead(&dx, &dy, &b);
  EXPECT_EQ(1, b);
  WIN_SetClickMouse(0);
  WIN_ClickMouseEvent(0x201, 1);
  WIN_SetClickMouse(0);
  KX_ReadMouse(nullptr, nullptr, &b);
  EXPECT_EQ(0, b) << "setting the buttons drops a latched click";
}

TEST_F(Input, RegulatorPeriodAndLateFrames) {
  // 1000 / 12 is 83 whole milliseconds a frame.
  KX_InitReguler(12);
  EXPECT_EQ(83u, KX_RegulePeriod_Var);
  KX_RegulePeriod_Var = 1;
  // The last frame was 50 ms ago with a period of 1 ms, so the frame is about 49 ms late and the
  // result is negative.
  KX_ReguleLast_Var = KX_ReadTimer() - 50;
  EXPECT_LT(KX_Regule(), 0);
}

}  // namespace
