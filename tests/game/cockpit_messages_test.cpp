// Race messages (repeat rules, scrolling, blinking, colours, spans and their
// clipping), the wait counter of the end of a race, the place messages and
// the championship points scale.
#include <vector>

#include "cockpit_testlib.h"

namespace {

using namespace cockpittest;

// A message of two spans around its origin: row 0 columns -10..9 and row 5
// columns -2..1; record 0 (never drawn) would fill row 50.
class Messages : public Cockpit {
 protected:
  // Every message slot shares the one list held in storage_, so each id draws the same two spans,
  // apart from id 1, whose slot is emptied to stand for a missing picture. LastMessageId -1 and a
  // count of 1000 ticks leave no earlier message to hold back a test's first one.
  void SetUp() override {
    Cockpit::SetUp();
    const PasLine pas[3] = {{-300, 50, 0, 600}, {-10, 0, 0, 20}, {-2, 5, 0, 4}};
    storage_.assign(2 + sizeof pas, 0);
    LineList *list = reinterpret_cast<LineList *>(storage_.data());
    list->count = 3;
    memcpy(list->pas, pas, sizeof pas);
    for (LineList *&m : GraphMessage) m = list;
    GraphMessage[1] = nullptr;
    InitMessageMap();
    LastMessageId = -1;
    MessageTicks = 0;
    TicksSinceMessage = 1000;
  }
  // The slots must be emptied here because the list they point to dies with the fixture's vector.
  void TearDown() override {
    for (LineList *&m : GraphMessage) m = nullptr;
    Cockpit::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ProcessMessage();
  }
  std::vector<u8> storage_;
};

u32 VoiceForWinner(i16 id) { return id == MSG_WINNER ? 1 : 0; }

// The flag is a function-local static so that Sound, a plain function without arguments, can serve
// as the hook and still be steered by a test.
i16 &SoundPlaying() {
  static i16 playing;
  return playing;
}
i16 Sound() { return SoundPlaying(); }

TEST_F(Messages, RepeatRules) {
  struct Call {
    i16 id;
    int framesBefore;
    bool shown;
  };
  struct Case {
    const char *what;
    bool voice;
    std::vector<Call> calls;
  } cases[] = {
      {"countdown two twice 30 ticks apart", false, {{20, 1, true}, {20, 30, false}}},
      {"countdown two twice 60 ticks apart", false, {{20, 1, true}, {20, 60, true}}},
      {"the final lap once a race", false, {{10, 1, true}, {10, 100, false}}},
      {"different ids follow at once", false, {{18, 1, true}, {20, 1, true}, {6, 1, true}}},
      {"winner with its voice played", true, {{2, 1, true}, {2, 100, false}}},
      {"winner without a voice", false, {{2, 1, true}, {2, 53, false}, {2, 2, true}}},
  };
  for (const Case &c : cases) {
    InitMessageMap();
    LastMessageId = -1;
    F1_MessageVoice = c.voice ? VoiceForWinner : savedVoice_;
    // A refused call must not restart the wait: the winner is refused after 53 frames, then
    // accepted only 2 frames later.
    for (const Call &call : c.calls) {
      Frames(call.framesBefore);
      DisplayMessage(call.id, 60, MSGMODE_STEADY);
      // An accepted message restarts the count and runs its first frame at once, so the count
      // equals one frame's ticks. The id is checked too, since a refused call leaves the previous
      // message's values.
      const bool shown = TicksSinceMessage == MultForTime && LastMessageId == call.id;
      EXPECT_EQ(call.shown, shown) << c.what << ", id " << call.id;
    }
  }
}

TEST_F(Messages, ScrollsInThenBlinksAtTheCentre) {
  DisplayMessage(MSG_TIME_EXTENDED, 200, MSGMODE_SCROLL);
  EXPECT_EQ(-310, MessagePos[0]);
  EXPECT_EQ(kMessageY, MessagePos[1]);
  for (int k = 1; k <= 210; ++k) {
    // Cleared before each frame, so a pixel left by the previous one cannot pass for a drawn
    // message.
    memset(KX_BMap0->pixels, 0, size_t(640) * KX_BMap0->height);
    ProcessMessage();
    const i32 ticks = 199 - k;
    bool expect;
    // The origin moves 10 columns a frame: -310 + 10 * 63 = 320, the centre. From there the
    // remaining time decides: at k = 64, 135 / 15 = 9 is odd and shows the message; at k = 75, 124
    // / 15 = 8 hides it.
    if (k <= 63) {
      ASSERT_EQ(-310 + 10 * k, MessagePos[0]) << k;
      expect = MessagePos[0] >= -9;  // some of row 0's span is on the buffer
    } else {
      ASSERT_EQ(320, MessagePos[0]);
      expect = ((ticks / 15) & 1) != 0;
    }
    if (k >= 199) expect = false;  // its time is up
    // While the origin is left of the buffer, column 0 is sampled instead.
    const int x = MessagePos[0] < 0 ? 0 : MessagePos[0];
    EXPECT_EQ(expect, Buf(x, 100) != 0) << "frame " << k << " x " << MessagePos[0];
  }
  EXPECT_EQ(0, MessageTicks);
}

TEST_F(Messages, ColourModeAlternates) {
  DisplayMessage(MSG_LAP_RECORD, 90, MSGMODE_COLOURS);
  EXPECT_EQ(320, MessagePos[0]);
  for (int k = 1; k < 89; ++k) {
    ProcessMessage();
    // The first frame has 88 ticks left, 88 / 15 = 5, odd, so colour 160; at k = 15, 74 / 15 = 4
    // turns it to 30.
    const bool odd = (((89 - k) / 15) & 1) != 0;
    EXPECT_EQ(odd ? 160 : 30, MessageColour) << k;
    EXPECT_EQ(odd ? 160 : 31, Buf(320, 100)) << k;  // colour 30 shows 31 through LongPal
  }
}

TEST_F(Messages, StartsShownAndRestoresTheCockpitEdge) {
  DisplayMessage(MSG_GO, 60, MSGMODE_STEADY);
  EXPECT_EQ(59, MessageTicks);
  EXPECT_EQ(160, Buf(320, 100));
  EXPECT_EQ(160, Buf(319, 105));
  EXPECT_EQ(0, Buf(322, 105));
  EXPECT_EQ(0, Buf(100, 150)) << "record 0 is not drawn";
  EXPECT_EQ(kCockpit, Buf(140, 201));
  EXPECT_EQ(kCockpit, Buf(500, 240));
  // Mode also replaces the buffer with a cleared one, so nothing drawn above can satisfy the
  // checks below.
  Mode(4);
  DisplayMessage(MSG_COUNT_ONE, 60, MSGMODE_STEADY);
  EXPECT_EQ(160, Buf(160, 100));
  EXPECT_EQ(0, Buf(200, 211)) << "no cockpit in the enlarged modes";
}

TEST_F(Messages, SpansAreClipped) {
  MessageColour = 160;
  // The position packs x in the low word and y in the high one. Row 0's span covers columns -5..14
  // here; unclipped, its first five pixels would land at the end of row 199.
  DrawHereMsg(5u | (200u << 16), MSG_GO);
  for (int x = 0; x <= 14; ++x) EXPECT_EQ(160, Buf(x, 200)) << x;
  EXPECT_EQ(0, Buf(15, 200));
  EXPECT_EQ(0, Buf(639, 199)) << "no wrap into the row above";
  BottomMax = 120;
  const int before = BufferCount();
  DrawHereMsg(320u | (116u << 16), MSG_GO);  // row 116 drawn, row 121 below the clip
  EXPECT_EQ(before + 20, BufferCount());
  DrawHereMsg(320u | (10u << 16), 1);  // a missing picture draws nothing
  DrawHereMsg(320u | (10u << 16), 40);
  EXPECT_EQ(before + 20, BufferCount());
}

TEST_F(Messages, TimeRunsOutInBigSteps) {
  DisplayMessage(MSG_GAME_OVER, 5, MSGMODE_STEADY);
  // The first frame left 4 ticks, so a step of 6 would pass zero; the time must stop at 0.
  MultForTime = 6;
  ProcessMessage();
  EXPECT_EQ(0, MessageTicks);
  EXPECT_EQ(0, MessageInProcess());
  F1_RaceHooks.SoundInProcess = Sound;
  SoundPlaying() = 1;
  EXPECT_EQ(1, MessageInProcess()) << "a voice still speaking";
  SoundPlaying() = 0;
  DisplayMessage(MSG_WINNER, 60, MSGMODE_STEADY);
  EXPECT_EQ(1, MessageInProcess());
}

TEST(CockpitMessages, PlaceMessages) {
  // Indexed by place: 0 and 11 lie outside the places and give -1, while place 10 gives 0, a real
  // message id.
  const i16 want[12] = {-1, 3, 19, 17, 16, 15, 14, 13, 12, 11, 0, -1};
  for (int place = 0; place < 12; ++place) EXPECT_EQ(want[place], F1_PlaceMessage(place)) << place;
}

TEST(CockpitMessages, PointsScaleByDifficulty) {
  const u16 want[3][12] = {{10, 6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0},
                           {8, 5, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0},
                           {5, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}};
  const i16 saved = ConcParm;
  for (int d = 0; d < 3; ++d) {
    ConcParm = i16(d);
    F1_InitBareme();
    for (int p = 0; p < 12; ++p) EXPECT_EQ(want[d][p], ChmpBarem[p]) << d << " " << p;
  }
  ConcParm = saved;
}

TEST(CockpitMessages, WaitCounter) {
  // WaitRangeStatus(60, 0) holds strictly between the bounds, never at 0.
  for (int v = 0; v <= 61; ++v) {
    InitWaiting(v);
    EXPECT_EQ(v >= 1 && v <= 59 ? 1 : 0, WaitRangeStatus(60, 0)) << v;
    // The two bounds may come in either order.
    EXPECT_EQ(WaitRangeStatus(0, 60), WaitRangeStatus(60, 0)) << v;
    EXPECT_EQ(v == 0 ? 1 : 0, WaitStatus()) << v;
  }
  struct Case {
    i32 start, ticks, after;
  } cases[] = {{480, 1, 479}, {3, 4, 0}, {0, 2, 0}, {600, 6, 594}};
  const i32 saved = MultForTime;
  for (const Case &c : cases) {
    InitWaiting(c.start);
    MultForTime = c.ticks;
    // A step larger than what is left ends at 0, as with 3 - 4, and a counter already at 0 stays
    // there.
    ProcessWaiting();
    EXPECT_EQ(c.after, F1_WaitCounter) << c.start;
  }
  MultForTime = saved;
}

}  // namespace
