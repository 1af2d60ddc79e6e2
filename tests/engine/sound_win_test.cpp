// The wave-out sample player on Windows, against a stand-in wave output that
// records every call and returns buffers the way the driver does (done flag,
// MM_WOM_DONE to the window): formats and rates, loops, one sample at a time,
// stops, completions through the window procedure, foreign buffers, errors
// that switch sound off. Then winmm itself, with or without a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kx_arena.h"
#include "kx_lib.h"
#include "kx_sound.h"
#include "kx_sys_sound.h"
#include "win_sound.h"
#include "win_world.h"

namespace {

struct FakeWave {
  MMRESULT queryResult, openResult, writeResult, resetResult;
  bool doneOnReset;  // the reset returns the buffer with its message
  std::vector<DWORD> openRates;
  std::vector<WORD> openBits;
  std::vector<DWORD> openFlags;
  std::vector<DWORD_PTR> openCallbacks, openInstances;
  int writes, resets, unprepares, closes;
  WAVEHDR *written;
};
FakeWave fake;
HWAVEOUT const kHandle = reinterpret_cast<HWAVEOUT>(0x4711);

UINT WINAPI FakeNumDevs() { return 1; }
MMRESULT WINAPI FakeOpen(LPHWAVEOUT h, UINT, LPCWAVEFORMATEX f, DWORD_PTR cb, DWORD_PTR inst,
                         DWORD flags) {
  if (flags & WAVE_FORMAT_QUERY) return fake.queryResult;
  fake.openRates.push_back(f->nSamplesPerSec);
  fake.openBits.push_back(f->wBitsPerSample);
  fake.openFlags.push_back(flags);
  fake.openCallbacks.push_back(cb);
  fake.openInstances.push_back(inst);
  if (fake.openResult == MMSYSERR_NOERROR) *h = kHandle;
  return fake.openResult;
}
MMRESULT WINAPI FakeClose(HWAVEOUT) {
  ++fake.closes;
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakePrepare(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  hdr->dwFlags |= WHDR_PREPARED;
  hdr->dwFlags &= ~DWORD(WHDR_DONE);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeUnprepare(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  if (hdr->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  ++fake.unprepares;
  hdr->dwFlags &= ~DWORD(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeWrite(HWAVEOUT, LPWAVEHDR hdr, UINT) {
  if (fake.writeResult != MMSYSERR_NOERROR) return fake.writeResult;
  ++fake.writes;
  hdr->dwFlags |= WHDR_INQUEUE;
  fake.written = hdr;
  return MMSYSERR_NOERROR;
}
// The driver's end of a buffer: done flag, then the message to the window.
void Finish(WAVEHDR *hdr) {
  hdr->dwFlags = (hdr->dwFlags & ~DWORD(WHDR_INQUEUE)) | WHDR_DONE;
  if (WinWorld.window)
    PostMessageA(WinWorld.window, MM_WOM_DONE, reinterpret_cast<WPARAM>(kHandle),
                 reinterpret_cast<LPARAM>(hdr));
}
MMRESULT WINAPI FakeReset(HWAVEOUT) {
  ++fake.resets;
  if (fake.resetResult != MMSYSERR_NOERROR) return fake.resetResult;
  if (fake.written && fake.doneOnReset) Finish(fake.written);
  return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeErrorText(MMRESULT code, LPSTR text, UINT size) {
  snprintf(text, size, "fake error %u", unsigned(code));
  return MMSYSERR_NOERROR;
}

// The game's window procedure hands MM_WOM_DONE back to the library.
int doneMessages;
LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == MM_WOM_DONE) {
    ++doneMessages;
    WIN1_StopSoundEvent(reinterpret_cast<WAVEHDR *>(lp));
    MessageProcess = 1;
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

class WaveOut : public ::testing::Test {
 protected:
  void SetUp() override {
    KX_Flags_Var = 0;
    KX_MemAsked_Var = 1 << 20;
    ASSERT_EQ(0, KX_InitMemManager());
    fake = FakeWave{};
    fake.doneOnReset = true;
    doneMessages = 0;
    // No pause or restart: these tests never pause the device.
    WIN_WaveOut = {FakeNumDevs,   FakeOpen,  FakeClose, FakePrepare,   FakeUnprepare,
                   FakeWrite,     FakeReset, FakeErrorText, nullptr, nullptr};
    WIN_Sound = WIN_SoundRec{};
    WIN_ClearWorld();
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "KxSoundTest";
      ASSERT_NE(0, RegisterClassA(&wc));
      registered = true;
    }
    window_ = CreateWindowA("KxSoundTest", "sound", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window_);
    WinWorld.window = window_;
    KX_SoundMode_Var = 0;
    KX_SoundAsked_Var = 0;
    for (int i = 0; i < 3; ++i) sounds_[i] = MakeSound(u16(8000 + 3000 * i), 100);
  }
  void TearDown() override {
    KX_ShutSound();
    for (KX_Sound *s : sounds_) {
      KX_Release(s->samples);
      KX_Release(s);
    }
    DestroyWindow(window_);
    WinWorld.window = nullptr;
    WIN_WaveOut = WIN_WaveOutSystem;
    KX_ShutMemManager();
  }
  static KX_Sound *MakeSound(u16 rate, u32 length) {
    KX_Sound *s = static_cast<KX_Sound *>(KX_GetMem(sizeof(KX_Sound)));
    s->rate = rate;
    s->length = length;
    s->second = 0;
    s->samples = static_cast<u8 *>(KX_GetMem(length));
    memset(s->samples, 128, length);
    return s;
  }
  HWND window_ = nullptr;
  KX_Sound *sounds_[3] = {};
};

TEST_F(WaveOut, AnsweringDeviceTurnsSoundOn) {
  KX_InitSound();
  EXPECT_EQ(1, WinWorld.soundOn);
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC | KX_SND_SAMPLES | KX_SND_DMA, KX_SoundMode_Var);
  EXPECT_EQ(KX_SND_PC, KX_SoundAsked_Var);
  EXPECT_TRUE(fake.openRates.empty()) << "the query opens nothing";
}

TEST_F(WaveOut, RefusingDeviceTurnsSoundOffAndNothingPlays) {
  fake.queryResult = MMSYSERR_NODRIVER;
  KX_InitSound();
  EXPECT_EQ(0, WinWorld.soundOn);
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC, KX_SoundMode_Var);
  EXPECT_EQ(std::string("fake error ") + std::to_string(MMSYSERR_NODRIVER), WIN_SoundErrorText);
  KX_SoundExec(sounds_[0], 0, 1);
  EXPECT_TRUE(fake.openRates.empty());
  EXPECT_EQ(0, KX_SoundInProcess());
}

TEST_F(WaveOut, FirstSampleOpensTheDeviceWithItsRateAndLoops) {
  KX_InitSound();
  const u8 bytes[] = {0, 128, 255, 1};
  memcpy(sounds_[0]->samples, bytes, sizeof bytes);
  KX_Sys_SoundExec(sounds_[0], 0, 0);
  ASSERT_EQ(1u, fake.openRates.size());
  EXPECT_EQ(8000u, fake.openRates[0]) << "rate 0 plays at 8000";
  // The 8-bit sample reaches the device as 16-bit, whose silence is zero.
  EXPECT_EQ(16, fake.openBits[0]);
  const i16 *wide = reinterpret_cast<const i16 *>(WIN_Sound.header.lpData);
  EXPECT_EQ(-32768, wide[0]);
  EXPECT_EQ(0, wide[1]);
  EXPECT_EQ(32512, wide[2]);
  EXPECT_EQ(-32512, wide[3]);
  EXPECT_EQ(0, wide[99]);
  EXPECT_EQ(DWORD(CALLBACK_WINDOW), fake.openFlags[0]);
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(window_), fake.openCallbacks[0]);
  EXPECT_EQ(WIN_SOUND_INSTANCE, fake.openInstances[0]);
  EXPECT_EQ(1, WIN_Sound.playing);
  EXPECT_EQ(0xFFFFFFFFu, WIN_Sound.header.dwLoops) << "loops 0: without end";
  EXPECT_EQ(DWORD(WHDR_BEGINLOOP | WHDR_ENDLOOP),
            WIN_Sound.header.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP));
  EXPECT_EQ(200u, WIN_Sound.header.dwBufferLength);
  // A second sample while one plays does nothing at this level.
  KX_Sys_SoundExec(sounds_[1], 11000, 2);
  EXPECT_EQ(1, fake.writes);
  // The library's own call stops the first, and the device keeps 8000.
  KX_SoundExec(sounds_[1], 11000, 2);
  EXPECT_EQ(1, fake.resets);
  EXPECT_EQ(2, fake.writes);
  EXPECT_EQ(1u, fake.openRates.size());
  EXPECT_EQ(2u, WIN_Sound.header.dwLoops);
  KX_StopSound(0);
  EXPECT_EQ(0, WIN_Sound.playing);
  KX_ShutSound();
  EXPECT_EQ(1, fake.closes);
  EXPECT_EQ(nullptr, WIN_Sound.handle);
}

TEST_F(WaveOut, LowRatesAreRaisedTo5000) {
  KX_InitSound();
  KX_Sys_SoundExec(sounds_[0], 4000, 1);
  ASSERT_EQ(1u, fake.openRates.size());
  EXPECT_EQ(5000u, fake.openRates[0]);
}

TEST_F(WaveOut, TheWindowProcedureReturnsTheFinishedBuffer) {
  KX_InitSound();
  KX_SoundExec(sounds_[0], 0, 1);
  ASSERT_EQ(1, KX_SoundInProcess());
  Finish(fake.written);
  for (int i = 0; i < 20 && KX_SoundInProcess(); ++i) {
  }
  EXPECT_EQ(0, KX_SoundInProcess());
  EXPECT_EQ(1, fake.unprepares);
  // The next sample plays again on the same device.
  KX_SoundExec(sounds_[2], 0, 1);
  EXPECT_EQ(1, WIN_Sound.playing);
  EXPECT_EQ(1u, fake.openRates.size());
}

TEST_F(WaveOut, AnotherStreamsBufferLeavesTheSampleAlone) {
  KX_InitSound();
  KX_SoundExec(sounds_[0], 0, 1);
  WAVEHDR other = {};
  other.dwFlags = WHDR_DONE;
  WIN1_StopSoundEvent(&other);
  EXPECT_EQ(1, WIN_Sound.playing);
  // A message for the library's header that is still queued is a late one.
  WIN1_StopSoundEvent(&WIN_Sound.header);
  EXPECT_EQ(1, WIN_Sound.playing);
  EXPECT_EQ(0, fake.unprepares);
}

TEST_F(WaveOut, StopTakesTheBuffersMessageOutOfTheQueue) {
  KX_InitSound();
  KX_SoundExec(sounds_[0], 0, 0);
  KX_StopSound(0);
  EXPECT_EQ(0, WIN_Sound.playing);
  EXPECT_EQ(1, fake.resets);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE));
  EXPECT_EQ(0, doneMessages) << "the stop took the message itself";
}

TEST_F(WaveOut, AStopWithoutAMessageEndsOnTheDoneFlag) {
  KX_InitSound();
  WinWorld.window = nullptr;  // no window: CALLBACK_NULL, no message ever comes
  KX_SoundExec(sounds_[0], 0, 0);
  EXPECT_EQ(DWORD(CALLBACK_NULL), fake.openFlags[0]);
  DWORD start = GetTickCount();
  KX_StopSound(0);
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(0, WIN_Sound.playing);
  // And a buffer that finishes on its own is noticed by the query.
  KX_SoundExec(sounds_[1], 0, 1);
  Finish(fake.written);
  EXPECT_EQ(0, KX_SoundInProcess());
}

TEST_F(WaveOut, WaveOutErrorsSwitchSoundOffForTheRun) {
  const struct {
    const char *what;
    MMRESULT FakeWave::*field;
  } cases[] = {{"open", &FakeWave::openResult}, {"write", &FakeWave::writeResult},
               {"reset", &FakeWave::resetResult}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    KX_ShutSound();
    fake = FakeWave{};
    fake.doneOnReset = true;
    WIN_Sound = WIN_SoundRec{};
    KX_InitSound();
    ASSERT_EQ(1, WinWorld.soundOn);
    fake.*c.field = MMSYSERR_NOMEM;
    KX_SoundExec(sounds_[0], 0, 1);
    if (c.field == &FakeWave::resetResult) KX_SoundExec(sounds_[1], 0, 1);
    EXPECT_EQ(0, WinWorld.soundOn);
    EXPECT_EQ(0, KX_SoundInProcess());
    const int writes = fake.writes;
    fake.*c.field = MMSYSERR_NOERROR;
    KX_SoundExec(sounds_[2], 0, 1);
    EXPECT_EQ(writes, fake.writes) << "sound stays off";
  }
}

// winmm itself: with a device the sample plays and stops; without one the
// error is traced, sound is off and the program goes on.
TEST(WaveOutSystem, StartPlayAndStopGoThroughWithOrWithoutADevice) {
  KX_Flags_Var = 0;
  KX_MemAsked_Var = 1 << 20;
  ASSERT_EQ(0, KX_InitMemManager());
  WIN_WaveOut = WIN_WaveOutSystem;
  WIN_Sound = WIN_SoundRec{};
  WIN_ClearWorld();
  WIN_SoundErrorText[0] = '\0';
  KX_InitSound();
  printf("wave output: %s\n", WinWorld.soundOn ? "usable" : WIN_SoundErrorText);
  if (WinWorld.soundOn) {
    EXPECT_TRUE(KX_SoundMode_Var & KX_SND_SAMPLES);
  } else {
    EXPECT_NE('\0', WIN_SoundErrorText[0]) << "the refusal's text was traced";
  }
  KX_Sound s = {};
  std::vector<u8> samples(2000, 128);
  s.rate = 11000;
  s.length = u32(samples.size());
  s.samples = samples.data();
  KX_SoundExec(&s, 0, 1);
  DWORD start = GetTickCount();
  while (KX_SoundInProcess() && GetTickCount() - start < 3000) Sleep(10);
  KX_SoundExec(&s, 0, 0);
  KX_StopSound(0);
  EXPECT_EQ(0, KX_SoundInProcess());
  KX_ShutSound();
  EXPECT_EQ(nullptr, WIN_Sound.handle);
  KX_ShutMemManager();
}

}  // namespace
