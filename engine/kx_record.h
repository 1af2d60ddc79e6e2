// Korvex input recording and replay. Every value the library's input reads
// pass through the gates below: recording appends it, replaying hands back
// the recorded value in its place, otherwise it passes through.
//
// .DEM layout (no header of its own, little-endian):
//   +0  u8   joystick-present flag at the start of the recording
//   +1  u8   mouse-present flag
//   +2  ...  every gated value in read order, each in its own width:
//            u8 key-map reads, u16 the other reads, u32 and raw blocks
//            where the program gates them
#pragma once
#include "kx_types.h"

// Mode bits of KX_Event_Var.
enum : u16 {
  KX_EVENT_PLAY = 1,    // replaying
  KX_EVENT_RECORD = 2,  // recording
  KX_EVENT_MEMORY = 4,  // the recording is in an arena block, else in a file
  KX_EVENT_CALLER = 8,  // the block belongs to the caller
};
// Flag of KX_RecordEvent and KX_PlayEvent: keep the recording in memory.
const u8 KX_EVENT_INMEMORY = 4;
const char KX_DEM_EXT[] = ".DEM";
const u32 KX_DEM_HEADER = 2;  // the two presence flags

extern u16 KX_Event_Var;
extern u32 KX_EventSize_Var;            // position: bytes moved so far

// Gates: the next recorded value when replaying (value unused), the value
// written and returned when recording, else the value.
u8 KX_PlayEventByte(u8 value);
u16 KX_PlayEventWord(u16 value);
u32 KX_PlayEventLong(u32 value);
void KX_PlayEventPtr(void *block, u32 n);

// One value at the position; past the size nothing moves, the position is
// set to the size and readers give 0 (the block reader leaves the block).
u8 KX_ReadEventByte();
u16 KX_ReadEventWord();
u32 KX_ReadEventLong();
void KX_ReadEventPtr(void *block, u32 n);
void KX_WriteEventByte(u8 value);
void KX_WriteEventWord(u16 value);
void KX_WriteEventLong(u32 value);
void KX_WriteEventPtr(const void *block, u32 n);

// Starts recording into name.DEM, in memory (flags KX_EVENT_INMEMORY, size
// bytes, written at the stop) or straight to the file; error 20 when it
// cannot start.
void KX_RecordEvent(const char *name, u8 flags, u32 size);
void KX_StopRecording();
// 1 when replay of name.DEM started, 0 when the file does not exist; error
// 21 when it exists and cannot be opened or loaded.
u8 KX_PlayEvent(const char *name, u8 flags);
void KX_PlayPtrEvent(void *block, u32 size);  // the caller keeps the block
void KX_StopPlaying();
u8 KX_IsThereAnyEvent();  // 1 when the position has reached the size
void KX_DesactivateEvent_Var();
void KX_ReactivateEvent();
