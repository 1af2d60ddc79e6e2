// The engine-sound mixer: loading its samples and table, the stream's life
// (open, start, stop, close, the crash take-over), and the arithmetic that
// fills one buffer: pitch ramp, resampling with the crossfade, and the mix of
// the one-shot and the skid. Channel 0's pitch and volumes are the ones the
// revs write into EngineChannel0.
#include "engine_mixer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "shell.h"

WIN_EngineRec WIN_Engine;
SndVar theSndVar;
KX_Sound *theSndSound1, *theSndSound2, *theSndDerap;
static KX_Sound *theSndVoiture;
u8 *theSndTable;
KX_Sound *PlaySoundBuffer;
u16 CurPlaySoundIndex;
u8 PlaySoundStatus;
EngineWaveApi F1_EngineWave = F1_EngineWaveSystem;

namespace {

// The sizes the work buffers were made with, and the stream's count and size
// while it is open: later changes of the settings never outgrow them.
u16 gWorkSize;
u16 gCount, gSize;
u32 gTableSize;
// Arena blocks have no alignment: the 16-bit work buffers start at the first
// even address of their blocks.
void *gWorkBlocks[kEngineWorkBuffers];
// Whether the last buffer mixed held the skid: its starts and ends are traced.
bool gSkidMixed;

const i32 kSilence = 128;  // the centre of 8-bit unsigned sound

u8 SoundOn() { return F1_EngineWave.soundOn(); }

bool TableOk() { return theSndTable && gTableSize >= kTableRows * kTableRowSize; }

// What DBExpand0 makes of two silent bytes at crossfade volume w.
i32 EngineSilence(i32 w) {
  if (!TableOk()) return 0;
  return theSndTable[w * kTableRowSize + kSilence] + theSndTable[(63 - w) * kTableRowSize + kSilence];
}

void FreeStreamBuffers() {
  for (u8 *&b : WIN_Engine.buffers) {
    std::free(b);
    b = nullptr;
  }
}

void Advance(u32 &pos, const u8 *start, const u8 *end) {
  if (++pos >= u32(end - start)) pos = 0;
}

// Channel 0's ramp state lives in the revs' record.
void LoadChannel0(SndChannel &ch) {
  ch.baseRate = EngineChannel0.baseRate;
  ch.targetRate = EngineChannel0.targetRate;
  ch.startRate = EngineChannel0.startRate;
  ch.stepCounter = EngineChannel0.stepCounter;
  ch.volume = EngineChannel0.volume[0];
  ch.mixVolume = EngineChannel0.volume[1];
}

void StoreChannel0(const SndChannel &ch) {
  EngineChannel0.baseRate = ch.baseRate;
  EngineChannel0.targetRate = ch.targetRate;
  EngineChannel0.startRate = ch.startRate;
  EngineChannel0.stepCounter = ch.stepCounter;
  EngineChannel0.volume[0] = ch.volume;
  EngineChannel0.volume[1] = ch.mixVolume;
}

void Ramp(SndChannel &ch, u16 size) {
  ++ch.stepCounter;
  i32 ticks = MultForTime > 0 ? MultForTime : 1;
  i32 r = ch.startRate + i32(i64(ch.targetRate - ch.startRate) * ch.stepCounter / ticks);
  if (ch.targetRate <= ch.startRate) {
    if (r < ch.targetRate) r = ch.targetRate;
  } else if (r > ch.targetRate) {
    r = ch.targetRate;
  }
  if (r < i32(size)) r = size;
  ch.currentRate = r;
  ch.startRate = r;
  if (ch.mixVolume < 0) ch.volume = ch.mixVolume = 0;
  if (ch.mixVolume > 63) ch.volume = ch.mixVolume = 63;
}

// Queues the whole ring at once: the device starts with all of it, so that
// no buffer waits for the first one's return.
u8 WriteRing() {
  if (F1_EngineWave.hold) F1_EngineWave.hold();
  u8 ok = 1;
  for (u16 i = 0; i < gCount && ok; ++i) {
    u32 error = F1_EngineWave.write(i);
    if (error != 0) {
      KX_Printf("InitEngine : %d\n", int(error));
      ok = 0;
    }
  }
  if (F1_EngineWave.release) F1_EngineWave.release();
  return ok;
}

}  // namespace

u16 F1_EngineBufferCount() { return u16(Clamp(F1_NbBufferEngine, 1, kEngineMaxBuffers)); }
u16 F1_EngineBufferSize() { return u16(Clamp(kDoubleBufferSize, 16, 8192)); }

i32 ContrainteNormale(i32 x, i32 lo, i32 hi) {
  if (hi <= x) return 63;
  if (x <= lo) return 0;
  return Clamp(i32(i64(x - lo) * 64 / (hi - lo)), 0, 63);
}

i32 ContrainteInverse(i32 x, i32 lo, i32 hi) {
  if (hi <= x) return 0;
  if (x <= lo) return 63;
  return Clamp(64 - i32(i64(x - lo) * 64 / (hi - lo)), 0, 63);
}

void F1_LoadParamEngineFrom(F1_ProfileReader reader) {
  char text[32];
  reader("Engine", "NBUFFER", "30", text, sizeof text, "Travone.ini");
  F1_NbBufferEngine = i32(std::strtol(text, nullptr, 10));
  reader("Engine", "SIZEBUFFER", "300", text, sizeof text, "Travone.ini");
  kDoubleBufferSize = i32(std::strtol(text, nullptr, 10));
}

void F1_LoadParamEngine() { F1_LoadParamEngineFrom(F1_ReadSystemProfileString); }

void DBSndResetEngine() {
  SndVar &v = theSndVar;
  auto bounds = [](KX_Sound *s, u8 *&start, u8 *&end) {
    start = s ? s->samples : nullptr;
    end = s ? s->samples + s->length : nullptr;
  };
  bounds(theSndSound1, v.loStart, v.loEnd);
  bounds(theSndSound2, v.hiStart, v.hiEnd);
  bounds(theSndDerap, v.derapStart, v.derapEnd);
  v.loPos = v.hiPos = v.derapPos = 0;
  v.workIndex = 0;
  if (v.channels < 1 || v.channels > kEngineChannels) v.channels = 1;
  SndChannel &c0 = v.channel[0];
  i32 base = theSndSound1 ? i32(theSndSound1->length) : 0;
  c0.volume = c0.mixVolume = 63;
  c0.baseRate = c0.targetRate = c0.startRate = c0.currentRate = base;
  c0.stepCounter = 0;
  StoreChannel0(c0);
  for (u16 c = 1; c < v.channels; ++c) {
    SndChannel &ch = v.channel[c];
    i32 len = theSndVoiture ? i32(theSndVoiture->length) : 0;
    ch.volume = ch.mixVolume = 0;
    bounds(theSndVoiture, ch.start, ch.end);
    ch.position = 0;
    ch.baseRate = ch.targetRate = ch.startRate = ch.currentRate = len;
    ch.stepCounter = 0;
  }
}

void DBSndStartEngine() {
  u32 size = 0;
  theSndTable = static_cast<u8 *>(KX_FileLoadSized("SOUND.TAB", &size));
  gTableSize = theSndTable ? size : 0;
  theSndSound1 = KX_LoadSound("MOTORLO");
  theSndSound2 = KX_LoadSound("MOTORHI");
  theSndVoiture = theSndSound2;
  theSndDerap = KX_LoadSound("DERAP2");
  SndVar &v = theSndVar;
  v.pause = 1;
  v.channels = 1;
  gWorkSize = F1_EngineBufferSize();
  for (u16 k = 0; k < kEngineWorkBuffers; ++k) {
    gWorkBlocks[k] = KX_GetMem(2u * gWorkSize + 1);
    uintptr_t p = reinterpret_cast<uintptr_t>(gWorkBlocks[k]);
    v.work[k] = gWorkBlocks[k] ? reinterpret_cast<u16 *>((p + 1) & ~uintptr_t(1)) : nullptr;
  }
  for (u16 c = 0; c < v.channels; ++c) v.channel[c].buffer = static_cast<u8 *>(KX_GetMem(gWorkSize));
  DBSndResetEngine();
  WIN_InitDBEngine(kEngineRate);
}

void DBSndEndEngine() {
  WIN_CloseDBEngine();
  SndVar &v = theSndVar;
  for (u16 k = 0; k < kEngineWorkBuffers; ++k) {
    if (gWorkBlocks[k]) KX_Release(gWorkBlocks[k]);
    gWorkBlocks[k] = nullptr;
    v.work[k] = nullptr;
  }
  for (SndChannel &ch : v.channel) {
    if (ch.buffer) KX_Release(ch.buffer);
    ch.buffer = nullptr;
  }
  gWorkSize = 0;
  if (theSndSound1) KX_FreeSound(theSndSound1);
  if (theSndSound2) KX_FreeSound(theSndSound2);
  if (theSndDerap) KX_FreeSound(theSndDerap);
  theSndSound1 = theSndSound2 = theSndVoiture = theSndDerap = nullptr;
  if (theSndTable) KX_Release(theSndTable);
  theSndTable = nullptr;
  gTableSize = 0;
  PlaySoundBuffer = nullptr;
  PlaySoundStatus = 0;
  DBSndResetEngine();
}

void DBSndPauseEngine(i16 flag) {
  theSndVar.pause = u8(flag);
  if (flag == 0)
    WIN_StartDBEngine();
  else
    WIN_StopDBEngine();
}

u16 WIN_MessageDBEngine(u32 error) { return F1_EngineWave.messageBox(error); }

u8 WIN_InitDBEngine(u16 rate) {
  // Retry in the error box opens again at 11000 Hz; a loop, not recursion.
  for (;;) {
    if (!SoundOn() || WIN_Engine.flags != 0) return 0;
    WIN_Engine.rate = rate;
    WIN_Engine.flags = 0;
    u32 error = F1_EngineWave.open(rate);
    if (error == 0) {
      gCount = F1_EngineBufferCount();
      gSize = F1_EngineBufferSize();
      for (u16 i = 0; i < gCount; ++i) {
        WIN_Engine.buffers[i] = static_cast<u8 *>(std::malloc(gSize));
        if (!WIN_Engine.buffers[i]) {
          FreeStreamBuffers();
          F1_EngineWave.close();
          return 0;
        }
        std::memset(WIN_Engine.buffers[i], 0x80, gSize);
      }
      F1_EngineWave.setSoundOn(1);
      WIN_Engine.flags = ENGINE_OPEN;
      return 1;
    }
    F1_EngineWave.setSoundOn(0);
    u16 button = WIN_MessageDBEngine(error);
    if (button == kButtonAbort) F1_ExitApp = 1;
    if (button != kButtonRetry) return 0;
    F1_EngineWave.setSoundOn(1);
    rate = kEngineRate;
  }
}

void WIN_CloseDBEngine() {
  if (!(WIN_Engine.flags & ENGINE_OPEN)) return;
  WIN_StopDBEngine();
  F1_EngineWave.close();
  WIN_Engine.flags = 0;
  FreeStreamBuffers();
}

u8 WIN_AddBufferModule(u16 i, u8 write) {
  if (!(WIN_Engine.flags & ENGINE_OPEN) || i >= gCount) return 0;
  EngineWaveHeader &h = WIN_Engine.headers[i];
  h = EngineWaveHeader{};
  h.data = WIN_Engine.buffers[i];
  h.length = gSize;
  h.flags = kWaveBeginLoop | kWaveEndLoop;
  h.loops = 1;
  h.user = i;
  if (F1_EngineWave.prepare(i) != 0) return 0;
  h.flags |= kWavePrepared;
  if (write && F1_EngineWave.write(i) != 0) return 0;
  return 1;
}

u8 WIN_StartDBEngine() {
  if (!SoundOn() || !(WIN_Engine.flags & ENGINE_OPEN)) return 0;
  // Queued buffers must not be prepared again.
  if (WIN_Engine.flags & ENGINE_PLAYING) return 1;
  for (u16 i = 0; i < gCount; ++i) {
    WIN_MakeEngine(i);
    WIN_AddBufferModule(i, 0);
  }
  WIN_Engine.flags |= ENGINE_PLAYING;
  PlaySoundStatus = 0;
  KX_Printf("Start Motor\n");
  return WriteRing();
}

u8 WIN_StopDBEngine() {
  if (!(WIN_Engine.flags & ENGINE_PLAYING)) return 0;
  PlaySoundStatus = 0;
  // Not playing before the reset: a stop or close from the window procedure
  // meanwhile (the reset and the drain may dispatch messages) finds nothing
  // to stop again.
  WIN_Engine.flags &= u16(~ENGINE_PLAYING);
  F1_EngineWave.reset();
  for (u16 i = 0; i < gCount; ++i) {
    if (!(WIN_Engine.headers[i].flags & kWavePrepared)) continue;
    F1_EngineWave.unprepare(i);
    WIN_Engine.headers[i].flags &= ~kWavePrepared;
  }
  F1_EngineWave.drainDone(100);
  return 1;
}

void WIN_ModuleEvent(u32 message, u32 index) {
  if (!(WIN_Engine.flags & ENGINE_PLAYING) || message != kWomDone) return;
  u16 i = u16(index & 0xFF);
  if (i >= gCount) return;
  WIN_MakeEngine(i);
  WIN_Engine.headers[i].flags = kWavePrepared | kWaveBeginLoop | kWaveEndLoop;
  F1_EngineWave.write(i);
}

void WIN_MakeEngine(u16 i) {
  SndVar &v = theSndVar;
  u16 size = gWorkSize ? gWorkSize : F1_EngineBufferSize();
  LoadChannel0(v.channel[0]);
  for (u16 c = 0; c < v.channels && c < kEngineChannels; ++c) {
    Ramp(v.channel[c], size);
    if (c == 0)
      DBExpand0(v);
    else
      DBExpand(v, c);
  }
  StoreChannel0(v.channel[0]);
  DBMixer(v, i, 0);
}

void DBExpand0(SndVar &v) {
  u16 size = gWorkSize;
  u16 *out = size ? v.work[v.workIndex % kEngineWorkBuffers] : nullptr;
  if (!out) return;
  const SndChannel &ch = v.channel[0];
  i32 w = ch.mixVolume < 63 ? (ch.mixVolume > 0 ? ch.mixVolume : 0) : 63;
  if (!TableOk() || !v.loStart || !v.hiStart || v.loEnd <= v.loStart || v.hiEnd <= v.hiStart ||
      ch.baseRate <= 0 || ch.currentRate <= 0) {
    u16 quiet = u16(EngineSilence(w));
    for (u16 k = 0; k < size; ++k) out[k] = quiet;
    return;
  }
  const u8 *a = theSndTable + w * kTableRowSize;
  const u8 *b = theSndTable + (63 - w) * kTableRowSize;
  auto value = [&]() { return u16(a[v.loStart[v.loPos]] + b[v.hiStart[v.hiPos]]); };
  auto step = [&]() {
    Advance(v.loPos, v.loStart, v.loEnd);
    Advance(v.hiPos, v.hiStart, v.hiEnd);
  };
  i32 base = ch.baseRate, rate = ch.currentRate;
  if (base == rate) {
    for (u16 k = 0; k < size; ++k) {
      out[k] = value();
      step();
    }
  } else if (base > rate) {
    i32 counter = base;
    for (u16 k = 0; k < size; ++k) {
      while (counter > 0) {
        counter -= rate;
        step();
      }
      out[k] = value();
      counter += base;
    }
  } else {
    i32 counter = rate;
    u16 k = 0;
    while (k < size) {
      u16 s = value();
      while (counter > 0 && k < size) {
        counter -= base;
        out[k++] = s;
      }
      counter += rate;
      step();
    }
  }
}

void DBExpand(SndVar &v, u16 c) {
  u16 size = gWorkSize;
  SndChannel &ch = v.channel[c];
  if (!size || !ch.buffer) return;
  if (!ch.start || ch.end <= ch.start || ch.baseRate <= 0 || ch.currentRate <= 0) {
    std::memset(ch.buffer, 0x80, size);
    return;
  }
  u32 len = u32(ch.end - ch.start);
  if (ch.position >= len) ch.position = 0;
  i32 base = ch.baseRate, rate = ch.currentRate;
  if (base == rate) {
    // Copied in pieces, going on from the start at the sample's end.
    u16 k = 0;
    while (k < size) {
      u32 n = len - ch.position;
      if (n > u32(size - k)) n = size - k;
      std::memcpy(ch.buffer + k, ch.start + ch.position, n);
      k = u16(k + n);
      ch.position += n;
      if (ch.position >= len) ch.position = 0;
    }
  } else if (base > rate) {
    i32 counter = base;
    for (u16 k = 0; k < size; ++k) {
      while (counter > 0) {
        counter -= rate;
        Advance(ch.position, ch.start, ch.end);
      }
      ch.buffer[k] = ch.start[ch.position];
      counter += base;
    }
  } else {
    i32 counter = rate;
    u16 k = 0;
    while (k < size) {
      u8 s = ch.start[ch.position];
      while (counter > 0 && k < size) {
        counter -= base;
        ch.buffer[k++] = s;
      }
      counter += rate;
      Advance(ch.position, ch.start, ch.end);
    }
  }
}

void DBMixer(SndVar &v, u16 i, u32 offset) {
  u8 *out = i < kEngineMaxBuffers ? WIN_Engine.buffers[i] : nullptr;
  u16 size = gSize;
  if (!out || offset >= size) return;
  const u16 *work = gWorkSize ? v.work[v.workIndex % kEngineWorkBuffers] : nullptr;
  u32 count = size - offset;
  if (gWorkSize && count > gWorkSize) count = gWorkSize;
  bool tableOk = TableOk();
  bool skid = (Travers < 0 ? -Travers : Travers) >= F1_DecrocheSound && v.derapStart &&
              v.derapEnd > v.derapStart;
  if (skid != gSkidMixed) KX_Printf(skid ? "Skid sound on\n" : "Skid sound off\n");
  gSkidMixed = skid;
  // Every source is added as its distance from its own silence, so that
  // silence stays 128 whatever plays and nothing thumps when a source
  // starts or stops.
  i32 engineCentre = EngineSilence(Clamp(v.channel[0].mixVolume, 0, 63));
  for (u32 k = 0; k < count; ++k) {
    i32 s = 0;
    for (u16 c = 1; tableOk && c < v.channels && c < kEngineChannels; ++c) {
      const SndChannel &ch = v.channel[c];
      if (!ch.buffer) continue;
      const u8 *row = theSndTable + Clamp(ch.mixVolume, 0, 63) * kTableRowSize;
      s += row[ch.buffer[k]] - row[kSilence];
    }
    if (PlaySoundStatus == 1) {
      const KX_Sound *one = PlaySoundBuffer;
      if (!one || !one->samples || CurPlaySoundIndex >= one->length) {
        PlaySoundStatus = 0;
      } else {
        s += 2 * (one->samples[CurPlaySoundIndex] - kSilence);
        ++CurPlaySoundIndex;
        // The index is 16 bits: a longer sample ends at its 65536th byte.
        if (CurPlaySoundIndex >= one->length || CurPlaySoundIndex == 0) PlaySoundStatus = 0;
      }
    }
    if (work) s += work[k] - engineCentre;
    if (skid) {
      s += v.derapStart[v.derapPos] - kSilence;
      Advance(v.derapPos, v.derapStart, v.derapEnd);
    }
    out[offset + k] = u8(Clamp(kSilence + (s >> 2), 0, 255));
  }
  v.workIndex = u16((v.workIndex + 1) % kEngineWorkBuffers);
}

void WIN_MakeBoum(KX_Sound *sound) {
  if (!SoundOn() || !(WIN_Engine.flags & ENGINE_OPEN)) return;
  WIN_StopDBEngine();
  // The window's pause may have closed the stream during the stop.
  if (!(WIN_Engine.flags & ENGINE_OPEN)) return;
  KX_Printf("Crash sound\n");
  u32 from = 0;
  u32 length = sound && sound->samples ? sound->length : 0;
  for (u16 i = 0; i < gCount; ++i) {
    u8 *b = WIN_Engine.buffers[i];
    u32 n = from < length ? length - from : 0;
    if (n > gSize) n = gSize;
    // Where the crash ends the engine goes on at once, not after the ring.
    if (n < gSize) WIN_MakeEngine(i);
    if (n) std::memcpy(b, sound->samples + from, n);
    from += n;
    WIN_AddBufferModule(i, 0);
  }
  WIN_Engine.flags |= ENGINE_PLAYING;
  WriteRing();
}
