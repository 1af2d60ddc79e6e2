// Race messages: the picture messages drawn over the road (countdown, go,
// final lap, time extended, lap record, places, winner, loser, time up, game
// over) with their voice, their timing on screen, and the championship points
// scale. The end-of-race wait counter lives with the race loop (race_loop.h).
#pragma once
#include "kx_types.h"

const int kMessageIds = 30;

// Message ids of the race.
enum : i16 {
  MSG_PLACE_10 = 0,
  MSG_WINNER = 2,
  MSG_PLACE_1 = 3,
  MSG_LOSER = 4,
  MSG_TIME_EXTENDED = 5,
  MSG_COUNT_ONE = 6,
  MSG_LAP_RECORD = 7,
  MSG_GO = 8,
  MSG_GAME_OVER = 9,
  MSG_FINAL_LAP = 10,
  MSG_COUNT_THREE = 18,
  MSG_PLACE_2 = 19,
  MSG_COUNT_TWO = 20,
  MSG_TIME_UP = 21,
};

// Display modes.
enum : i16 {
  MSGMODE_SCROLL = 0,   // scrolls in from the left, then blinks at the centre
  MSGMODE_STEADY = 1,   // centred and steady
  MSGMODE_COLOURS = 2,  // centred, colour alternating
};

const i32 kMessageY = 100;
const i16 kMessageRepeatTicks = 55;  // the same id is refused this long

extern i16 MessageTicks, MessageColour, LastMessageId;
extern i16 MessagePos[2];  // x, y
extern i32 TicksSinceMessage;
extern u16 MessageMap[kMessageIds];  // non-zero once the message's voice was played
extern u16 ChmpBarem[12];            // championship points of places 1 to 12

// The voice of a message: plays it and answers non-zero for the messages that
// must not repeat in the race. The sound effects plug theirs in; the default
// plays nothing and answers 0.
extern u32 (*F1_MessageVoice)(i16 id);

void DisplayMessage(i16 id, u16 ticks, u16 mode);
void ProcessMessage();
i16 MessageInProcess();
// origin: x in the low 16 bits, y in the high 16 bits.
void DrawHereMsg(u32 origin, i16 id);
void F1_DisplayMessagePosition();
void InitMessageMap();
void F1_InitBareme();
// The message id that shows a place 1 to 10 (-1 for any other).
i16 F1_PlaceMessage(i32 place);
