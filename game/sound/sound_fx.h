// The race's sound effects, spoken messages and music: the sample slots
// loaded from SOUND, effect and voice numbers to one-shots mixed into the
// engine stream, messages spoken while the game waits, and the one song that
// plays (MIDI files or CD-audio tracks, through F1_Music).
#pragma once
#include "kx_sound.h"
#include "kx_types.h"

extern KX_Sound *Boum_SND, *Boum_Midle_SND, *Boum_Small_SND, *Drpg_A_SOUND, *CONGRAT, *START1,
    *START2, *START3, *GOSTART, *TIMEEXT, *TIMEISUP, *FINALLAP, *Panic_SND;
// Loaded only while spoken.
extern KX_Sound *RANK, *ONE, *TWO, *THREE, *FOUR, *FIVE, *SIX, *SEVEN, *EIGHT, *NINE, *TEN,
    *YOUWIN, *YOULOSE, *GAMEOVER;

const i16 kSndMessage = 100;  // SND_who while a spoken message is mixed
const i32 kSongCount = 7;
const i32 kSongStarted = 16;  // CurrentSongIndex of a song started by F1_StartModule
extern void *CurrentSong;  // the MIDI record, or in CD mode the song's name
extern i32 CurrentSongIndex;

// The MIDI and CD-audio players. Every entry starts as a player with no
// device: nothing loads, nothing plays.
struct MusicPlayer {
  void *(*LoadMidiFile)(const char *name);
  void (*SetMidiLoop)(void *midi, u16 loops);
  void (*PlayMidi)(void *midi, u16 loops);
  void (*StopMidi)();
  void (*FreePtrMidi)(void *midi);
  void (*PlayCD)(u16 track, u16 repeats);
  void (*StopCD)();
};
extern MusicPlayer F1_Music;
void F1_ResetMusicPlayer();
void F1_PlugMusicPlayer();  // the library's MIDI and CD-audio players

void F1_InitSounds();
void F1_ReleaseSounds();
void F1_PlaySoundEffect(i16 effect);
void F1_PlaySoundVoice(i16 voice);
u32 F1_PlaySoundMessage(i16 message);
u8 F1_SoundInProcess();

void LoadSongs();
void DisposeSongs();
void *F1_LoadModule(i32 song);
void F1_StartModule(void *handle);
void F1_PlayModule(i32 song);
void F1_StopModule();
void StartGameMusic();
void EndGameMusic();
u8 LoopSongBeingPlayed();

// Plugs the race's sound calls into F1_RaceHooks (effects, the one-shot in
// progress, engine pause and reset, race music).
void F1_PlugSoundHooks();
