// Input recording and replay: the .DEM layout of a run of gated reads, replay
// of it over different live input, the size limit of memory recordings, the
// caller's block and the gates switched off.
#include <gtest/gtest.h>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_record.h"
#include "kx_sys_input.h"
#include "kx_testlib.h"

namespace {

// Checks the input recorder from start to stop: gated reads such as KX_KeyMap, KX_ReadMouse and
// KX_PlayEventWord pass through it, go to a .DEM file written directly or by way of memory, and
// come back from KX_PlayEvent or from a block given to KX_PlayPtrEvent. The recorder is global
// state, so SetUp fixes the live input first: no key or button down, no joystick, a mouse present.
// TearDown ends both recording and replay before it looks for a leftover recorder, open file or
// arena block, so a test cut short by an ASSERT is closed too.
class Record : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::ResetLibrary();
    KX_Flags_Var = FL_ERROR;
    KX_MemAsked_Var = 200000;
    ASSERT_EQ(0, KX_InitMemManager());
    WIN_ClearKeyMap();
    WIN_SetClickMouse(0);
    KX_JoystickPresent_Var = 0;
    KX_MousePresent_Var = 1;
  }
  void TearDown() override {
    KX_StopRecording();
    KX_StopPlaying();
    EXPECT_EQ(0, KX_Event_Var);
    EXPECT_EQ(nullptr, KX_InputRecorder_Var);
    EXPECT_EQ(0, KX_NbFile_Var) << "a file was left open";
    EXPECT_EQ(0, KX_NbAlloc_Var) << "a block was left in the arena";
    KX_ShutMemManager();
    WIN_ClearKeyMap();
    kxtest::ResetLibrary();
  }
  // Three key-map reads and one mouse read.
  static void Run(u8 out[3], u16 *buttons) {
    // A replay hands out bytes by position and ignores which key is asked, so recording and replay
    // must make the same calls in the same order. Key 65 is read twice to show that a repeated
    // read takes a byte of its own.
    out[0] = KX_KeyMap(65);
    out[1] = KX_KeyMap(66);
    out[2] = KX_KeyMap(65);
    KX_ReadMouse(nullptr, nullptr, buttons);
  }
  kxtest::TempDir dir;
};

TEST_F(Record, RunIsRecordedInReadOrderAndReplayedOverOtherInput) {
  for (u8 flags : {u8(0), KX_EVENT_INMEMORY}) {
    SCOPED_TRACE(flags);
    WIN_SetKeyMap(65, 1);
    WIN_SetClickMouse(KX_MOUSE_RIGHT);
    KX_RecordEvent("RUN", flags, 1000);
    u8 keys[3];
    u16 buttons = 0;
    Run(keys, &buttons);
    KX_StopRecording();
    EXPECT_EQ(0, KX_Event_Var);
    // 2 presence flags + 3 key bytes + 3 mouse words (buttons, x, y).
    auto bytes = kxtest::ReadBytes("RUN.DEM");
    ASSERT_EQ(11u, bytes.size());
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 1, 0, 1, 2, 0}),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 7));

    // Live input now differs; the replay gives the recorded values, then zeros.
    WIN_ClearKeyMap();
    // Key 66 is down now and 65 is up, the reverse of the recording, so the 1, 0, 1 expected below
    // can come only from the replay.
    WIN_SetKeyMap(66, 1);
    WIN_SetClickMouse(KX_MOUSE_LEFT);
    KX_JoystickPresent_Var = 1;
    KX_MousePresent_Var = 0;
    ASSERT_EQ(1, KX_PlayEvent("RUN", flags));
    EXPECT_EQ(0, KX_JoystickPresent_Var);
    EXPECT_EQ(1, KX_MousePresent_Var);
    u8 again[3];
    buttons = 0;
    Run(again, &buttons);
    EXPECT_EQ(1, again[0]);
    EXPECT_EQ(0, again[1]);
    EXPECT_EQ(1, again[2]);
    EXPECT_EQ(KX_MOUSE_RIGHT, buttons);
    // The result 1 means that the recording is used up: all 11 bytes have been read here. With
    // bytes left it is 0.
    EXPECT_EQ(1, KX_IsThereAnyEvent());
    EXPECT_EQ(0, KX_KeyMap(66));
    EXPECT_EQ(0, KX_ReadKey());
    EXPECT_EQ(11u, KX_EventSize_Var);
    KX_StopPlaying();
    EXPECT_EQ(1, KX_KeyMap(66)) << "live input passes again after the replay";
    // The second pass expects the same header again, with a mouse flag of 1, and no key down but
    // 65.
    KX_MousePresent_Var = 1;
    WIN_ClearKeyMap();
  }
}

TEST_F(Record, MemoryRecordingKeepsOnlyItsSize) {
  KX_RecordEvent("CUT", KX_EVENT_INMEMORY, 100);
  for (u16 i = 0; i < 60; i++) EXPECT_EQ(i, KX_PlayEventWord(i)) << "the value is returned";
  EXPECT_EQ(100u, KX_EventSize_Var);
  KX_StopRecording();
  auto bytes = kxtest::ReadBytes("CUT.DEM");
  ASSERT_EQ(100u, bytes.size());
  // Two presence flags leave 98 of the 100 bytes, room for 49 words, 0 to 48. The last sits in
  // bytes 98 and 99, low byte first.
  EXPECT_EQ(48, bytes[98] | bytes[99] << 8) << "the last word that fitted";
}

TEST_F(Record, CallerBlockReplaysEveryWidthThenZeros) {
  // Two presence flags, a word, a long, three characters and one spare byte: 2 + 2 + 4 + 3 + 1 =
  // 12.
  unsigned char block[] = {1, 0, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'a', 'b', 'c', 9};
  KX_PlayPtrEvent(block, sizeof block);
  EXPECT_EQ(1, KX_JoystickPresent_Var);
  EXPECT_EQ(0, KX_MousePresent_Var);
  // The argument is the live value. A replay must return the block's value instead of the 7.
  EXPECT_EQ(0x1234, KX_PlayEventWord(7));
  EXPECT_EQ(0x12345678u, KX_PlayEventLong(7));
  char text[4] = "xyz";
  KX_PlayEventPtr(text, 3);
  EXPECT_STREQ("abc", text);
  EXPECT_EQ(0, KX_IsThereAnyEvent());
  // A word does not fit in the one byte left: nothing is read, the position ends.
  EXPECT_EQ(0, KX_PlayEventWord(7));
  EXPECT_EQ(1, KX_IsThereAnyEvent());
  // Past the end a pointer read leaves the caller's buffer as it was, while the byte, word and
  // long reads give 0.
  KX_PlayEventPtr(text, 3);
  EXPECT_STREQ("abc", text);
  EXPECT_EQ(0, KX_PlayEventByte(5));
  KX_StopPlaying();
  EXPECT_EQ(9, block[11]) << "the caller's block is left alone";
}

TEST_F(Record, GatesSwitchedOffPassLiveValuesWithoutMoving) {
  KX_RecordEvent("OFF", 0, 1000);
  KX_PlayEventWord(1);
  u32 at = KX_EventSize_Var;
  KX_DesactivateEvent_Var();
  WIN_SetKeyMap(70, 1);
  EXPECT_EQ(1, KX_KeyMap(70));
  EXPECT_EQ(77, KX_PlayEventWord(77));
  EXPECT_EQ(at, KX_EventSize_Var);
  KX_ReactivateEvent();
  EXPECT_EQ(KX_EVENT_RECORD, KX_Event_Var);
  KX_PlayEventWord(2);
  KX_StopRecording();
  // Two flags and the words 1 and 2 make 6 bytes; the 77 passed with the gates off is not among
  // them.
  EXPECT_EQ(6u, kxtest::ReadBytes("OFF.DEM").size());
}

TEST_F(Record, StartsThatCannotHappen) {
  EXPECT_EQ(0, KX_PlayEvent("NONE", 0));
  EXPECT_EQ(0, KX_PlayEvent("NONE", KX_EVENT_INMEMORY));
  EXPECT_EQ(0, KX_Event_Var);
  EXPECT_EQ(nullptr, KX_InputRecorder_Var);
  // With error reports off, errors 20 return and leave the recorder off.
  std::filesystem::create_directory("TAKEN.DEM");
  KX_RecordEvent("TAKEN", 0, 100);
  EXPECT_EQ(0, KX_Event_Var);
  // LONGERNAME.DEM has 14 characters, one too many.
  KX_RecordEvent("LONGERNAME", KX_EVENT_INMEMORY, 100);
  EXPECT_EQ(0, KX_Event_Var) << "a name.DEM longer than 13 characters is refused";
  KX_RecordEvent("BIG", KX_EVENT_INMEMORY, 0x7FFFFFFF);
  EXPECT_EQ(0, KX_Event_Var);
}

TEST_F(Record, EmptyRecordingReplaysZeros) {
  kxtest::WriteBytes("EMPTY.DEM", {});
  for (u8 flags : {u8(0), KX_EVENT_INMEMORY}) {
    ASSERT_EQ(1, KX_PlayEvent("EMPTY", flags));
    // The file lacks even the two presence flags, yet the replay starts and the missing flags
    // count as 0.
    EXPECT_EQ(0, KX_MousePresent_Var);
    EXPECT_EQ(0u, KX_PlayEventLong(5));
    KX_StopPlaying();
  }
}

}  // namespace

namespace {

// A recording from elsewhere may hold any word where a random number was drawn.
TEST_F(Record, ReplayedRandomStaysInRange) {
  // KX_Random(n) may return n itself, so a recorded word above n is brought down to n: 6 for 5
  // gives 5, and 9 for 0 gives 0.
  struct Case {
    u16 recorded, n, expected;
  } const kCases[] = {
      {3, 5, 3}, {5, 5, 5}, {6, 5, 5}, {0xFFFF, 5, 5}, {9, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF},
  };
  u8 block[2 + 2 * (sizeof kCases / sizeof kCases[0])] = {0, 1};
  size_t at = 2;
  for (const Case &c : kCases) {
    block[at++] = u8(c.recorded);
    block[at++] = u8(c.recorded >> 8);
  }
  KX_PlayPtrEvent(block, sizeof block);
  for (const Case &c : kCases) EXPECT_EQ(c.expected, KX_Random(c.n)) << c.recorded << " for " << c.n;
  KX_StopPlaying();
}

}  // namespace
