// Host stand-in for the wave-out sample player: the same rules as on Windows
// (one sample, rates raised to 5000, the device keeps its first rate) over a
// device that only records what it plays. It writes no traces.
#include "host_sound.h"
#include "kx_sys_sound.h"

HOST_Sound HOST_Sound_Var = {1, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0};

void HOST_ResetSound() { HOST_Sound_Var = HOST_Sound{1, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0}; }

void HOST_SoundDone() { HOST_Sound_Var.playing = 0; }

void KX_Sys_InitSound() {
  HOST_Sound &s = HOST_Sound_Var;
  if (!s.device) {
    s.on = 0;
    return;
  }
  s.on = 1;
  KX_SoundMode_Var |= KX_SND_SAMPLES;
  KX_SoundAsked_Var = KX_SND_PC;
}

void KX_Sys_ShutSound() {
  KX_Sys_StopSound(0);
  HOST_Sound_Var.open = 0;
}

void KX_Sys_SoundExec(KX_Sound *sound, u16 rate, i16 loops) {
  HOST_Sound &s = HOST_Sound_Var;
  if (!s.on || s.playing || !sound) return;
  KX_Sys_StopSound(0);
  if (rate == 0) rate = 8000;
  if (rate < 5000) rate = 5000;
  if (!s.open) {
    s.open = 1;
    s.deviceRate = rate;
  }
  if (sound->length == 0) return;
  s.askedRate = rate;
  s.loops = loops > 0 ? u32(loops) : 0xFFFFFFFFu;
  s.sample = sound;
  s.playing = 1;
  ++s.plays;
}

void KX_Sys_StopSound(u16) {
  HOST_Sound &s = HOST_Sound_Var;
  if (!s.on || !s.open) return;
  if (s.playing) ++s.stops;
  s.playing = 0;
}

u8 KX_Sys_SoundInProcess() {
  HOST_Sound &s = HOST_Sound_Var;
  if (!s.on) return 0;
  if (!s.hold) s.playing = 0;
  return s.playing;
}

u8 KX_Sys_SoundUsable() { return HOST_Sound_Var.on; }

void KX_Sys_Sound(u16) {}
void KX_Sys_NoSound() {}
