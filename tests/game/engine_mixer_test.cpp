// The engine-sound mixer over a recording wave output: the stream's life and
// its failures, the pitch ramp, the resampler and the mix of one-shots and
// the skid, the crash take-over, and the [Engine] settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <map>
#include <string>

#include "engine_mixer.h"
#include "gamesound_testlib.h"
#include "kx_arena.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "shell.h"

namespace {

using soundtest::FakeWave;
using soundtest::Ramp;

const u16 kSize = 16;
const u16 kCount = 4;

// Row 63 gives the value itself, every other row 0: at full volume a work
// value is the MOTORLO byte; the mix adds its distance from 128 divided by
// four to the centre 128.
std::vector<u8> PlainTable() {
  std::vector<u8> t(kTableRows * kTableRowSize, 0);
  for (u32 s = 0; s < kTableRowSize; ++s) t[63 * kTableRowSize + s] = u8(s);
  return t;
}

// MOTORLO bytes 0, 4, 8, ...: the mixed output reads back 96, 97, 98, ...
std::vector<u8> Quads(size_t n) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = u8(4 * i);
  return v;
}

class Mixer : public gametest::DataRoot {
 protected:
  void SetUp() override {
    DataRoot::SetUp();
    soundtest::Wave() = &wave_;
    F1_EngineWave = soundtest::FakeApi();
    WIN_Engine = WIN_EngineRec{};
    theSndVar = SndVar{};
    F1_NbBufferEngine = kCount;
    kDoubleBufferSize = kSize;
    MultForTime = 1;
    Travers = 0;
    F1_DecrocheSound = 100;
    F1_ExitApp = 0;
    PlaySoundStatus = 0;
    PlaySoundBuffer = nullptr;
    soundtest::PutFile(root_, "SOUND.TAB", PlainTable());
    soundtest::PutSample(root_, "MOTORLO", Quads(64));
    soundtest::PutSample(root_, "MOTORHI", std::vector<u8>(64, 200));
    soundtest::PutSample(root_, "DERAP2", {168, 208, 248});
    KX_SetDirectory("SOUND");
  }
  void TearDown() override {
    DBSndEndEngine();
    EXPECT_EQ(0, KX_NbAlloc_Var) << "arena blocks left";
    F1_EngineWave = F1_EngineWaveSystem;
    soundtest::Wave() = nullptr;
    DataRoot::TearDown();
  }
  void Start() {
    DBSndStartEngine();
    ASSERT_EQ(ENGINE_OPEN, WIN_Engine.flags);
  }
  void Pitch(i32 rate) {
    EngineChannel0.startRate = EngineChannel0.targetRate = rate;
    EngineChannel0.stepCounter = 0;
  }
  std::vector<u8> Make(u16 i = 0) {
    WIN_MakeEngine(i);
    return std::vector<u8>(WIN_Engine.buffers[i], WIN_Engine.buffers[i] + kSize);
  }
  static std::vector<u8> Seq(std::initializer_list<int> v) { return std::vector<u8>(v.begin(), v.end()); }
  // Mixed bytes of the Quads engine: n at the quarter scale is 96 + n.
  static std::vector<u8> Mixed(std::initializer_list<int> v) {
    std::vector<u8> out;
    for (int x : v) out.push_back(u8(96 + x));
    return out;
  }
  FakeWave wave_;
};

TEST(EngineVolumes, ContraintesFollowTheirTable) {
  struct Case {
    i32 x, lo, hi, normal, inverse;
  } cases[] = {
      {50, 0, 100, 32, 32},   {0, 0, 100, 0, 63},    {-5, 0, 100, 0, 63},   {100, 0, 100, 63, 0},
      {150, 0, 100, 63, 0},   {99, 0, 100, 63, 1},   {1, 0, 100, 0, 63},    {10, 0, 64, 10, 54},
      {-3, -10, 10, 22, 42},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.normal, ContrainteNormale(c.x, c.lo, c.hi)) << c.x << " " << c.lo << " " << c.hi;
    EXPECT_EQ(c.inverse, ContrainteInverse(c.x, c.lo, c.hi)) << c.x << " " << c.lo << " " << c.hi;
  }
}

// The data kit's table: row 0 silent, row 63 the value itself, and rows w and
// 63 - w adding up to the value within one, so the crossfade keeps its level.
TEST(EngineTable, GeneratedTableCrossfadesAtASteadyLevel) {
  const char *data = std::getenv("KX_DATA_DIR");
  std::ifstream f(std::string(data ? data : "") + "/SOUND/SOUND.TAB", std::ios::binary);
  if (!data || !f) GTEST_SKIP() << "no data tree here";
  std::vector<u8> t((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(kTableRows * kTableRowSize, t.size());
  for (u32 s = 0; s < kTableRowSize; ++s) {
    EXPECT_EQ(0, t[s]);
    EXPECT_EQ(s, t[63 * kTableRowSize + s]);
    for (u32 w = 0; w < kTableRows; ++w) {
      int sum = t[w * kTableRowSize + s] + t[(63 - w) * kTableRowSize + s];
      EXPECT_LE(std::abs(sum - int(s)), 1) << w << " " << s;
    }
  }
}

TEST_F(Mixer, StartUpOpensTheStreamAndResetsChannelZero) {
  Start();
  EXPECT_EQ(1u, wave_.opens);
  EXPECT_EQ(std::vector<u16>{11000}, wave_.rates);
  EXPECT_EQ(1, theSndVar.pause);
  EXPECT_EQ(64, EngineChannel0.baseRate);
  EXPECT_EQ(64, EngineChannel0.targetRate);
  EXPECT_EQ(63, EngineChannel0.volume[1]);
  EXPECT_TRUE(wave_.written.empty()) << "the stream waits for the first unpause";
}

TEST_F(Mixer, PlayingRefillsReturnedBuffersAndStopsCleanly) {
  Start();
  DBSndPauseEngine(0);
  EXPECT_EQ(ENGINE_OPEN | ENGINE_PLAYING, WIN_Engine.flags);
  EXPECT_EQ((std::vector<u16>{0, 1, 2, 3}), wave_.prepared);
  EXPECT_EQ((std::vector<u16>{0, 1, 2, 3}), wave_.written);
  // The whole ring is queued while the device holds it: no buffer waits
  // for the first one's return.
  EXPECT_EQ(1u, wave_.holds);
  EXPECT_EQ(wave_.written, wave_.heldWrites);
  EXPECT_FALSE(wave_.held) << "released after the ring";
  // A second unpause must not queue the queued buffers again.
  DBSndPauseEngine(0);
  EXPECT_EQ(4u, wave_.written.size());

  WIN_ModuleEvent(kWomDone, 2);
  WIN_ModuleEvent(kWomDone + 1, 1);  // not a buffer completion
  WIN_ModuleEvent(kWomDone, 0x102);  // the user value's low byte
  EXPECT_EQ((std::vector<u16>{0, 1, 2, 3, 2, 2}), wave_.written);
  EXPECT_EQ(1u, wave_.holds) << "a refill goes straight to the playing device";
  EXPECT_EQ(kWavePrepared | kWaveBeginLoop | kWaveEndLoop, WIN_Engine.headers[2].flags);

  DBSndPauseEngine(1);
  EXPECT_EQ(1u, wave_.resets);
  EXPECT_EQ((std::vector<u16>{0, 1, 2, 3}), wave_.unprepared);
  EXPECT_EQ(100u, wave_.drainMs);
  EXPECT_EQ(ENGINE_OPEN, WIN_Engine.flags);
  WIN_ModuleEvent(kWomDone, 1);  // late completion after the stop
  EXPECT_EQ(6u, wave_.written.size());

  EXPECT_EQ(0, WIN_StopDBEngine()) << "stopping a stopped stream does nothing";
  EXPECT_EQ(1u, wave_.resets);
  WIN_CloseDBEngine();
  EXPECT_EQ(1u, wave_.closes);
  EXPECT_EQ(0, WIN_Engine.flags);
  WIN_CloseDBEngine();
  EXPECT_EQ(1u, wave_.closes) << "closing a closed stream does nothing";
  // Reactivation reopens at 11000 Hz; the restart waits for the unpause.
  EXPECT_EQ(1, WIN_InitDBEngine(11000));
  EXPECT_EQ(4u, wave_.prepared.size());
}

TEST_F(Mixer, WithoutWaveOutputNothingOpens) {
  wave_.on = 0;
  DBSndStartEngine();
  EXPECT_EQ(0u, wave_.opens);
  EXPECT_EQ(0, WIN_Engine.flags);
  DBSndPauseEngine(0);
  WIN_MakeBoum(nullptr);
  EXPECT_TRUE(wave_.written.empty());
}

TEST_F(Mixer, RefusedDeviceAsksAbortRetryIgnore) {
  struct Case {
    std::vector<u16> buttons;
    std::vector<u32> opens;
    u8 result, soundOn, exit;
    u16 flags;
  } cases[] = {
      {{kButtonIgnore}, {4}, 0, 0, 0, 0},
      {{kButtonAbort}, {4}, 0, 0, 1, 0},
      {{kButtonRetry, kButtonRetry, kButtonIgnore}, {4, 4, 4}, 0, 0, 0, 0},
      {{kButtonRetry}, {4, 0}, 1, 1, 0, ENGINE_OPEN},
  };
  for (const Case &c : cases) {
    wave_ = FakeWave{};
    WIN_Engine.flags = 0;
    F1_ExitApp = 0;
    wave_.buttons.assign(c.buttons.begin(), c.buttons.end());
    wave_.openResults.assign(c.opens.begin(), c.opens.end());
    EXPECT_EQ(c.result, WIN_InitDBEngine(11000));
    EXPECT_EQ(c.opens.size(), wave_.opens);
    EXPECT_EQ(c.soundOn, wave_.on);
    EXPECT_EQ(c.exit, F1_ExitApp);
    EXPECT_EQ(c.flags, WIN_Engine.flags);
    EXPECT_EQ(std::vector<u32>(c.buttons.size(), 4), wave_.boxErrors);
    WIN_CloseDBEngine();
  }
}

TEST_F(Mixer, QueueingErrorAtStartLeavesTheStreamSilent) {
  Start();
  wave_.writeResult = 5;
  EXPECT_EQ(0, WIN_StartDBEngine());
  EXPECT_EQ(1u, wave_.written.size()) << "the first refusal ends the queueing";
}

TEST_F(Mixer, PitchRampReachesItsTargetWithinTheFrameTicks) {
  Start();
  struct Case {
    i32 ticks, start, target;
    std::vector<i32> rates;
  } cases[] = {
      {1, 1000, 400, {400, 400}},
      {6, 1000, 400, {900, 734, 567, 456, 410, 400, 400}},
      {2, 100, 500, {300, 500}},
      {3, 300, 5, {202, 71, 16, 16}},  // never below the buffer size
  };
  for (const Case &c : cases) {
    MultForTime = c.ticks;
    EngineChannel0.startRate = c.start;
    EngineChannel0.targetRate = c.target;
    EngineChannel0.stepCounter = 0;
    std::vector<i32> got;
    for (size_t k = 0; k < c.rates.size(); ++k) {
      WIN_MakeEngine(0);
      got.push_back(theSndVar.channel[0].currentRate);
    }
    EXPECT_EQ(c.rates, got) << "ticks " << c.ticks;
  }
}

TEST_F(Mixer, ResamplerStepsByBaseOverCurrentRate) {
  Start();
  struct Case {
    i32 rate;
    std::vector<u8> first, second;  // two buffers in a row
  } cases[] = {
      {64, Mixed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
       Mixed({16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})},
      {32, Mixed({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32}),
       Mixed({34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 0})},
      {128, Mixed({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}),
       Mixed({8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15})},
  };
  for (const Case &c : cases) {
    DBSndResetEngine();
    Pitch(c.rate);
    EXPECT_EQ(c.first, Make()) << "rate " << c.rate;
    EXPECT_EQ(c.second, Make()) << "rate " << c.rate;
  }
}

TEST_F(Mixer, CrossfadeTakesRowsWAndSixtyThreeMinusW) {
  // A table whose rows add a marker per volume: row v gives 4v for any value
  // but the silent 128, which gives 0.
  std::vector<u8> t(kTableRows * kTableRowSize);
  for (u32 v = 0; v < kTableRows; ++v) {
    std::memset(&t[v * kTableRowSize], int(v * 4), kTableRowSize);
    t[v * kTableRowSize + 128] = 0;
  }
  soundtest::PutFile(root_, "SOUND.TAB", t);
  Start();
  for (i32 w : {0, 20, 63, 90, -4}) {
    DBSndResetEngine();
    EngineChannel0.volume[0] = EngineChannel0.volume[1] = w;
    i32 c = w < 0 ? 0 : w > 63 ? 63 : w;
    // 128 + (4c + 4(63 - c)) / 4 for every volume: both rows are always added.
    EXPECT_EQ(std::vector<u8>(kSize, 128 + 63), Make()) << w;
    EXPECT_EQ(c, EngineChannel0.volume[1]) << "mix volume held to 0..63";
  }
}

// Silence is 128 whatever plays: every source is added as its distance
// from its own silence, at any crossfade, so nothing thumps when an effect,
// a voice or the skid starts or stops.
TEST_F(Mixer, SilentSourcesMixToSilenceAtEveryCrossfade) {
  std::vector<u8> t(kTableRows * kTableRowSize);
  for (u32 v = 0; v < kTableRows; ++v)
    for (u32 x = 0; x < kTableRowSize; ++x) t[v * kTableRowSize + x] = u8((x * v + 31) / 63);
  soundtest::PutFile(root_, "SOUND.TAB", t);
  soundtest::PutSample(root_, "MOTORLO", std::vector<u8>(64, 128));
  soundtest::PutSample(root_, "MOTORHI", std::vector<u8>(64, 128));
  soundtest::PutSample(root_, "DERAP2", std::vector<u8>(8, 128));
  Start();
  u8 quiet[40];
  std::memset(quiet, 128, sizeof quiet);
  KX_Sound shot{11000, sizeof quiet, 0, quiet};
  for (i32 w : {63, 40, 21, 0}) {
    for (int sources = 0; sources < 3; ++sources) {
      DBSndResetEngine();
      EngineChannel0.volume[0] = EngineChannel0.volume[1] = w;
      PlaySoundBuffer = &shot;
      CurPlaySoundIndex = 0;
      PlaySoundStatus = sources >= 1 ? 1 : 0;
      Travers = sources >= 2 ? 300 : 0;
      EXPECT_EQ(std::vector<u8>(kSize, 128), Make()) << "volume " << w << ", sources " << sources;
    }
  }
  // Full swings of all three stay inside the byte: 128 + (127 + 254 + 127) / 4.
  soundtest::PutSample(root_, "MOTORLO", std::vector<u8>(64, 255));
  soundtest::PutSample(root_, "MOTORHI", std::vector<u8>(64, 255));
  soundtest::PutSample(root_, "DERAP2", std::vector<u8>(8, 255));
  DBSndEndEngine();
  Start();
  u8 loud[40];
  std::memset(loud, 255, sizeof loud);
  KX_Sound top{11000, sizeof loud, 0, loud};
  PlaySoundBuffer = &top;
  CurPlaySoundIndex = 0;
  PlaySoundStatus = 1;
  Travers = 300;
  EXPECT_EQ(std::vector<u8>(kSize, 255), Make());
}

TEST_F(Mixer, OneShotAddsTwiceItsBytesUntilItsEnd) {
  Start();
  Pitch(64);
  KX_Sound shot{11000, 3, 0, nullptr};
  // 128 + 8, 16, 24: twice the distance from 128 is added.
  u8 bytes[3] = {136, 144, 152};
  shot.samples = bytes;
  PlaySoundBuffer = &shot;
  CurPlaySoundIndex = 0;
  PlaySoundStatus = 1;
  std::vector<u8> want = Mixed({4, 9, 14, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  EXPECT_EQ(want, Make());
  EXPECT_EQ(0, PlaySoundStatus);
  // A new one-shot starts from its own first byte, whatever played before.
  u8 other[20];
  std::memset(other, 130, sizeof other);
  KX_Sound second{11000, 20, 0, other};
  PlaySoundBuffer = &shot;
  CurPlaySoundIndex = 2;
  PlaySoundStatus = 1;
  PlaySoundBuffer = &second;
  CurPlaySoundIndex = 0;
  std::vector<u8> out = Make();
  EXPECT_EQ(96 + 17, out[0]);  // (64 + 4) / 4 on the engine's quarter
  EXPECT_EQ(1, PlaySoundStatus);
  EXPECT_EQ(16, CurPlaySoundIndex);
}

TEST_F(Mixer, SkidIsMixedWhileTheSlideReachesItsThresholdAndResumes) {
  Start();
  Pitch(64);
  Travers = -99;
  EXPECT_EQ(Mixed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), Make());
  Travers = -100;
  // DERAP2 128 + 40, 80, 120 added, wrapping: +10, +20, +30 after the shift.
  EXPECT_EQ(Mixed({26, 37, 48, 29, 40, 51, 32, 43, 54, 35, 46, 57, 38, 49, 60, 41}), Make());
  Travers = 0;
  Make();
  Travers = 300;
  std::vector<u8> out = Make();
  EXPECT_EQ(96 + 48 + 20, out[0]) << "the skid goes on from where it stopped";
}

// The window's pause closes the stream from the window procedure, which runs
// inside any call that dispatches messages: the drain of a crash's stop (or
// a reset that reports its buffers). The crash then finds the ring gone and
// leaves it so, writing nothing, instead of filling freed buffers.
TEST_F(Mixer, CrashLeavesTheStreamClosedByAPauseDuringItsStop) {
  struct Case {
    const char *where;
    void (*FakeWave::*hook)();
  } cases[] = {{"drain", &FakeWave::duringDrain}, {"reset", &FakeWave::duringReset}};
  std::vector<u8> crash = Ramp(kSize * 2 + 5, 100);
  KX_Sound boum{11000, u32(crash.size()), 0, crash.data()};
  Start();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.where);
    DBSndPauseEngine(0);
    ASSERT_EQ(ENGINE_OPEN | ENGINE_PLAYING, WIN_Engine.flags);
    wave_.written.clear();
    u32 closes = wave_.closes;
    wave_.*c.hook = [] { WIN_CloseDBEngine(); };
    WIN_MakeBoum(&boum);
    wave_.*c.hook = nullptr;
    EXPECT_EQ(closes + 1, wave_.closes);
    EXPECT_EQ(0, WIN_Engine.flags) << "the paused stream stays closed";
    EXPECT_TRUE(wave_.written.empty());
    // The window's return opens and starts it again.
    ASSERT_EQ(1, WIN_InitDBEngine(kEngineRate));
    DBSndPauseEngine(0);
    EXPECT_EQ(ENGINE_OPEN | ENGINE_PLAYING, WIN_Engine.flags);
    EXPECT_EQ(kCount, wave_.written.size());
    DBSndPauseEngine(1);
  }
}

TEST_F(Mixer, CrashTakesTheStreamOverThenTheEngineComesBack) {
  Start();
  Pitch(64);
  DBSndPauseEngine(0);
  wave_.written.clear();
  wave_.writtenData.clear();
  wave_.heldWrites.clear();
  std::vector<u8> crash = Ramp(kSize * 2 + 5, 100);
  KX_Sound boum{11000, u32(crash.size()), 0, crash.data()};
  WIN_MakeBoum(&boum);
  EXPECT_EQ(1u, wave_.resets) << "the engine stream stops first";
  EXPECT_EQ((std::vector<u16>{0, 1, 2, 3}), wave_.written);
  EXPECT_EQ(wave_.written, wave_.heldWrites) << "the crash's ring is queued whole";
  EXPECT_FALSE(wave_.held);
  EXPECT_EQ(std::vector<u8>(crash.begin(), crash.begin() + kSize), wave_.writtenData[0]);
  EXPECT_EQ(std::vector<u8>(crash.begin() + kSize, crash.begin() + 2 * kSize), wave_.writtenData[1]);
  // Where the crash ends the engine goes on at once: its ramp 96 + n, not
  // a stretch of silence until the ring comes round.
  const std::vector<u8> &cut = wave_.writtenData[2];
  EXPECT_EQ(std::vector<u8>(crash.begin() + 2 * kSize, crash.end()),
            std::vector<u8>(cut.begin(), cut.begin() + 5));
  std::vector<u8> engine(cut.begin() + 5, cut.end());
  engine.insert(engine.end(), wave_.writtenData[3].begin(), wave_.writtenData[3].end());
  for (size_t k = 0; k + 1 < engine.size(); ++k) {
    EXPECT_GE(engine[k], 96) << k;
    EXPECT_LE(engine[k], 96 + 63) << k;
    EXPECT_EQ((engine[k] - 96 + 1) % 64, engine[k + 1] - 96) << k;
  }
  EXPECT_EQ(ENGINE_OPEN | ENGINE_PLAYING, WIN_Engine.flags);
  WIN_ModuleEvent(kWomDone, 0);
  const std::vector<u8> &back = wave_.writtenData.back();
  EXPECT_EQ((back[0] - 96 + 1) % 64, back[1] - 96) << "a returned buffer carries the engine again";
}

TEST_F(Mixer, MissingSamplesAndTableMixSilence) {
  gametest::fs::remove(root_ / "SOUND" / "SOUND.TAB");
  gametest::fs::remove(root_ / "SOUND" / "MOTORLO.SND");
  Start();
  EXPECT_EQ(std::vector<u8>(kSize, 128), Make()) << "silence is 128";
}

TEST_F(Mixer, BufferSettingsComeFromTheEngineSection) {
  static std::map<std::string, std::string> keys;
  auto reader = [](const char *section, const char *key, const char *def, char *out, u32 size,
                   const char *file) -> u32 {
    EXPECT_STREQ("Engine", section);
    EXPECT_STREQ("Travone.ini", file);
    auto it = keys.find(key);
    snprintf(out, size, "%s", it == keys.end() ? def : it->second.c_str());
    return u32(strlen(out));
  };
  keys.clear();
  F1_LoadParamEngineFrom(reader);
  EXPECT_EQ(30, F1_NbBufferEngine);
  EXPECT_EQ(300, kDoubleBufferSize);
  keys = {{"NBUFFER", "400"}, {"SIZEBUFFER", "2"}};
  F1_LoadParamEngineFrom(reader);
  EXPECT_EQ(400, F1_NbBufferEngine);
  EXPECT_EQ(150, F1_EngineBufferCount()) << "the stream holds at most 150 buffers";
  EXPECT_EQ(16, F1_EngineBufferSize());
  F1_NbBufferEngine = kCount;
  kDoubleBufferSize = kSize;
}

}  // namespace
