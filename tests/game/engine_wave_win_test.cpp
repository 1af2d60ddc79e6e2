// The engine-sound stream on the Windows wave output: its headers as the
// device sees them, completions told apart from the library's sample, and
// the real device of this machine (none: the open fails into the box).
#include <gtest/gtest.h>

#include <vector>

#include "engine_mixer.h"
#include "engine_wave_win.h"
#include "win_sound.h"
#include "win_window.h"

namespace {

struct Device {
  std::vector<WAVEHDR *> prepared, written, unprepared;
  u32 opens = 0, closes = 0, resets = 0;
  DWORD_PTR instance = 0;
  WAVEFORMATEX format = {};
};
Device *gDevice;
HWAVEOUT const kHandle = reinterpret_cast<HWAVEOUT>(0x5150);
u32 gBoxes;

MMRESULT WINAPI FakeOpen(LPHWAVEOUT out, UINT, LPCWAVEFORMATEX f, DWORD_PTR, DWORD_PTR instance,
                         DWORD) {
  ++gDevice->opens;
  gDevice->instance = instance;
  gDevice->format = *f;
  *out = kHandle;
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeClose(HWAVEOUT) {
  ++gDevice->closes;
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakePrepare(HWAVEOUT h, LPWAVEHDR hdr, UINT) {
  EXPECT_EQ(kHandle, h);
  hdr->dwFlags |= WHDR_PREPARED;
  gDevice->prepared.push_back(hdr);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeUnprepare(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  hdr->dwFlags &= ~WHDR_PREPARED;
  gDevice->unprepared.push_back(hdr);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeWrite(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  EXPECT_TRUE(hdr->dwFlags & WHDR_PREPARED);
  gDevice->written.push_back(hdr);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeReset(HWAVEOUT) {
  ++gDevice->resets;
  return MMSYSERR_NOERROR;
}

WIN_WaveOutApi StandIn() {
  WIN_WaveOutApi a = WIN_WaveOutSystem;
  a.open = FakeOpen;
  a.close = FakeClose;
  a.prepare = FakePrepare;
  a.unprepare = FakeUnprepare;
  a.write = FakeWrite;
  a.reset = FakeReset;
  return a;
}

class EngineWave : public ::testing::Test {
 protected:
  void SetUp() override {
    gDevice = &device_;
    gBoxes = 0;
    WIN_WaveOut = StandIn();
    F1_EngineWave = F1_EngineWaveSystem;
    F1_EngineWave.messageBox = [](u32) {
      ++gBoxes;
      return kButtonIgnore;
    };
    WIN_Engine = WIN_EngineRec{};
    WIN_Sound = WIN_SoundRec{};
    WinWorld.soundOn = 1;
    WinWorld.window = nullptr;
    F1_NbBufferEngine = 3;
    kDoubleBufferSize = 32;
  }
  void TearDown() override {
    WIN_CloseDBEngine();
    WIN_WaveOut = WIN_WaveOutSystem;
    WIN_Sound = WIN_SoundRec{};
    WinWorld.soundOn = 0;
    F1_EngineWave = F1_EngineWaveSystem;
  }
  Device device_;
};

TEST_F(EngineWave, StreamBuffersReachTheDeviceAndComeBack) {
  ASSERT_EQ(1, WIN_InitDBEngine(11000));
  EXPECT_EQ(kHandle, WIN_Sound.handle) << "the stream opens into the library's handle";
  EXPECT_EQ(1234u, device_.instance);
  EXPECT_EQ(11000u, device_.format.nSamplesPerSec);
  EXPECT_EQ(8, device_.format.wBitsPerSample);
  EXPECT_EQ(1, device_.format.nChannels);
  ASSERT_EQ(1, WIN_StartDBEngine());
  ASSERT_EQ(3u, device_.written.size());
  for (DWORD i = 0; i < 3; ++i) {
    WAVEHDR *h = device_.written[i];
    EXPECT_EQ(i, h->dwUser);
    EXPECT_EQ(32u, h->dwBufferLength);
    EXPECT_EQ(1u, h->dwLoops);
    EXPECT_EQ(DWORD(WHDR_PREPARED | WHDR_BEGINLOOP | WHDR_ENDLOOP), h->dwFlags);
    EXPECT_EQ(reinterpret_cast<LPSTR>(WIN_Engine.buffers[i]), h->lpData);
  }
  WAVEHDR *second = device_.written[1];
  second->dwFlags |= WHDR_DONE;
  WIN_EngineWaveDone(MM_WOM_DONE, reinterpret_cast<LPARAM>(second));
  ASSERT_EQ(4u, device_.written.size());
  EXPECT_EQ(second, device_.written[3]);
  EXPECT_FALSE(second->dwFlags & WHDR_DONE);
  // The library's sample and unknown buffers are not the stream's.
  WIN_EngineWaveDone(MM_WOM_DONE, reinterpret_cast<LPARAM>(&WIN_Sound.header));
  WAVEHDR stray = {};
  WIN_EngineWaveDone(MM_WOM_DONE, reinterpret_cast<LPARAM>(&stray));
  EXPECT_EQ(4u, device_.written.size());

  WIN_CloseDBEngine();
  EXPECT_EQ(1u, device_.resets);
  EXPECT_EQ(3u, device_.unprepared.size());
  EXPECT_EQ(1u, device_.closes);
  EXPECT_EQ(nullptr, WIN_Sound.handle);
}

TEST_F(EngineWave, ThisMachinesDeviceFailsCleanlyOrOpens) {
  WIN_WaveOut = WIN_WaveOutSystem;
  u8 opened = WIN_InitDBEngine(11000);
  if (opened) {
    EXPECT_EQ(0u, gBoxes);
    EXPECT_EQ(ENGINE_OPEN, WIN_Engine.flags);
    EXPECT_NE(nullptr, WIN_Sound.handle);
    WIN_CloseDBEngine();
    EXPECT_EQ(nullptr, WIN_Sound.handle);
  } else {
    EXPECT_EQ(1u, gBoxes) << "a refused device asks Abort, Retry or Ignore";
    EXPECT_EQ(0, WinWorld.soundOn) << "Ignore leaves sound off";
    EXPECT_EQ(0, WIN_Engine.flags);
    EXPECT_EQ(0, WIN_StartDBEngine());
  }
}

TEST_F(EngineWave, EngineSectionDefaultsWithoutAProfileFile) {
  char out[16];
  F1_ReadSystemProfileString("Engine", "NBUFFER", "30", out, sizeof out, "NoSuchRacerFile.ini");
  EXPECT_STREQ("30", out);
}

}  // namespace
