// Effects, voices, spoken messages and songs of the race game. One-shots go
// into the engine-sound stream; the spoken end-of-race messages play on the
// library's sample player while the game waits.
#include "sound_fx.h"

#include <cstring>

#include "circprm.h"
#include "engine_mixer.h"
#include "ini.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_messages.h"
#include "race_hooks.h"

// Turns the race's effect, voice, message and song numbers into sound by three routes. Effects and
// mixed voices become the single one-shot that DBMixer adds to the engine stream, with crashes
// going through WIN_MakeBoum instead; spoken results block the caller on the library's player;
// songs go through the F1_Music table. F1_InitSounds must run before effects or voices can be
// heard, while the spoken words are loaded and freed on each use. SND_who carries the last effect
// number or the message hold, and CurrentSong with CurrentSongIndex describe the song held.
KX_Sound *Boum_SND, *Boum_Midle_SND, *Boum_Small_SND, *Drpg_A_SOUND, *CONGRAT, *START1, *START2,
    *START3, *GOSTART, *TIMEEXT, *TIMEISUP, *FINALLAP, *Panic_SND;
KX_Sound *RANK, *ONE, *TWO, *THREE, *FOUR, *FIVE, *SIX, *SEVEN, *EIGHT, *NINE, *TEN, *YOUWIN,
    *YOULOSE, *GAMEOVER;

static const char *const SongNames[kSongCount] = {"VOLPROOT.MID", "VOLPTEKK.MID", "VOLPFAST.MID",
                                           "VOLPLOOP.MID", "VOLPCIRC.MID", "VOLPLOST.MID",
                                           "VOLPCHMP.MID"};
// Parallel to SongNames: song 0 is CD track 2, song 6 is track 8.
static const u16 SongTracks[kSongCount] = {2, 3, 4, 5, 6, 7, 8};
void *CurrentSong;
i32 CurrentSongIndex = -1;

namespace {

const u16 kLoopForever = 10000;
const u16 kCdRepeats = 65535;
// A spoken sample is never waited for longer than its length plus this.
const u32 kVoiceSlackMs = 2000;

void *NoLoad(const char *) { return nullptr; }
void NoLoop(void *, u16) {}
void NoStop() {}
void NoFree(void *) {}
void NoCD(u16, u16) {}

// Addresses of the pointers, so that F1_ReleaseSounds can null them too. A sample added to
// F1_InitSounds needs its entry here; the spoken words are absent because Speak frees them.
KX_Sound **const kSlots[] = {&START1,  &START2,   &START3,        &TIMEEXT,        &FINALLAP,
                             &GOSTART, &TIMEISUP, &CONGRAT,       &Boum_SND,       &Boum_Midle_SND,
                             &Boum_Small_SND,     &Drpg_A_SOUND,  &Panic_SND};

// There is one slot and no queue: a new one-shot cuts off the one being mixed. A sample that
// failed to load leaves the current one playing.
void OneShot(KX_Sound *sound) {
  if (!sound) return;
  PlaySoundBuffer = sound;
  CurPlaySoundIndex = 0;
  PlaySoundStatus = 1;
}

bool CdMode() { return F1_MusicType == 0; }

// Starts a loaded song: the MIDI record, or the CD track of the song's name.
void StartSong(void *handle) {
  if (!handle) return;
  if (!CdMode()) {
    F1_Music.PlayMidi(handle, 0);
    return;
  }
  // In CD mode the handle is the name returned by F1_LoadModule, so the track is found by
  // comparing text.
  for (i32 n = 0; n < kSongCount; ++n)
    if (std::strcmp(static_cast<const char *>(handle), SongNames[n]) == 0)
      F1_Music.PlayCD(SongTracks[n], kCdRepeats);
}

void WaitSample(KX_Sound *sound) {
  if (!sound) return;
  KX_SoundExec(sound, 0, 1);
  u32 rate = sound->rate ? sound->rate : 11000;
  // 22000 bytes at 11000 Hz give 2000 ms plus the slack, so 4000 ms. The 64-bit product keeps long
  // samples from overflowing.
  u32 limit = u32(i64(sound->length) * 1000 / rate) + kVoiceSlackMs;
  u32 start = KX_ReadTimer();
  while (KX_SoundInProcess())
    if (KX_ReadTimer() - start > limit) break;
}

// The waited-for messages: the picture is shown first, then each sample is
// loaded, spoken to its end and freed.
void Speak(KX_Sound **first, const char *firstName, KX_Sound **second, const char *secondName) {
  F1_RaceHooks.RefreshGameArea();
  KX_SetDirectory("SOUND");
  *first = KX_LoadSound(firstName);
  // Both words are loaded before the first is spoken, so no file access falls between them.
  if (second) *second = KX_LoadSound(secondName);
  WaitSample(*first);
  if (second) WaitSample(*second);
  if (*first) KX_FreeSound(*first);
  *first = nullptr;
  if (second) {
    if (*second) KX_FreeSound(*second);
    *second = nullptr;
  }
}

void SpeakRank(KX_Sound **number, const char *name) { Speak(&RANK, "RANK", number, name); }

i16 SoundInProcessHook() { return F1_SoundInProcess(); }

}  // namespace

MusicPlayer F1_Music = {NoLoad, NoLoop, NoLoop, NoStop, NoFree, NoCD, NoStop};

void F1_ResetMusicPlayer() { F1_Music = MusicPlayer{NoLoad, NoLoop, NoLoop, NoStop, NoFree, NoCD, NoStop}; }

void F1_InitSounds() {
  KX_SoundAsked_Var = KX_SND_DMA;
  KX_SetDirectory("SOUND");
  Boum_SND = KX_LoadSound("BOUM");
  // Only this sample is required; the others may stay null.
  if (!Boum_SND) KX_Exit(1);
  Boum_Midle_SND = KX_LoadSound("BOUMM");
  Boum_Small_SND = KX_LoadSound("BOUMP");
  Drpg_A_SOUND = KX_LoadSound("PNEUCOUR");
  CONGRAT = KX_LoadSound("CONGRAT");
  START1 = KX_LoadSound("1START");
  START2 = KX_LoadSound("2START");
  START3 = KX_LoadSound("3START");
  GOSTART = KX_LoadSound("GOSTART");
  TIMEEXT = KX_LoadSound("TIMEEXT");
  TIMEISUP = KX_LoadSound("TIMEISUP");
  FINALLAP = KX_LoadSound("FINALLAP");
  Panic_SND = KX_LoadSound("BIP.SND");
  // Comes after KX_SetDirectory, since the mixer loads its table and recordings by bare name.
  DBSndStartEngine();
}

void F1_ReleaseSounds() {
  KX_StopSound(0);
  // The stream must not go on reading a freed one-shot.
  PlaySoundStatus = 0;
  PlaySoundBuffer = nullptr;
  for (KX_Sound **slot : kSlots) {
    if (*slot) KX_FreeSound(*slot);
    *slot = nullptr;
  }
}

void F1_PlaySoundEffect(i16 effect) {
  // Set even for numbers that play nothing, and it overwrites a message hold.
  SND_who = effect;
  switch (effect) {
    case 2:
    case 3:
    case 4:
      WIN_MakeBoum(Boum_SND);
      break;
    // One-shots enter with the next buffer refilled, behind those already queued: with 30 buffers
    // of 300 bytes at 11000 Hz, about 0.8 s later. WIN_MakeBoum avoids that wait by rebuilding the
    // ring.
    case 27: OneShot(Panic_SND); break;
    case 28: OneShot(Drpg_A_SOUND); break;
    default: break;
  }
}

void F1_PlaySoundVoice(i16 voice) {
  switch (voice) {
    case 6: OneShot(START1); break;
    case 7: OneShot(START2); break;
    case 8: OneShot(START3); break;
    case 9: OneShot(CONGRAT); break;
    case 11: OneShot(FINALLAP); break;
    case 15: OneShot(GOSTART); break;
    case 23: OneShot(TIMEEXT); break;
    case 31: OneShot(TIMEISUP); break;
    default: break;
  }
}

// Returns 1 when the message was spoken and waited for, 0 when it was mixed or ignored.
u32 F1_PlaySoundMessage(i16 message) {
  if (SndParm == 0 || SND_who == kSndMessage) return 0;
  KX_StopSound(0);
  if (SndParm < 2 || message < 0 || message > 21) return 0;
  // Mixed voices: the voice number, and whether it holds off other messages.
  struct Mixed {
    i16 message, voice;
    bool holds;
  };
  static const Mixed kMixed[] = {{5, 23, true},  {6, 6, false},  {7, 9, true},  {8, 15, true},
                                 {10, 11, true}, {18, 8, false}, {20, 7, false}, {21, 31, true}};
  for (const Mixed &m : kMixed) {
    if (m.message != message) continue;
    F1_PlaySoundVoice(m.voice);
    if (m.holds) SND_who = kSndMessage;
    return 0;
  }
  // Messages 11 to 17 speak rank 20 minus the message, so 14 says six; the other ranks have
  // numbers of their own.
  switch (message) {
    case 0: SpeakRank(&TEN, "TEN"); return 1;
    case 2: Speak(&YOUWIN, "YOUWIN", nullptr, nullptr); return 1;
    case 3:
      SpeakRank(&ONE, "ONE");
      SND_who = 0;
      return 1;
    case 4: Speak(&YOULOSE, "YOULOSE", nullptr, nullptr); return 1;
    case 9: Speak(&GAMEOVER, "GAMEOVER", nullptr, nullptr); return 1;
    case 11: SpeakRank(&NINE, "NINE"); return 1;
    case 12: SpeakRank(&EIGHT, "EIGHT"); return 1;
    case 13: SpeakRank(&SEVEN, "SEVEN"); return 1;
    case 14: SpeakRank(&SIX, "SIX"); return 1;
    case 15: SpeakRank(&FIVE, "FIVE"); return 1;
    case 16: SpeakRank(&FOUR, "FOUR"); return 1;
    case 17: SpeakRank(&THREE, "THREE"); return 1;
    case 19: SpeakRank(&TWO, "TWO"); return 1;
    default: return 0;
  }
}

// With wave output off nothing mixes the one-shot to its end, so its status could stay 1 and is
// not reported.
u8 F1_SoundInProcess() { return F1_EngineWave.soundOn() ? PlaySoundStatus : 0; }

// Loads nothing and frees nothing: a song still held must go through F1_StopModule first.
void LoadSongs() {
  CurrentSong = nullptr;
  CurrentSongIndex = -1;
}

void DisposeSongs() {
  F1_StopModule();
  LoadSongs();
}

void *F1_LoadModule(i32 song) {
  if (song < 0 || song >= kSongCount) return nullptr;
  KX_SetDirectory("SOUND");
  // This is a static string, never to be freed. F1_MusicType must therefore not change between
  // loading a song and stopping it.
  if (CdMode()) return const_cast<char *>(SongNames[song]);
  void *midi = F1_Music.LoadMidiFile(SongNames[song]);
  if (midi) F1_Music.SetMidiLoop(midi, song == 5 ? 1 : kLoopForever);
  return midi;
}

void F1_PlayModule(i32 song) {
  if (SndParm == 0 || song == CurrentSongIndex) return;
  F1_StopModule();
  // Recorded even if loading fails, so repeating the same request does not try again.
  CurrentSongIndex = song;
  CurrentSong = F1_LoadModule(song);
  StartSong(CurrentSong);
}

// Takes over the handle, which F1_StopModule later frees in MIDI mode. With SndParm 0 it is not
// taken and stays with the caller.
void F1_StartModule(void *handle) {
  if (SndParm == 0) return;
  // The song it replaces is stopped and freed, not left behind.
  if (CurrentSong && CurrentSong != handle) F1_StopModule();
  StartSong(handle);
  CurrentSong = handle;
  CurrentSongIndex = kSongStarted;
}

void F1_StopModule() {
  if (CurrentSong) {
    if (CdMode()) {
      F1_Music.StopCD();
    } else {
      // Stopped before its record is freed, so the player is not left on freed memory.
      F1_Music.StopMidi();
      F1_Music.FreePtrMidi(CurrentSong);
    }
  }
  CurrentSong = nullptr;
  CurrentSongIndex = -1;
}

void StartGameMusic() {
  if (SndParm != 3) return;
  // Values 0 to 2 pick the song directly; others follow the circuit, so CircSel 4 gives song 1.
  if (MusicParm >= 0 && MusicParm <= 2)
    F1_PlayModule(MusicParm);
  else
    F1_PlayModule(CircSel % 3);
}

void EndGameMusic() { F1_StopModule(); }

u8 LoopSongBeingPlayed() { return CurrentSong && CurrentSongIndex == 3 ? 1 : 0; }

void F1_PlugSoundHooks() {
  RaceHooks &h = F1_RaceHooks;
  h.PlayEffect = F1_PlaySoundEffect;
  h.SoundInProcess = SoundInProcessHook;
  h.PauseEngine = DBSndPauseEngine;
  h.ResetEngine = DBSndResetEngine;
  h.StopMusic = EndGameMusic;
  h.StartGameMusic = StartGameMusic;
  F1_MessageVoice = F1_PlaySoundMessage;
}
