// The game's music player on the library's MIDI and CD-audio players.
#include "kx_music.h"
#include "sound_fx.h"

namespace {

void *LoadMidi(const char *name) { return KX_LoadMidiFile(name); }
void SetLoop(void *midi, u16 loops) { KX_SetMidiLoop(static_cast<KX_Midi *>(midi), loops); }
void PlayMidi(void *midi, u16 loops) { KX_PlayMidi(static_cast<KX_Midi *>(midi), loops); }
// Only the song that plays can be stopped.
void StopMidi() { KX_StopMidi(KX_CurrentPtrMidi); }
void FreeMidi(void *midi) { KX_FreePtrMidi(static_cast<KX_Midi *>(midi)); }
void PlayCD(u16 track, u16 repeats) { KX_PlayCD(track, repeats); }
void StopCD() { KX_StopCD(); }

}  // namespace

void F1_PlugMusicPlayer() {
  F1_Music = MusicPlayer{LoadMidi, SetLoop, PlayMidi, StopMidi, FreeMidi, PlayCD, StopCD};
}
