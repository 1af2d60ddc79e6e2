// Shared pieces of the sound tests: a wave output that records what the
// stream asks of it, and a data root with a SOUND directory of samples.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine_mixer.h"
#include "fmt_snd.h"
#include "game_testlib.h"

namespace soundtest {

struct FakeWave {
  u8 on = 1;
  u32 openResult = 0;
  std::deque<u32> openResults;  // taken first, one per open
  u32 writeResult = 0;
  std::deque<u16> buttons;      // answers of the error box, Ignore when empty
  std::vector<u16> rates, prepared, unprepared, written;
  std::vector<u32> boxErrors;
  std::vector<std::vector<u8>> writtenData;  // the buffer's bytes at each write
  u32 opens = 0, closes = 0, resets = 0, drains = 0, drainMs = 0;
  bool held = false;            // between hold and release
  u32 holds = 0;
  std::vector<u16> heldWrites;  // the buffers written while held
  // Run inside a call, as the window procedure runs inside a call that
  // dispatches messages (a window pause, say).
  void (*duringReset)() = nullptr;
  void (*duringDrain)() = nullptr;
};

inline FakeWave *&Wave() {
  static FakeWave *w;
  return w;
}

inline EngineWaveApi FakeApi() {
  EngineWaveApi a;
  a.soundOn = [] { return Wave()->on; };
  a.setSoundOn = [](u8 on) { Wave()->on = on; };
  a.open = [](u16 rate) {
    FakeWave &w = *Wave();
    ++w.opens;
    w.rates.push_back(rate);
    if (!w.openResults.empty()) {
      u32 r = w.openResults.front();
      w.openResults.pop_front();
      return r;
    }
    return w.openResult;
  };
  a.close = [] { ++Wave()->closes; };
  a.prepare = [](u16 i) {
    Wave()->prepared.push_back(i);
    return u32(0);
  };
  a.unprepare = [](u16 i) {
    Wave()->unprepared.push_back(i);
    return u32(0);
  };
  a.write = [](u16 i) {
    FakeWave &w = *Wave();
    w.written.push_back(i);
    if (w.held) w.heldWrites.push_back(i);
    const EngineWaveHeader &h = WIN_Engine.headers[i];
    w.writtenData.emplace_back(h.data, h.data + h.length);
    return w.writeResult;
  };
  a.reset = [] {
    ++Wave()->resets;
    if (Wave()->duringReset) Wave()->duringReset();
    return u32(0);
  };
  a.drainDone = [](u32 ms) {
    ++Wave()->drains;
    Wave()->drainMs = ms;
    if (Wave()->duringDrain) Wave()->duringDrain();
  };
  a.messageBox = [](u32 error) {
    FakeWave &w = *Wave();
    w.boxErrors.push_back(error);
    if (w.buttons.empty()) return kButtonIgnore;
    u16 b = w.buttons.front();
    w.buttons.pop_front();
    return b;
  };
  a.readMs = [] { return u32(0); };
  a.hold = [] {
    ++Wave()->holds;
    Wave()->held = true;
  };
  a.release = [] { Wave()->held = false; };
  return a;
}

// A sample file SOUND\<name>.SND at 11000 Hz.
inline void PutSample(const gametest::fs::path &root, const std::string &name,
                      const std::vector<u8> &data) {
  gametest::fs::create_directories(root / "SOUND");
  std::vector<u8> file(fmt_snd::kHeaderSize);
  fmt_snd::PutHeader(file.data(), u32(data.size()), 11000, 0);
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream f(root / "SOUND" / (name + ".SND"), std::ios::binary);
  f.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
}

inline void PutFile(const gametest::fs::path &root, const std::string &name,
                    const std::vector<u8> &data) {
  gametest::fs::create_directories(root / "SOUND");
  std::ofstream f(root / "SOUND" / name, std::ios::binary);
  f.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

// A ramp 0, 1, 2, ... of n bytes starting at first (wrapping at 256).
inline std::vector<u8> Ramp(size_t n, u8 first = 0) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = u8(first + i);
  return v;
}

}  // namespace soundtest
