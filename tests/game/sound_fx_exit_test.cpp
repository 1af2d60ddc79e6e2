// Without the crash sample the game cannot run: F1_InitSounds ends it with
// exit code 1. (Host only: on Windows the fatal exit shows its box first.)
#include <gtest/gtest.h>

#include "engine_mixer.h"
#include "gamesound_testlib.h"
#include "sound_fx.h"

namespace {

class SoundFxExit : public gametest::DataRoot {};

TEST_F(SoundFxExit, MissingCrashSampleEndsTheGame) {
  soundtest::PutSample(root_, "BOUMM", soundtest::Ramp(50));
  soundtest::FakeWave wave;
  soundtest::Wave() = &wave;
  F1_EngineWave = soundtest::FakeApi();
  EXPECT_EXIT(F1_InitSounds(), ::testing::ExitedWithCode(1), "");
  F1_EngineWave = F1_EngineWaveSystem;
  soundtest::Wave() = nullptr;
}

}  // namespace
