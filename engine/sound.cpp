// Korvex sound samples (.SND) and their one-at-a-time player, the tone
// generator, and the music and sample modules over the platform's device
// entry points.
#include "kx_sound.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_snd.h"
#include "kx_arena.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_sys_sound.h"

// Loads, saves and plays samples, sounds tones, and passes module requests on to the KX_Sys_
// device functions. KX_SoundMode_Var holds what start-up found or enabled and KX_SoundAsked_Var
// what was asked for: module loading tests the first, tones the second, and module playback needs
// both through Shares. KX_InitSound therefore has to run before a module is loaded. The device
// functions at the end are empty or return fixed answers, so no module is ever reported as playing
// and the module waits return at once.
u16 KX_SoundMode_Var;
u16 KX_SoundAsked_Var;
u8 KX_DmaSoundVol_Var;
u16 KX_SoundVoice_Var;
u16 KX_SoundLoop_Var;

namespace {

void Trace(u32 flag, const char *format, i16 count, const void *record) {
  if (!(KX_Flags_Var & flag)) return;
  char text[64];
  snprintf(text, sizeof text, format, count, static_cast<unsigned long>(uintptr_t(record)));
  KX_Message(text);
}

const u32 kPathSize = 260;

bool Shares(u16 bit) { return (KX_SoundMode_Var & KX_SoundAsked_Var & bit) != 0; }

// name with ext, in out of size bytes; false when it does not fit.
bool WithExt(const char *name, const char *ext, char *out, u32 size) {
  // snprintf returns the length it needed, without the terminator, so a length equal to size is
  // already a failure. With 260 bytes, a 255-character name and a 4-character extension fit; one
  // character more does not. A negative error result becomes a huge u32 and fails too.
  return u32(snprintf(out, size, "%s%s", name, ext)) < size;
}

}  // namespace

void KX_InitSound() {
  KX_SoundMode_Var = KX_SND_PC | KX_SND_HPC;
  KX_Sys_InitSound();
  // Tested after KX_Sys_InitSound, so that mode bits set by that call count. Without KX_SND_DMA,
  // KX_LoadDmaModule returns null and the module play and stop calls do nothing.
  if (!(KX_Flags_Var & FL_NODMA) && (KX_SoundMode_Var & KX_SND_SAMPLES)) {
    KX_SoundMode_Var |= KX_SND_DMA;
    KX_Sys_InitDmaSound();
  }
}

void KX_ShutSound() {
  if (KX_SoundMode_Var & KX_SND_DMA) KX_ShutDmaSound();
  KX_Sys_ShutSound();
}

KX_Sound *KX_LoadSound(const char *name) {
  char path[fmt_snd::kBaseMax + 8];
  u32 n = 0;
  // The base name ends at the first dot or at kBaseMax characters, so "door.wav" loads "door.SND".
  while (n < fmt_snd::kBaseMax && name[n] && name[n] != '.') {
    path[n] = name[n];
    ++n;
  }
  memcpy(path + n, ".SND", 5);

  u32 size = 0;
  KX_SelectMemUp();
  const u8 *image = static_cast<const u8 *>(KX_FileLoadSized(path, &size));
  KX_SelectMemDown();
  if (!image) return nullptr;
  KX_Sound *sound = nullptr;
  // This test also keeps the subtractions of kHeaderSize below from wrapping around.
  if (size >= fmt_snd::kHeaderSize) {
    u32 length = fmt_snd::DataLength(KX_ReadMLLong(image + fmt_snd::kLengthAt));
    // A file shorter than its header says keeps the samples it holds.
    if (length > size - fmt_snd::kHeaderSize) length = size - fmt_snd::kHeaderSize;
    sound = static_cast<KX_Sound *>(KX_GetMem(sizeof(KX_Sound)));
    // An empty sample still gets one byte, so a null pointer here can only mean that memory ran
    // out.
    u8 *samples = sound ? static_cast<u8 *>(KX_GetMem(length ? length : 1)) : nullptr;
    if (samples) {
      sound->rate = KX_ReadMLWord(image + fmt_snd::kRateAt);
      sound->second = KX_ReadMLWord(image + fmt_snd::kSecondAt);
      sound->length = length;
      sound->samples = samples;
      memcpy(samples, image + fmt_snd::kHeaderSize, length);
      ++KX_NbSound_Var;
      Trace(FL_SOUND, "LOAD-KX_NbSound_Var:%4d >>> %08lx", KX_NbSound_Var, sound);
    } else if (sound) {
      KX_Release(sound);
      sound = nullptr;
    }
  }
  KX_Release(const_cast<u8 *>(image));
  return sound;
}

void KX_FreeSound(KX_Sound *sound) {
  if (!sound) return;
  // The player may still be reading these samples, so it is stopped before they are released. It
  // is not asked which sound it plays: freeing one sound also silences another.
  KX_Sys_StopSound(0);
  KX_Release(sound->samples);
  --KX_NbSound_Var;
  Trace(FL_SOUND, "FREE-KX_NbSound_Var:%4d >>> %08lx", KX_NbSound_Var, sound);
  KX_Release(sound);
}

u8 KX_SaveSound(const KX_Sound *sound, const char *name) {
  char path[fmt_snd::kBaseMax + 8];
  if (!sound || !WithExt(name, ".SND", path, sizeof path)) return 0;
  u8 header[fmt_snd::kHeaderSize];
  fmt_snd::PutHeader(header, sound->length, sound->rate, sound->second);
  u16 h = KX_Open(path, KX_CREATE);
  if (h == KX_BADHANDLE) return 0;
  // A short write counts as failure, and an empty sample needs the header alone. The file is
  // closed either way, but what was written stays on disk.
  bool ok = KX_Write(h, header, sizeof header) == i32(sizeof header) &&
            (sound->length == 0 ||
             KX_Write(h, sound->samples, sound->length) == i32(sound->length));
  KX_Close(h);
  return ok ? 1 : 0;
}

void KX_SoundExec(KX_Sound *sound, u16 rate, i16 loops) {
  if (!sound) return;
  // Stopping first is what keeps playback to one sample at a time. A rate of 0 then selects the
  // rate stored with the sample.
  KX_StopSound(0);
  KX_Sys_SoundExec(sound, rate ? rate : sound->rate, loops);
}

void KX_StopSound(u16 unused) { KX_Sys_StopSound(unused); }

u8 KX_SoundInProcess() { return KX_Sys_SoundInProcess(); }

void KX_WaitNoSound() {
  // Polls without pausing or stopping anything, so a sound that repeats without end holds the
  // caller here.
  while (KX_SoundInProcess()) {
  }
}

// Answers 0 throughout, as its device function below does; KX_WaitNoSound polls KX_SoundInProcess
// instead.
u8 KX_IsSoundInProcess() { return KX_Sys_IsSoundInProcess(); }

void KX_SoundTone(u16 frequency) {
  // The running sample is stopped even when no tone was asked for and the next line stays silent.
  KX_StopSound(0);
  if (KX_SoundAsked_Var & (KX_SND_PC | KX_SND_HPC)) KX_Sys_Sound(frequency);
}

void KX_NoSound() {
  KX_StopSound(0);
  if (KX_SoundAsked_Var & (KX_SND_PC | KX_SND_HPC)) KX_Sys_NoSound();
}

void KX_Beep(u16 frequency, u32 ms) {
  KX_SoundTone(frequency);
  KX_Delay(ms);
  KX_NoSound();
}

// ---- music modules ----

KX_AdLibMod *KX_LoadAdModule(const char *name) {
  char path[kPathSize];
  if (!(KX_SoundMode_Var & KX_SND_ADLIB) || !WithExt(name, ".KMD", path, sizeof path))
    return nullptr;
  u32 size = 0;
  // This data belongs to the module until KX_FreeAdModule, so it is not loaded between
  // KX_SelectMemUp and KX_SelectMemDown as the temporary sample image is.
  u8 *data = static_cast<u8 *>(KX_FileLoadSized(path, &size));
  if (!data) return nullptr;
  KX_AdLibMod *module = static_cast<KX_AdLibMod *>(KX_GetMem(sizeof(KX_AdLibMod)));
  if (!module) {
    KX_Release(data);
    return nullptr;
  }
  module->size = size;
  module->data = data;
  ++KX_NbAdLibMod_Var;
  Trace(FL_ADLIBMOD, "LOAD-KX_AdLibMod_Var:%4d >>> %08lx", KX_NbAdLibMod_Var, module);
  return module;
}

void KX_FreeAdModule(KX_AdLibMod *module) {
  if (!module || !(KX_SoundMode_Var & KX_SND_ADLIB)) return;
  KX_Release(module->data);
  --KX_NbAdLibMod_Var;
  Trace(FL_ADLIBMOD, "FREE-KX_AdLibMod_Var:%4d >>> %08lx", KX_NbAdLibMod_Var, module);
  KX_Release(module);
}

void KX_PlayAdModule(KX_AdLibMod *module) {
  // A module already playing is left alone and the new request dropped, whereas KX_PlayDmaModule
  // stops the old one first.
  if (Shares(KX_SND_ADLIB) && !KX_Sys_AdLibInProcess()) KX_Sys_PlayAdModule(module);
}

void KX_StopAdModule() {
  if (Shares(KX_SND_ADLIB) && KX_Sys_AdLibInProcess()) KX_Sys_StopAdModule();
}

void KX_FadeAdModule() {
  if (Shares(KX_SND_ADLIB) && KX_Sys_AdLibInProcess()) KX_Sys_FadeAdModule();
}

u8 KX_AdLibInProcess() { return KX_Sys_AdLibInProcess(); }

void KX_WaitNoAdMod() {
  while (KX_Sys_AdLibInProcess()) {
  }
}

// ---- sample modules ----

KX_DmaMod *KX_LoadDmaModule(const char *name) {
  char path[kPathSize];
  if (!(KX_SoundMode_Var & KX_SND_DMA) || !WithExt(name, ".MOD", path, sizeof path))
    return nullptr;
  u32 fileSize = KX_FileSize(path);
  if (fileSize == 0) return nullptr;
  KX_DmaMod *module = static_cast<KX_DmaMod *>(KX_GetMem(sizeof(KX_DmaMod)));
  if (!module) return nullptr;
  // The spare bytes let the device move the data start. A file of 1000 bytes gets a block of 1016:
  // data at offset 16 ends exactly at the block's end, and offset 17 is refused below.
  module->size = fileSize + 16;
  module->block = static_cast<u8 *>(KX_GetMem(module->size));
  if (!module->block) {
    KX_Release(module);
    return nullptr;
  }
  module->data = KX_Sys_SetDmaPtr(module->block);
  // The data pointer may sit up to 16 bytes into the block; the file fits after it.
  if (module->data < module->block || module->data + fileSize > module->block + module->size ||
      !KX_FileLoadAt(path, module->data)) {
    KX_Release(module->block);
    KX_Release(module);
    return nullptr;
  }
  ++KX_NbDmaMod_Var;
  Trace(FL_DMAMOD, "LOAD-KX_DmaMod_Var:%4d >>> %08lx", KX_NbDmaMod_Var, module);
  return module;
}

void KX_FreeDmaModule(KX_DmaMod *module) {
  if (!module || !(KX_SoundMode_Var & KX_SND_DMA)) return;
  // The block is what was allocated; data may point inside it and must not be released.
  KX_Release(module->block);
  --KX_NbDmaMod_Var;
  Trace(FL_DMAMOD, "FREE-KX_DmaMod_Var:%4d >>> %08lx", KX_NbDmaMod_Var, module);
  KX_Release(module);
}

void KX_PlayDmaModule(KX_DmaMod *module) {
  if (!Shares(KX_SND_DMA)) return;
  KX_StopDmaModule(0);
  KX_SetDmaModInProcess(1);
  KX_Sys_PlayDmaModule(module);
}

void KX_StopDmaModule(u16) {
  if (Shares(KX_SND_DMA) && KX_Sys_DmaModInProcess()) KX_Sys_StopDmaModule();
}

u8 KX_DmaModInProcess() { return KX_Sys_DmaModInProcess(); }

void KX_SetDmaModInProcess(u8 playing) { KX_Sys_SetDmaModInProcess(playing); }

void KX_WaitNoDmaMod() {
  while (KX_Sys_DmaModInProcess()) {
  }
}

void KX_ShutDmaSound() {
  // The module has to stop while its device is still up.
  KX_StopDmaModule(0);
  KX_Sys_ShutDmaSound();
}

void KX_SetDmaSoundVol(u8 volume) { KX_DmaSoundVol_Var = volume; }
void KX_SetDmaSoundVoice(u16 voice) { KX_SoundVoice_Var = voice; }
void KX_SetDmaSoundLoop(u16 loop) { KX_SoundLoop_Var = loop; }

// ---- devices this platform does not have ----

u8 KX_Sys_AdLibInProcess() { return 0; }
u8 KX_Sys_CheckAdLib() { return 0; }
void KX_Sys_InitAdLib() {}
void KX_Sys_ShutAdLib() {}
void KX_Sys_PlayAdModule(KX_AdLibMod *) {}
void KX_Sys_StopAdModule() {}
void KX_Sys_FadeAdModule() {}
u8 KX_Sys_DmaModInProcess() { return 0; }
void KX_Sys_SetDmaModInProcess(u8) {}
u8 KX_Sys_IsSoundInProcess() { return 0; }
void KX_Sys_InitDmaSound() {}
void KX_Sys_ShutDmaSound() {}
void KX_Sys_ModuleSoundExec() {}
void KX_Sys_DmaSoundStop() {}
void KX_Sys_DmaSoundExec() {}
void KX_Sys_PlayDmaSound() {}
void KX_Sys_StopDmaSound() {}
void KX_Sys_StopDmaModule() {}
void KX_Sys_PlayDmaModule(KX_DmaMod *) {}
u8 *KX_Sys_SetDmaPtr(u8 *block) { return block; }
