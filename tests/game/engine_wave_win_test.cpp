// The engine-sound stream on the Windows wave output: its headers as the
// device sees them, completions told apart from the library's sample, and
// the real device of this machine (none: the open fails into the box).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_mixer.h"
#include "engine_wave_win.h"
#include "win_sound.h"
#include "win_window.h"

namespace {

// The fakes below are plain functions without a context of their own, so they leave their traces
// here and the tests read them afterwards. The lists keep header pointers, which lets a test check
// the identity and order of buffers.
struct Device {
  std::vector<WAVEHDR *> prepared, written, unprepared;
  u32 opens = 0, closes = 0, resets = 0;
  std::string calls;  // p pause, w write, r restart, in order
  DWORD_PTR instance = 0;
  WAVEFORMATEX format = {};
};
// Points at the running fixture's device_ from SetUp on; calling a fake before that would write
// through a stale or null pointer.
Device *gDevice;
// A made-up value that is compared but never dereferenced. It must not reach the real wave
// functions.
HWAVEOUT const kHandle = reinterpret_cast<HWAVEOUT>(0x5150);
u32 gBoxes;

// The format is copied because the pointer need not stay valid after the call; the instance value
// is kept so the test can see what the stream passed.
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
// Sets the flag as the real call does, since FakeWrite demands it: a header written before it was
// prepared fails there.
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
// Queues nothing and never sets WHDR_DONE, so a buffer completes just when a test says so.
MMRESULT WINAPI FakeWrite(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  EXPECT_TRUE(hdr->dwFlags & WHDR_PREPARED);
  gDevice->written.push_back(hdr);
  gDevice->calls += 'w';
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakePause(HWAVEOUT) {
  gDevice->calls += 'p';
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeRestart(HWAVEOUT) {
  gDevice->calls += 'r';
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeReset(HWAVEOUT) {
  ++gDevice->resets;
  return MMSYSERR_NOERROR;
}

// Starts as a copy of the system table, so an entry not replaced here keeps the real function.
WIN_WaveOutApi StandIn() {
  WIN_WaveOutApi a = WIN_WaveOutSystem;
  a.open = FakeOpen;
  a.close = FakeClose;
  a.prepare = FakePrepare;
  a.unprepare = FakeUnprepare;
  a.write = FakeWrite;
  a.reset = FakeReset;
  a.pause = FakePause;
  a.restart = FakeRestart;
  return a;
}

class EngineWave : public ::testing::Test {
 protected:
  void SetUp() override {
    gDevice = &device_;
    gBoxes = 0;
    WIN_WaveOut = StandIn();
    F1_EngineWave = F1_EngineWaveSystem;
    // A real box would halt the run waiting for a click. This one counts itself and answers
    // Ignore.
    F1_EngineWave.messageBox = [](u32) {
      ++gBoxes;
      return kButtonIgnore;
    };
    WIN_Engine = WIN_EngineRec{};
    WIN_Sound = WIN_SoundRec{};
    WinWorld.soundOn = 1;
    WinWorld.window = nullptr;
    // A small ring, three buffers of 32 samples, keeps the expected counts below short.
    F1_NbBufferEngine = 3;
    kDoubleBufferSize = 32;
  }
  void TearDown() override {
    // Must come before the real table returns, or an open stream would hand kHandle to the
    // system's close. After a test that closed the stream itself this is a second close.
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
  // 16 bits, whose silence is zero: a device running dry pads with zeros.
  EXPECT_EQ(16, device_.format.wBitsPerSample);
  EXPECT_EQ(2, device_.format.nBlockAlign);
  // One channel of 2-byte samples: 11000 * 2 = 22000 bytes a second.
  EXPECT_EQ(22000u, device_.format.nAvgBytesPerSec);
  EXPECT_EQ(1, device_.format.nChannels);
  ASSERT_EQ(1, WIN_StartDBEngine());
  ASSERT_EQ(3u, device_.written.size());
  EXPECT_EQ("pwwwr", device_.calls) << "the ring is queued whole while the device holds it";
  for (DWORD i = 0; i < 3; ++i) {
    WAVEHDR *h = device_.written[i];
    EXPECT_EQ(i, h->dwUser);
    // 32 samples of 2 bytes each make 64 bytes.
    EXPECT_EQ(64u, h->dwBufferLength);
    EXPECT_EQ(1u, h->dwLoops);
    EXPECT_EQ(DWORD(WHDR_PREPARED | WHDR_BEGINLOOP | WHDR_ENDLOOP), h->dwFlags);
  }
  // The device gets the stream's bytes widened: 128 is 0, 0 is -32768.
  WAVEHDR *second = device_.written[1];
  // The test plays the device's part: it marks the header done, then delivers the message that a
  // finished buffer would bring.
  second->dwFlags |= WHDR_DONE;
  WIN_EngineWaveDone(MM_WOM_DONE, reinterpret_cast<LPARAM>(second));
  ASSERT_EQ(4u, device_.written.size());
  EXPECT_EQ(second, device_.written[3]);
  EXPECT_EQ("pwwwrw", device_.calls) << "a refill goes straight to the playing device";
  EXPECT_FALSE(second->dwFlags & WHDR_DONE);
  const i16 *wide = reinterpret_cast<const i16 *>(second->lpData);
  u8 *now = WIN_Engine.buffers[1];
  // Unsigned 8-bit samples centre on 128, so 255 becomes 127 * 256 = 32512 and 128 becomes 0.
  for (int k = 0; k < 32; ++k) EXPECT_EQ((now[k] - 128) * 256, wide[k]) << k;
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
  // SetUp installed the fakes; the real table goes back in, while the message box stays replaced
  // so that a refusal cannot block.
  WIN_WaveOut = WIN_WaveOutSystem;
  u8 opened = WIN_InitDBEngine(11000);
  // Whether a wave device exists depends on the machine, so both outcomes are accepted and checked
  // for a consistent state.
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
  // The file does not exist, so the default string "30" must come back.
  F1_ReadSystemProfileString("Engine", "NBUFFER", "30", out, sizeof out, "NoSuchRacerFile.ini");
  EXPECT_STREQ("30", out);
}

}  // namespace
