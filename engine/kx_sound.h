// Korvex sound: 8-bit mono samples from .SND files played one at a time on
// the wave output, the tone-generator entry points, and the music and sample
// modules (.KMD, .MOD) whose devices this platform does not have.
#pragma once
#include "kx_types.h"

#pragma pack(push, 1)
struct KX_Sound {
  u16 rate;      // samples a second
  u32 length;    // bytes of sample data
  u16 second;    // the file's second header word, kept and not used
  u8 *samples;   // length bytes of 8-bit unsigned mono PCM, a block of its own
};
// A music module: the .KMD file loaded whole.
struct KX_AdLibMod {
  u32 size;
  u8 *data;
};
// A sample module: the .MOD file loaded at the platform's data pointer.
struct KX_DmaMod {
  u32 size;     // file size + 16
  u8 *block;    // the allocation
  u8 *data;     // where the file was loaded inside it
};
#pragma pack(pop)

// Device bits of KX_SoundMode_Var (what the platform offers) and
// KX_SoundAsked_Var (what is asked).
enum : u16 {
  KX_SND_PC = 1,        // tone generator
  KX_SND_HPC = 2,       // second tone generator
  KX_SND_ADLIB = 4,     // music modules
  KX_SND_SAMPLES = 8,   // sampled sound
  KX_SND_DMA = 16,      // sample modules
};

extern u16 KX_SoundMode_Var;
extern u16 KX_SoundAsked_Var;
extern u8 KX_DmaSoundVol_Var;
extern u16 KX_SoundVoice_Var;
extern u16 KX_SoundLoop_Var;
// (KX_NbSound_Var, KX_NbAdLibMod_Var and KX_NbDmaMod_Var live in kx_lib.h.)

void KX_InitSound();
void KX_ShutSound();

KX_Sound *KX_LoadSound(const char *name);  // name's base + ".SND"; null when missing or too short
void KX_FreeSound(KX_Sound *sound);        // stops the library sample first
// 1 written, in the layout KX_LoadSound reads.
u8 KX_SaveSound(const KX_Sound *sound, const char *name);
// Stops the playing sample, then plays this one at rate (0: its own rate,
// under 5000 raised to 5000), loops times (0 without end).
void KX_SoundExec(KX_Sound *sound, u16 rate, i16 loops);
void KX_StopSound(u16 unused);
u8 KX_SoundInProcess();    // 1 while the library sample plays; pumps messages first
void KX_WaitNoSound();
u8 KX_IsSoundInProcess();  // the sample-module player: always 0 here

// Tone generator: stops the sample; no effect on this platform. (The tone
// start is KX_SoundTone because KX_Sound names the sample record.)
void KX_SoundTone(u16 frequency);
void KX_NoSound();
void KX_Beep(u16 frequency, u32 ms);

// Music modules (need KX_SND_ADLIB in KX_SoundMode_Var, never set here).
KX_AdLibMod *KX_LoadAdModule(const char *name);  // name + ".KMD"; null without the device
void KX_FreeAdModule(KX_AdLibMod *module);
void KX_PlayAdModule(KX_AdLibMod *module);
void KX_StopAdModule();
void KX_FadeAdModule();
u8 KX_AdLibInProcess();
void KX_WaitNoAdMod();

// Sample modules (need KX_SND_DMA in KX_SoundMode_Var).
KX_DmaMod *KX_LoadDmaModule(const char *name);  // name + ".MOD"; null without the device
void KX_FreeDmaModule(KX_DmaMod *module);
void KX_PlayDmaModule(KX_DmaMod *module);
void KX_StopDmaModule(u16 unused);
u8 KX_DmaModInProcess();
void KX_SetDmaModInProcess(u8 playing);
void KX_WaitNoDmaMod();
void KX_ShutDmaSound();
void KX_SetDmaSoundVol(u8 volume);
void KX_SetDmaSoundVoice(u16 voice);
void KX_SetDmaSoundLoop(u16 loop);
