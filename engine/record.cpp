// Input recording and replay: the recorder state, the byte, word, long and
// block gates that the input reads call, and the .DEM file or arena block
// behind them.
#include "kx_errors.h"
#include "kx_record.h"

#include <cstdio>
#include <cstring>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"

// Passes input values through a recorder that can log them or replace them with logged ones.
// Starting a session stops the one that runs, sets the mode bits and hooks InputGate into the
// input layer. The gates then read or write at one shared position, through Move, over a file or a
// memory block. A recording opens with two bytes for joystick and mouse presence. Values carry no
// type mark, so a replay must ask for the same sizes in the same order as the recording.
u16 KX_Event_Var;
static u8 *KX_EventPtr_Var;
static u16 KX_EventFile_Var = KX_BADHANDLE;  // 0xFFFF for a memory recording
static char KX_EventFileName_Var[14];  // name.DEM of a memory recording
// Byte position for reading and writing alike; Move keeps it at or below the total size.
u32 KX_EventSize_Var;
static u32 KX_EventTotalSize_Var;  // size of the recording
static u16 KX_EventSave_Var;  // mode put aside by KX_DesactivateEvent_Var

namespace {

// The input layer's hook: byte reads come with size 1, the others with 2.
u16 InputGate(u16 value, u16 size) {
  return size == 1 ? KX_PlayEventByte(u8(value)) : KX_PlayEventWord(value);
}

// True (and the position set to the size) when n more bytes do not fit.
bool PastEnd(u32 n) {
  // Compared by subtraction so that no sum can wrap. With size 10 and position 8, two bytes fit;
  // four do not, and the position jumps to 10, after which single bytes fail too.
  if (n <= KX_EventTotalSize_Var && KX_EventSize_Var <= KX_EventTotalSize_Var - n) return false;
  KX_EventSize_Var = KX_EventTotalSize_Var;
  return true;
}

bool Move(void *bytes, u32 n, bool write) {
  if (PastEnd(n)) return false;
  bool done;
  if (KX_Event_Var & KX_EVENT_MEMORY) {
    u8 *at = KX_EventPtr_Var + KX_EventSize_Var;
    if (write)
      memcpy(at, bytes, n);
    else
      memcpy(bytes, at, n);
    done = true;
  } else if (write) {
    done = KX_Write(KX_EventFile_Var, bytes, n) == i32(n);
  } else {
    done = KX_Read(KX_EventFile_Var, bytes, n) == i32(n);
  }
  // The position advances even when the file call came up short; only the result tells the caller.
  KX_EventSize_Var += n;
  return done;
}

void DemName(const char *name, char *out, size_t size) { snprintf(out, size, "%s%s", name, KX_DEM_EXT); }

void Start(u16 mode) {
  KX_Event_Var = mode;
  KX_EventSize_Var = 0;
  KX_InputRecorder_Var = InputGate;
}

void ReadPresence() {
  KX_JoystickPresent_Var = KX_ReadEventByte();
  KX_MousePresent_Var = KX_ReadEventByte();
}

}  // namespace

u8 KX_ReadEventByte() {
  u8 v[1] = {0};
  // A failed read gives 0, the same as a logged zero.
  return Move(v, 1, false) ? v[0] : 0;
}

u16 KX_ReadEventWord() {
  u8 v[2] = {0, 0};
  return Move(v, 2, false) ? KX_ReadLMWord(v) : 0;
}

u32 KX_ReadEventLong() {
  u8 v[4] = {0, 0, 0, 0};
  return Move(v, 4, false) ? KX_ReadLMLong(v) : 0;
}

void KX_ReadEventPtr(void *block, u32 n) {
  if (PastEnd(n)) return;
  Move(block, n, false);
}

void KX_WriteEventByte(u8 value) { Move(&value, 1, true); }

void KX_WriteEventWord(u16 value) {
  // Stored low byte first whatever the machine: 0x1234 becomes 0x34, 0x12.
  u8 v[2] = {u8(value), u8(value >> 8)};
  Move(v, 2, true);
}

void KX_WriteEventLong(u32 value) {
  u8 v[4] = {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
  Move(v, 4, true);
}

void KX_WriteEventPtr(const void *block, u32 n) { Move(const_cast<void *>(block), n, true); }

u8 KX_PlayEventByte(u8 value) {
  // In play mode the live value is dropped for the logged one. With neither bit set it comes back
  // unchanged.
  if (KX_Event_Var & KX_EVENT_PLAY) return KX_ReadEventByte();
  if (KX_Event_Var & KX_EVENT_RECORD) KX_WriteEventByte(value);
  return value;
}

u16 KX_PlayEventWord(u16 value) {
  if (KX_Event_Var & KX_EVENT_PLAY) return KX_ReadEventWord();
  if (KX_Event_Var & KX_EVENT_RECORD) KX_WriteEventWord(value);
  return value;
}

u32 KX_PlayEventLong(u32 value) {
  if (KX_Event_Var & KX_EVENT_PLAY) return KX_ReadEventLong();
  if (KX_Event_Var & KX_EVENT_RECORD) KX_WriteEventLong(value);
  return value;
}

void KX_PlayEventPtr(void *block, u32 n) {
  if (KX_Event_Var & KX_EVENT_PLAY)
    KX_ReadEventPtr(block, n);
  else if (KX_Event_Var & KX_EVENT_RECORD)
    KX_WriteEventPtr(block, n);
}

void KX_RecordEvent(const char *name, u8 flags, u32 size) {
  KX_StopRecording();
  KX_StopPlaying();
  char file[260];
  DemName(name, file, sizeof file);
  if (flags & KX_EVENT_INMEMORY) {
    // The kept name must fit whole: a cut one would write another file.
    if (strlen(file) >= sizeof KX_EventFileName_Var) {
      KX_Error(KX_ERR_RECORD, nullptr);
      return;
    }
    // A size of zero still asks for one byte, so a null block can only mean failure.
    u8 *block = static_cast<u8 *>(KX_GetMem(size ? size : 1));
    if (!block) {
      KX_Error(KX_ERR_RECORD, nullptr);
      return;
    }
    snprintf(KX_EventFileName_Var, sizeof KX_EventFileName_Var, "%s", file);
    KX_EventPtr_Var = block;
    KX_EventFile_Var = KX_BADHANDLE;
    Start(KX_EVENT_RECORD | KX_EVENT_MEMORY);
  } else {
    u16 handle = KX_Open(file, KX_CREATE | 1);
    if (handle == KX_BADHANDLE) {
      KX_Error(KX_ERR_RECORD, nullptr);
      return;
    }
    KX_EventPtr_Var = nullptr;
    KX_EventFile_Var = handle;
    Start(KX_EVENT_RECORD);
  }
  // Set before the presence bytes, which count against it: a size of 100 leaves 98 for input. The
  // limit holds for file recordings as well.
  KX_EventTotalSize_Var = size;
  KX_WriteEventByte(KX_JoystickPresent_Var);
  KX_WriteEventByte(KX_MousePresent_Var);
}

void KX_StopRecording() {
  if (!(KX_Event_Var & KX_EVENT_RECORD)) return;
  if (KX_Event_Var & KX_EVENT_MEMORY) {
    // A memory recording reaches the disk only here, up to the current position. The block is
    // released whether or not the file opens.
    u16 handle = KX_Open(KX_EventFileName_Var, KX_CREATE | 1);
    if (handle != KX_BADHANDLE) {
      KX_Write(handle, KX_EventPtr_Var, KX_EventSize_Var);
      KX_Close(handle);
    }
    KX_Release(KX_EventPtr_Var);
  } else {
    KX_Close(KX_EventFile_Var);
  }
  KX_EventPtr_Var = nullptr;
  KX_EventFile_Var = KX_BADHANDLE;
  KX_Event_Var = 0;
  KX_InputRecorder_Var = nullptr;
}

u8 KX_PlayEvent(const char *name, u8 flags) {
  char file[260];
  DemName(name, file, sizeof file);
  // Tested before the two stops, so a missing recording leaves a running session untouched.
  if (!KX_Exist(file)) return 0;
  KX_StopRecording();
  KX_StopPlaying();
  // Taken after KX_StopRecording, which may just have written this very file.
  u32 size = KX_FileSize(file);
  if (flags & KX_EVENT_INMEMORY) {
    u8 *block = nullptr;
    // An empty file needs no block: with a total size of 0, PastEnd refuses the read before the
    // pointer is used.
    if (size > 0) {
      block = static_cast<u8 *>(KX_FileLoad(file));
      if (!block) {
        KX_Error(KX_ERR_PLAY, nullptr);
        return 0;
      }
    }
    KX_EventPtr_Var = block;
    KX_EventFile_Var = KX_BADHANDLE;
    Start(KX_EVENT_PLAY | KX_EVENT_MEMORY);
  } else {
    u16 handle = KX_Open(file, 2);
    if (handle == KX_BADHANDLE) {
      KX_Error(KX_ERR_PLAY, nullptr);
      return 0;
    }
    KX_EventPtr_Var = nullptr;
    KX_EventFile_Var = handle;
    Start(KX_EVENT_PLAY);
  }
  KX_EventTotalSize_Var = size;
  ReadPresence();
  return 1;
}

void KX_PlayPtrEvent(void *block, u32 size) {
  KX_StopRecording();
  KX_StopPlaying();
  KX_EventPtr_Var = static_cast<u8 *>(block);
  KX_EventFile_Var = KX_BADHANDLE;
  // KX_EVENT_CALLER marks the block as the caller's: KX_StopPlaying does not release it, and it
  // must stay valid until then.
  Start(KX_EVENT_PLAY | KX_EVENT_MEMORY | KX_EVENT_CALLER);
  KX_EventTotalSize_Var = block ? size : 0;
  ReadPresence();
}

void KX_StopPlaying() {
  if (!(KX_Event_Var & KX_EVENT_PLAY)) return;
  if (!(KX_Event_Var & KX_EVENT_MEMORY))
    KX_Close(KX_EventFile_Var);
  else if (!(KX_Event_Var & KX_EVENT_CALLER) && KX_EventPtr_Var)
    KX_Release(KX_EventPtr_Var);
  KX_EventPtr_Var = nullptr;
  KX_EventFile_Var = KX_BADHANDLE;
  KX_Event_Var = 0;
  KX_InputRecorder_Var = nullptr;
}

// Gives 1 once the position has reached the end and 0 while bytes are left.
u8 KX_IsThereAnyEvent() { return KX_EventSize_Var >= KX_EventTotalSize_Var ? 1 : 0; }

void KX_DesactivateEvent_Var() {
  // Mode 0 lets values pass straight through while the hook, position and file stay as they are,
  // so KX_ReactivateEvent resumes at the same byte.
  KX_EventSave_Var = KX_Event_Var;
  KX_Event_Var = 0;
}

void KX_ReactivateEvent() { KX_Event_Var = KX_EventSave_Var; }
