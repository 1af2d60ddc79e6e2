// Effects, voices, spoken messages and songs: which sample each number starts
// and how, what blocks what, the samples' lifetimes, and the song bookkeeping
// over a recording MIDI and CD player, in both music modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circprm.h"
#include "engine_mixer.h"
#include "gamesound_testlib.h"
#include "ini.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "shell.h"
#include "sound_fx.h"

namespace {

// Checks which sample, wave write or player call follows from an effect, message or song number.
// The fixture puts a fake wave output, generated samples and a music player that logs to Calls()
// behind the game's global tables. The tests then call the sound functions and read back globals
// such as PlaySoundBuffer, SND_who and CurrentSongIndex. Those globals outlive a test, so SetUp
// resets them and the case loops set the ones they judge by anew. TearDown releases songs, samples
// and engine before it compares the counts of what is still held.
std::vector<std::string> &Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// Counts RefreshGameArea calls: one call for a message is the sign that it was spoken while the
// game waited, and none that it was mixed or refused.
int gRefreshes;
char gMidi[4];  // stand-in MIDI records, one per load

void PlugRecordingMusic() {
  F1_Music.LoadMidiFile = [](const char *name) -> void * {
    Calls().push_back(std::string("load ") + name);
    // The index is the log's length after the push, modulo 4, so a load into an empty log returns
    // &gMidi[1]. The callbacks below ignore the handle and log only the call.
    return &gMidi[Calls().size() % 4];
  };
  F1_Music.SetMidiLoop = [](void *, u16 loops) { Calls().push_back("loop " + std::to_string(loops)); };
  F1_Music.PlayMidi = [](void *, u16 loops) { Calls().push_back("play " + std::to_string(loops)); };
  F1_Music.StopMidi = [] { Calls().push_back("stop"); };
  F1_Music.FreePtrMidi = [](void *) { Calls().push_back("free"); };
  F1_Music.PlayCD = [](u16 track, u16 repeats) {
    Calls().push_back("cd " + std::to_string(track) + " " + std::to_string(repeats));
  };
  F1_Music.StopCD = [] { Calls().push_back("stopcd"); };
}

// SetUp puts a sample under each of these names, all with the same ramp, so the tests tell samples
// apart by pointer and not by content.
const char *const kSampleNames[] = {
    "BOUM", "BOUMM", "BOUMP", "PNEUCOUR", "CONGRAT", "1START", "2START", "3START", "GOSTART",
    "TIMEEXT", "TIMEISUP", "FINALLAP", "BIP", "RANK", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX",
    "SEVEN", "EIGHT", "NINE", "TEN", "YOUWIN", "YOULOSE", "GAMEOVER", "MOTORLO", "MOTORHI", "DERAP2"};

class SoundFx : public gametest::DataRoot {
 protected:
  void SetUp() override {
    DataRoot::SetUp();
    // The fake's target is set before its function table goes in, and TearDown undoes the two in
    // the opposite order.
    soundtest::Wave() = &wave_;
    F1_EngineWave = soundtest::FakeApi();
    WIN_Engine = WIN_EngineRec{};
    theSndVar = SndVar{};
    F1_NbBufferEngine = 4;
    kDoubleBufferSize = 16;
    for (const char *n : kSampleNames) soundtest::PutSample(root_, n, soundtest::Ramp(100));
    // Both resets come before the fixture's own callbacks, so that the counting hook and the
    // recording player are the last thing written to these tables.
    F1_ResetRaceHooks();
    gRefreshes = 0;
    F1_RaceHooks.RefreshGameArea = [] { ++gRefreshes; };
    Calls().clear();
    F1_ResetMusicPlayer();
    PlugRecordingMusic();
    LoadSongs();
    SndParm = 3;
    MusicParm = 0;
    F1_MusicType = 1;
    SND_who = 0;
    PlaySoundStatus = 0;
    // The baseline for TearDown: whatever a test loads after this point must be released again by
    // the end.
    sounds_ = KX_NbSound_Var;
  }
  void TearDown() override {
    // The releases run while the recording player and the fake wave output are still plugged in;
    // the system output comes back only after the counts are checked.
    DisposeSongs();
    F1_ReleaseSounds();
    DBSndEndEngine();
    EXPECT_EQ(sounds_, KX_NbSound_Var) << "samples left";
    EXPECT_EQ(0, KX_NbAlloc_Var) << "arena blocks left";
    F1_ResetMusicPlayer();
    F1_ResetRaceHooks();
    F1_EngineWave = F1_EngineWaveSystem;
    soundtest::Wave() = nullptr;
    DataRoot::TearDown();
  }
  // Kept out of SetUp because the song tests run without loaded samples. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Init() {
    F1_InitSounds();
    ASSERT_NE(nullptr, Boum_SND);
  }
  soundtest::FakeWave wave_;
  i16 sounds_ = 0;
};

TEST_F(SoundFx, InitLoadsTheSlotsAndOpensTheEngineStream) {
  Init();
  EXPECT_EQ(KX_SND_DMA, KX_SoundAsked_Var);
  for (KX_Sound *s : {Boum_SND, Boum_Midle_SND, Boum_Small_SND, Drpg_A_SOUND, CONGRAT, START1,
                      START2, START3, GOSTART, TIMEEXT, TIMEISUP, FINALLAP, Panic_SND})
    EXPECT_NE(nullptr, s);
  EXPECT_EQ(nullptr, RANK) << "message samples load only while spoken";
  // Exactly ENGINE_OPEN: the stream is open after the load but not yet playing.
  EXPECT_EQ(ENGINE_OPEN, WIN_Engine.flags);
  F1_ReleaseSounds();
  EXPECT_EQ(nullptr, Boum_SND);
  EXPECT_EQ(nullptr, Panic_SND);
}

TEST_F(SoundFx, EffectsStartTheirOneShotOrTheCrash) {
  Init();
  DBSndPauseEngine(0);
  // Effects 27 and 28 start a one-shot, 2 to 4 show up as one more wave reset, and 1, 5 and 100
  // start nothing, yet SND_who takes the number in each case.
  struct Case {
    i16 effect;
    KX_Sound *shot;  // null: no one-shot
    bool crash;
  } cases[] = {{27, Panic_SND, false}, {28, Drpg_A_SOUND, false}, {2, nullptr, true},
               {3, nullptr, true},     {4, nullptr, true},         {5, nullptr, false},
               {1, nullptr, false},    {100, nullptr, false}};
  for (const Case &c : cases) {
    PlaySoundStatus = 0;
    PlaySoundBuffer = nullptr;
    // A nonzero position makes it visible that starting a one-shot rewinds it to 0.
    CurPlaySoundIndex = 7;
    // The counter runs on through the whole loop, so each case is judged by its difference.
    u32 resets = wave_.resets;
    F1_PlaySoundEffect(c.effect);
    EXPECT_EQ(c.effect, SND_who);
    EXPECT_EQ(c.shot, PlaySoundBuffer) << c.effect;
    EXPECT_EQ(c.shot ? 1 : 0, PlaySoundStatus) << c.effect;
    if (c.shot) {
      EXPECT_EQ(0, CurPlaySoundIndex);
    }
    EXPECT_EQ(c.crash ? resets + 1 : resets, wave_.resets) << c.effect;
  }
  // The crash sample fills the ring.
  F1_PlaySoundEffect(3);
  // With four buffers of size 16, the last four writes are one turn of the ring, and the first of
  // them must hold the start of the sample.
  std::vector<u8> head(Boum_SND->samples, Boum_SND->samples + 16);
  EXPECT_EQ(head, wave_.writtenData[wave_.writtenData.size() - 4]);
}

TEST_F(SoundFx, MessagesMixVoicesOrSpeakWhileTheGameWaits) {
  Init();
  // Three outcomes: a spoken message returns 1, refreshes once and leaves PlaySoundBuffer alone; a
  // mixed voice returns 0 and leaves 100 in SND_who, except START1 to START3, which leave it at 0;
  // messages 1, 22 and -1 do nothing.
  struct Case {
    i16 message;
    KX_Sound *voice;  // the mixed one-shot, null for none
    i16 who;          // SND_who afterwards (it starts at 0)
    u32 result;
    bool spoken;
  } cases[] = {
      {0, nullptr, 0, 1, true},     {1, nullptr, 0, 0, false},    {2, nullptr, 0, 1, true},
      {3, nullptr, 0, 1, true},     {4, nullptr, 0, 1, true},     {5, TIMEEXT, 100, 0, false},
      {6, START1, 0, 0, false},     {7, CONGRAT, 100, 0, false},  {8, GOSTART, 100, 0, false},
      {9, nullptr, 0, 1, true},     {10, FINALLAP, 100, 0, false}, {11, nullptr, 0, 1, true},
      {12, nullptr, 0, 1, true},    {13, nullptr, 0, 1, true},    {14, nullptr, 0, 1, true},
      {15, nullptr, 0, 1, true},    {16, nullptr, 0, 1, true},    {17, nullptr, 0, 1, true},
      {18, START3, 0, 0, false},    {19, nullptr, 0, 1, true},    {20, START2, 0, 0, false},
      {21, TIMEISUP, 100, 0, false}, {22, nullptr, 0, 0, false},  {-1, nullptr, 0, 0, false},
  };
  for (const Case &c : cases) {
    SND_who = 0;
    PlaySoundStatus = 0;
    PlaySoundBuffer = nullptr;
    gRefreshes = 0;
    i16 before = KX_NbSound_Var;
    EXPECT_EQ(c.result, F1_PlaySoundMessage(c.message)) << c.message;
    EXPECT_EQ(c.voice, PlaySoundBuffer) << c.message;
    EXPECT_EQ(c.who, SND_who) << c.message;
    EXPECT_EQ(c.spoken ? 1 : 0, gRefreshes) << c.message;
    EXPECT_EQ(before, KX_NbSound_Var) << "spoken samples are freed: " << c.message;
    // Checked beside the count, because a freed sample whose pointer stayed set would pass the
    // count alone.
    for (KX_Sound *s : {RANK, ONE, TWO, THREE, FOUR, FIVE, SIX, SEVEN, EIGHT, NINE, TEN, YOUWIN,
                        YOULOSE, GAMEOVER})
      EXPECT_EQ(nullptr, s);
  }
  // Rank 1 clears whatever effect was marked.
  SND_who = 28;
  F1_PlaySoundMessage(3);
  EXPECT_EQ(0, SND_who);
}

TEST_F(SoundFx, SoundModeAndSpokenMessageHoldOtherMessages) {
  Init();
  // Two ways to be held: sound modes 0 and 1 with no mark, and modes 3 and 2 while SND_who holds
  // the 100 that a mixed voice leaves.
  struct Case {
    i16 sndParm, who;
  } cases[] = {{0, 0}, {1, 0}, {3, 100}, {2, 100}};
  for (const Case &c : cases) {
    SndParm = c.sndParm;
    SND_who = c.who;
    PlaySoundBuffer = nullptr;
    gRefreshes = 0;
    // Message 10 is a mixed voice and 2 a spoken one. A mixed voice returns 0 even when it starts,
    // so PlaySoundBuffer has to prove the refusal.
    EXPECT_EQ(0u, F1_PlaySoundMessage(10));
    EXPECT_EQ(0u, F1_PlaySoundMessage(2));
    EXPECT_EQ(nullptr, PlaySoundBuffer);
    EXPECT_EQ(0, gRefreshes);
    EXPECT_EQ(c.who, SND_who);
  }
}

TEST_F(SoundFx, OneShotInProgressOnlyWithWaveOutput) {
  Init();
  F1_PlaySoundVoice(6);
  EXPECT_EQ(1, F1_SoundInProcess());
  wave_.on = 0;
  EXPECT_EQ(0, F1_SoundInProcess());
  // The output is on again, so that voice 12 is refused for its number and not for a missing
  // output.
  wave_.on = 1;
  F1_PlaySoundVoice(12);
  EXPECT_EQ(START1, PlaySoundBuffer) << "an unknown voice starts nothing";
}

TEST_F(SoundFx, MidiSongsLoopAndReplaceEachOther) {
  F1_PlayModule(3);
  // Asking for the song already playing adds nothing to the log; the expected list has a single
  // load for song 3.
  F1_PlayModule(3);
  EXPECT_EQ(1, LoopSongBeingPlayed());
  F1_PlayModule(0);
  EXPECT_EQ(0, LoopSongBeingPlayed());
  F1_PlayModule(5);
  // The old song is stopped and freed before the next is loaded. Songs 3 and 0 get a loop count of
  // 10000, song 5 a count of 1.
  EXPECT_EQ((std::vector<std::string>{"load VOLPLOOP.MID", "loop 10000", "play 0", "stop", "free",
                                      "load VOLPROOT.MID", "loop 10000", "play 0", "stop", "free",
                                      "load VOLPLOST.MID", "loop 1", "play 0"}),
            Calls());
  EXPECT_EQ(5, CurrentSongIndex);
  EndGameMusic();
  EXPECT_EQ(-1, CurrentSongIndex);
  EXPECT_EQ(nullptr, CurrentSong);
  Calls().clear();
  EndGameMusic();
  EXPECT_TRUE(Calls().empty()) << "no song, nothing to stop";
}

TEST_F(SoundFx, CdSongsPlayTheirTracksAndRepeat) {
  F1_MusicType = 0;
  F1_PlayModule(5);
  // In CD mode the current song is its file name, not a MIDI record, and no load or free reaches
  // the log.
  EXPECT_STREQ("VOLPLOST.MID", static_cast<const char *>(CurrentSong));
  F1_PlayModule(0);
  void *handle = F1_LoadModule(6);
  F1_StartModule(handle);
  // A song started through a handle carries no song number, so the index takes the marker
  // kSongStarted.
  EXPECT_EQ(kSongStarted, CurrentSongIndex);
  EXPECT_EQ((std::vector<std::string>{"cd 7 65535", "stopcd", "cd 2 65535", "stopcd",
                                      "cd 8 65535"}),
            Calls());
}

TEST_F(SoundFx, RaceMusicOnlyInSoundModeThree) {
  // MusicParm 0 and 2 name the song directly, whatever the circuit; with 3 the circuit decides, 7
  // giving song 1 and 12 giving song 0. An expected -1 means no music.
  struct Case {
    i16 sndParm, musicParm, circuit;
    i32 song;
  } cases[] = {{3, 0, 5, 0}, {3, 2, 5, 2}, {3, 3, 7, 1}, {3, 3, 12, 0}, {2, 1, 0, -1},
               {1, 1, 0, -1}, {0, 1, 0, -1}};
  for (const Case &c : cases) {
    // Without this, the song of the row before would still be current when a row expects -1.
    DisposeSongs();
    SndParm = c.sndParm;
    MusicParm = c.musicParm;
    CircSel = c.circuit;
    StartGameMusic();
    EXPECT_EQ(c.song, CurrentSongIndex) << c.sndParm << " " << c.musicParm << " " << c.circuit;
  }
  // The menus' music plays in sound mode 1, never in mode 0.
  SndParm = 1;
  F1_PlayModule(3);
  EXPECT_EQ(3, CurrentSongIndex);
  DisposeSongs();
  SndParm = 0;
  F1_PlayModule(3);
  F1_StartModule(F1_LoadModule(4));
  EXPECT_EQ(-1, CurrentSongIndex);
  F1_MusicType = 1;
}

TEST_F(SoundFx, HooksReachTheSoundCalls) {
  Init();
  // F1_MessageVoice stands outside F1_RaceHooks, so TearDown's hook reset does not name it and the
  // test puts it back itself.
  u32 (*savedVoice)(i16) = F1_MessageVoice;
  F1_PlugSoundHooks();
  F1_RaceHooks.PlayEffect(27);
  EXPECT_EQ(Panic_SND, PlaySoundBuffer);
  EXPECT_EQ(1, F1_RaceHooks.SoundInProcess());
  F1_RaceHooks.PauseEngine(0);
  EXPECT_EQ(ENGINE_OPEN | ENGINE_PLAYING, WIN_Engine.flags);
  F1_RaceHooks.PauseEngine(1);
  EXPECT_EQ(ENGINE_OPEN, WIN_Engine.flags);
  SndParm = 3;
  MusicParm = 1;
  F1_RaceHooks.StartGameMusic();
  EXPECT_EQ(1, CurrentSongIndex);
  F1_RaceHooks.StopMusic();
  EXPECT_EQ(-1, CurrentSongIndex);
  // The race messages speak through the sound effects: the countdown's
  // voices go into the stream.
  SndParm = 2;
  // Effect 27 above left its mark in SND_who and a running one-shot; both are cleared so that the
  // values checked below come from the countdown voice.
  SND_who = 0;
  PlaySoundStatus = 0;
  EXPECT_EQ(0u, F1_MessageVoice(18));
  EXPECT_EQ(START3, PlaySoundBuffer);
  EXPECT_EQ(1, PlaySoundStatus);
  F1_MessageVoice = savedVoice;
}

// A pause asked of the race (the window came back) ends at once while the
// race has no pause screen, and the engine sound comes back with it, unless
// the sound is switched off.
TEST_F(SoundFx, WindowPauseEndsAtOnceAndTheEngineResumes) {
  Init();
  u32 (*savedVoice)(i16) = F1_MessageVoice;
  F1_ResetRaceHooks();
  F1_PlugSoundHooks();
  // Row 1 resumes the engine, row 2 ends the pause with the engine silent, and row 3, with the
  // race finished, leaves the pause standing.
  struct Case {
    i16 snd, finished;
    u16 flags;
    i16 pauseLeft;
  } cases[] = {
      {3, 0, ENGINE_OPEN | ENGINE_PLAYING, 0},
      {0, 0, ENGINE_OPEN, 0},
      {3, 1, ENGINE_OPEN, 1},
  };
  for (const Case &c : cases) {
    // Each case starts from a stopped engine, so ENGINE_PLAYING can only come from HandleEvents.
    WIN_StopDBEngine();
    SndParm = c.snd;
    RaceFinished = c.finished;
    F1_NetworkPause = 1;
    F1_RaceHooks.HandleEvents();
    EXPECT_EQ(c.flags, WIN_Engine.flags) << "sound " << c.snd << ", finished " << c.finished;
    EXPECT_EQ(c.pauseLeft, F1_NetworkPause);
  }
  // The last row leaves the pause at 1, and SetUp resets neither of these globals.
  F1_NetworkPause = 0;
  RaceFinished = 1;
  F1_MessageVoice = savedVoice;
}

}  // namespace
