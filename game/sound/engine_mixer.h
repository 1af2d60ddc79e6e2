// The engine-sound mixer: the game's own wave-out stream of 8-bit mono
// buffers at 11000 Hz, refilled whenever the device hands one back with the
// two engine recordings resampled at the revs' pitch and crossfaded through
// SOUND.TAB, plus the one-shot effect of the moment and the skid loop. The
// wave output itself sits behind F1_EngineWave (winmm on Windows, a device
// that is never there on the host; the tests plug their own).
#pragma once
#include "ini.h"
#include "kx_sound.h"
#include "kx_types.h"

const u16 kEngineMaxBuffers = 150;
const u16 kEngineWorkBuffers = 10;
const u16 kEngineChannels = 8;
const u16 kEngineRate = 11000;
const u32 kEngineInstance = 1234;  // the instance value given to the device
const u32 kWomDone = 0x3BD;        // the device's buffer-done window message
const u32 kTableRows = 64, kTableRowSize = 256;

// WIN_Engine.flags
const u16 ENGINE_OPEN = 1, ENGINE_PLAYING = 2;
// Wave header flags, the device's own bits.
const u32 kWaveDone = 0x1, kWavePrepared = 0x2, kWaveBeginLoop = 0x4, kWaveEndLoop = 0x8;
// WIN_MessageDBEngine's buttons.
const u16 kButtonAbort = 3, kButtonRetry = 4, kButtonIgnore = 5;

struct EngineWaveHeader {
  u8 *data;
  u32 length;
  u32 recorded;
  u32 user;
  u32 flags;
  u32 loops;
};

struct WIN_EngineRec {
  u16 rate;
  u16 flags;  // ENGINE_OPEN, ENGINE_PLAYING
  u8 spare;
  EngineWaveHeader headers[kEngineMaxBuffers];
  u8 *buffers[kEngineMaxBuffers];  // kDoubleBufferSize bytes each while open
};
extern WIN_EngineRec WIN_Engine;

struct SndChannel {
  i32 baseRate, targetRate, startRate, currentRate;
  i32 stepCounter;
  u8 *start;
  u8 *buffer;  // kDoubleBufferSize bytes
  u8 *end;
  i32 volume, mixVolume;  // 0 to 63
  u32 position;
};

struct SndVar {
  u8 *loStart, *loEnd, *hiStart, *hiEnd;
  u32 loPos, hiPos;
  u16 *work[kEngineWorkBuffers];  // kDoubleBufferSize values each
  u16 workIndex;
  u8 *derapStart, *derapEnd;
  u32 derapPos;
  u8 pause;
  u16 channels;  // in use: 1
  SndChannel channel[kEngineChannels];
};
extern SndVar theSndVar;

extern KX_Sound *theSndSound1, *theSndSound2, *theSndDerap;
extern u8 *theSndTable;

// One-shot shared with the effects: the sample mixed into the stream, its
// next byte, and 1 while it is mixed.
extern KX_Sound *PlaySoundBuffer;
extern u16 CurPlaySoundIndex;
extern u8 PlaySoundStatus;

// The wave output of the stream. Results are 0 or the device's error code.
struct EngineWaveApi {
  u8 (*soundOn)();           // wave output usable
  void (*setSoundOn)(u8 on);
  u32 (*open)(u16 rate);     // 8-bit mono, completions to the main window
  void (*close)();
  u32 (*prepare)(u16 i);     // from WIN_Engine.headers[i]
  u32 (*unprepare)(u16 i);
  u32 (*write)(u16 i);       // queues header i with its flags as they stand
  u32 (*reset)();            // every queued buffer comes back
  void (*drainDone)(u32 ms); // drops pending buffer-done messages, at most ms
  u16 (*messageBox)(u32 error);  // the Abort/Retry/Ignore box; a button
  u32 (*readMs)();
  // Around the queueing of a whole ring: the device holds what is written
  // until release, so that it starts with every buffer at hand (may be null).
  void (*hold)();
  void (*release)();
};
extern EngineWaveApi F1_EngineWave;
extern const EngineWaveApi F1_EngineWaveSystem;  // the platform's

void DBSndStartEngine();
void DBSndEndEngine();
void DBSndResetEngine();
void DBSndPauseEngine(i16 flag);
u8 WIN_InitDBEngine(u16 rate);
void WIN_CloseDBEngine();
u8 WIN_StartDBEngine();
u8 WIN_StopDBEngine();
u8 WIN_AddBufferModule(u16 i, u8 write);
// A returned buffer: index is the header's user value.
void WIN_ModuleEvent(u32 message, u32 index);
void WIN_MakeEngine(u16 i);
void WIN_MakeBoum(KX_Sound *sound);
u16 WIN_MessageDBEngine(u32 error);
void DBExpand0(SndVar &v);
void DBExpand(SndVar &v, u16 c);
void DBMixer(SndVar &v, u16 i, u32 offset);
i32 ContrainteNormale(i32 x, i32 lo, i32 hi);
i32 ContrainteInverse(i32 x, i32 lo, i32 hi);
void F1_LoadParamEngine();
void F1_LoadParamEngineFrom(F1_ProfileReader reader);  // the same through any reader
// A profile file of the system's profile directory (the platform's; on the
// host there is none and the default comes back).
u32 F1_ReadSystemProfileString(const char *section, const char *key, const char *def, char *out,
                                u32 outSize, const char *file);

// Buffer count and size as the stream uses them: NBUFFER within 1 to 150,
// SIZEBUFFER within 16 to 8192.
u16 F1_EngineBufferCount();
u16 F1_EngineBufferSize();
