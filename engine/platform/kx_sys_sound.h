// Platform sound contract: one library sample at a time on the wave output,
// and the device entry points (tone generator, music and sample modules) that
// have no device behind them on this platform. Wave-out errors are never
// fatal: they go to the trace and switch sound off for the run.
#pragma once
#include "kx_sound.h"

// Asks the wave output for 10000 Hz 8-bit mono; KX_SND_SAMPLES when it answers.
void KX_Sys_InitSound();
void KX_Sys_ShutSound();   // stops the sample and closes the device
// Plays sound (not copied: it must live until it stops) at rate (0: 8000,
// under 5000: 5000; the device keeps the rate of its first sample), loops
// times (0 without end). Nothing while a sample plays or sound is off.
void KX_Sys_SoundExec(KX_Sound *sound, u16 rate, i16 loops);
void KX_Sys_StopSound(u16 unused);  // stops the sample and waits for its buffer
u8 KX_Sys_SoundInProcess();         // pumps; 1 while the sample plays, 0 when sound is off
u8 KX_Sys_SoundUsable();            // 1 while the wave output is usable
void KX_Sys_Sound(u16 frequency);   // nothing: no tone generator
void KX_Sys_NoSound();              // nothing

// Devices this platform does not have: each does nothing or gives 0.
u8 KX_Sys_AdLibInProcess();
u8 KX_Sys_CheckAdLib();
void KX_Sys_InitAdLib();
void KX_Sys_ShutAdLib();
void KX_Sys_PlayAdModule(KX_AdLibMod *module);
void KX_Sys_StopAdModule();
void KX_Sys_FadeAdModule();
u8 KX_Sys_DmaModInProcess();
void KX_Sys_SetDmaModInProcess(u8 playing);
u8 KX_Sys_IsSoundInProcess();
void KX_Sys_InitDmaSound();
void KX_Sys_ShutDmaSound();
void KX_Sys_ModuleSoundExec();
void KX_Sys_DmaSoundStop();
void KX_Sys_DmaSoundExec();
void KX_Sys_PlayDmaSound();
void KX_Sys_StopDmaSound();
void KX_Sys_StopDmaModule();
void KX_Sys_PlayDmaModule(KX_DmaMod *module);
u8 *KX_Sys_SetDmaPtr(u8 *block);  // the block itself
