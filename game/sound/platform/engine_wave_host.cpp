// The engine-sound stream on the host: the wave output the library's host
// stand-in reports, and a device that never opens (no sound card). The error
// box answers Ignore; there is no system profile file.
#include <cstdio>

#include "engine_mixer.h"
#include "host_sound.h"
#include "kx_input.h"
#include "kx_lib.h"

namespace {

const u32 kNoDriver = 6;

u8 SoundOn() { return HOST_Sound_Var.on; }
void SetSoundOn(u8 on) { HOST_Sound_Var.on = on; }
u32 Open(u16) { return kNoDriver; }
void Close() {}
u32 Prepare(u16) { return kNoDriver; }
u32 Unprepare(u16) { return kNoDriver; }
u32 Write(u16) { return kNoDriver; }
u32 Reset() { return kNoDriver; }
void DrainDone(u32) {}
u16 ErrorBox(u32 error) {
  KX_Printf("Sound Error : %u\n", unsigned(error));
  return kButtonIgnore;
}
u32 ReadMs() { return KX_ReadTimer(); }

}  // namespace

const EngineWaveApi F1_EngineWaveSystem = {SoundOn, SetSoundOn, Open,      Close,
                                           Prepare, Unprepare,  Write,     Reset,
                                           DrainDone, ErrorBox, ReadMs,    nullptr,
                                           nullptr};

u32 F1_ReadSystemProfileString(const char *, const char *, const char *def, char *out,
                                u32 outSize, const char *) {
  if (outSize == 0) return 0;
  int n = snprintf(out, outSize, "%s", def ? def : "");
  return n < 0 ? 0 : u32(n) < outSize ? u32(n) : outSize - 1;
}
