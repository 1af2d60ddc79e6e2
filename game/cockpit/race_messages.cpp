// Race messages: starting one (repeat rules, cockpit edge restored under it,
// voice), moving and blinking it once a frame, drawing its spans into the
// render buffer, the place message, and the championship points scale.
#include "race_messages.h"

#include "bitmap_slots.h"
#include "bufmode.h"
#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "kx_bmap.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "spans.h"

// Shows one picture message at a time over the road. DisplayMessage decides whether a request is
// accepted, sets the shared position, time and mode, and draws the first frame through
// ProcessMessage, which must then run once a frame to move, blink and expire it. InitMessageMap
// lifts the once-only blocks, and F1_InitBareme fills the points table independently of the
// messages.
i16 MessageTicks, MessageColour = 160, LastMessageId = -1;
static i16 MessageId = -1, MessageMode, FinalLapShown;
i16 MessagePos[2] = {0, kMessageY};
i32 TicksSinceMessage = kMessageRepeatTicks;
u16 MessageMap[kMessageIds];
u16 ChmpBarem[12];

namespace {

u32 NoVoice(i16) { return 0; }

const i16 kColourBright = 160, kColourDark = 30;

bool Enlarged() { return GraphBufMode == 4 || GraphBufMode == 5; }

// The message's place and look for this frame; draws it when shown.
void DrawCurrent() {
  // Each half goes through u16 so that a negative x does not spill into y: -320 travels as 65216,
  // and DrawHereMsg turns it back with an i16 cast.
  DrawHereMsg(u32(u16(MessagePos[0])) | (u32(u16(MessagePos[1])) << 16), MessageId);
}

}  // namespace

u32 (*F1_MessageVoice)(i16 id) = NoVoice;

void DisplayMessage(i16 id, u16 ticks, u16 mode) {
  if (id < 0 || id >= kMessageIds) return;
  if (id == MSG_FINAL_LAP) {
    if (FinalLapShown) return;
    FinalLapShown = 1;
  }
  if (MessageMap[id] != 0) return;
  // Only the same id has to wait; a different one replaces the running message at once.
  if (id == LastMessageId && TicksSinceMessage < kMessageRepeatTicks) return;

  LastMessageId = id;
  TicksSinceMessage = 0;
  // A scrolling message starts 320 left of the buffer's edge. With a 640-wide buffer it covers 640
  // pixels at 10 a tick, so 64 of its ticks go on the way in.
  MessagePos[0] = mode == MSGMODE_SCROLL ? i16(-320) : i16(Buffer_Largeure / 2);
  MessagePos[1] = kMessageY;
  MessageId = id;
  MessageTicks = i16(ticks);
  MessageMode = i16(mode);
  if (mode != MSGMODE_COLOURS) MessageColour = kColourBright;

  // The message may cover the cockpit's top edge: its opaque part is laid
  // back over the road picture first.
  if (!Enlarged() && KX_BMap2 && KX_BMap0) {
    KX_BMap2->kind = KX_BMAP_MASKED;
    KX_BitMove(KX_BMap2, KX_BMap0, 140, 0, 511, 39, 140, 201, 1);
  }
  UpdateRegime();
  ProcessMessage();
  MessageMap[id] = u16(F1_MessageVoice(id) != 0 ? 1 : 0);
}

void ProcessMessage() {
  TicksSinceMessage += MultForTime;
  if (MessageTicks != 0) {
    MessageTicks = i16(MessageTicks - MultForTime);
    const i16 centre = i16(Buffer_Largeure / 2);
    if (MessagePos[0] < centre) {
      i32 x = MessagePos[0] + 10 * MultForTime;
      MessagePos[0] = i16(x > centre ? centre : x);
      DrawCurrent();
    } else {
      MessagePos[0] = centre;
      // The phase changes every 15 ticks. A scrolled message with 59 ticks left is shown, with 44
      // hidden, with 29 shown, and it stays hidden for the last 15.
      const bool odd = ((MessageTicks / 15) & 1) != 0;
      switch (MessageMode) {
        case MSGMODE_STEADY:
          DrawCurrent();
          break;
        case MSGMODE_SCROLL:
          if (odd) DrawCurrent();
          break;
        default:
          MessageColour = odd ? kColourBright : kColourDark;
          DrawCurrent();
          break;
      }
    }
  }
  // A long frame can take the count below zero. Without this reset the test for non-zero above
  // would keep the message alive.
  if (MessageTicks < 0) MessageTicks = 0;
}

i16 MessageInProcess() { return (MessageTicks > 0 || F1_RaceHooks.SoundInProcess()) ? 1 : 0; }

void DrawHereMsg(u32 origin, i16 id) {
  if (id < 0 || id >= kMessageIds || !GraphMessage[id] || !KX_BMap0 || !KX_BMap0->pixels) return;
  OffscreenBits = KX_BMap0->pixels;
  const i32 ox = i16(origin & 0xFFFF), oy = i16(origin >> 16);
  const LineList *list = GraphMessage[id];
  const u32 pattern = PatternOf(MessageColour);
  // Entry 0 is passed over, so a list with a count of 0 or 1 draws nothing.
  for (u32 k = 1; k < list->count; ++k) {
    const PasLine &pas = list->pas[k];
    const i32 y = oy + pas.y;
    Transfert(RowPtr(y), pas.length, pattern, ox + pas.x, y);
  }
}

i16 F1_PlaceMessage(i32 place) {
  // Places 3 to 9 follow 20 minus the place, so place 3 is id 17. Place 10 is id 0, which is why
  // callers test for a negative answer.
  static const i16 kByPlace[11] = {-1, MSG_PLACE_1, MSG_PLACE_2, 17, 16, 15, 14, 13, 12, 11,
                                   MSG_PLACE_10};
  return place >= 1 && place <= 10 ? kByPlace[place] : i16(-1);
}

void F1_DisplayMessagePosition() {
  // GetPosition counts upwards to the lead: 9 gives place 1 and 0 gives place 10.
  const i16 id = F1_PlaceMessage(BNR_FORMUL + 1 - GetPosition());
  if (id >= 0) F1_RaceHooks.DisplayMessage(id, 60, MSGMODE_STEADY);
}

void InitMessageMap() {
  for (u16 &m : MessageMap) m = 0;
  FinalLapShown = 0;
}

void F1_InitBareme() {
  static const u16 kScales[3][6] = {{10, 6, 4, 3, 2, 1}, {8, 5, 3, 2, 1, 0}, {5, 3, 2, 1, 0, 0}};
  // Rows run from the most to the least generous scale. A ConcParm above 2 uses the last, where
  // only the first four places score.
  const i32 d = ConcParm < 0 ? 0 : ConcParm > 2 ? 2 : ConcParm;
  for (int place = 0; place < 12; ++place) ChmpBarem[place] = place < 6 ? kScales[d][place] : 0;
}
