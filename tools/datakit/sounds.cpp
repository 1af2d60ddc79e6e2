// The game's sound samples in SOUND\*.SND: crashes, the tyre squeal, the
// beep, the spoken messages (stood in for by short tone patterns, one pattern
// per message) and the engine and skid loops. 8-bit unsigned mono at 11000 Hz,
// synthesised; the noise comes from a fixed LCG, the same every run (the skid
// from a seed of its own, so that it never sounds like the start of a crash).
// Levels as the mixer hears them: the engine (added at a quarter) under the
// voices (at half), the crash (which takes the stream over whole) above all,
// none of them reaching the rails.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datakit.h"
#include "fmt_snd.h"

namespace {

const uint16_t kRate = 11000;
const double kPi = 3.14159265358979323846;

typedef std::vector<uint8_t> Samples;

uint8_t ToByte(double v) {  // -1..1 to 8-bit unsigned
  double s = 128.0 + v * 120.0;
  return uint8_t(s < 0 ? 0 : s > 255 ? 255 : s);
}

struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed = 1) : state(seed) {}
  double Next() {
    state = state * 1103515245u + 12345u;
    return double((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }
};

// Decaying noise: crashes and the skid.
Samples Crash(double seconds, double decay, double gain, uint32_t seed = 1) {
  Noise n(seed);
  Samples s;
  size_t count = size_t(seconds * kRate);
  for (size_t i = 0; i < count; ++i)
    s.push_back(ToByte(gain * n.Next() * std::exp(-decay * double(i) / kRate)));
  return s;
}

// A run of tone pips: pips frequencies of ms milliseconds with short gaps.
Samples Pips(const std::vector<double> &freqs, double ms) {
  Samples s;
  for (double f : freqs) {
    size_t tone = size_t(ms * kRate / 1000.0), gap = size_t(40.0 * kRate / 1000.0);
    for (size_t i = 0; i < tone; ++i)
      s.push_back(ToByte(0.6 * std::sin(2 * kPi * f * double(i) / kRate)));
    s.insert(s.end(), gap, 128);
  }
  return s;
}

// An engine loop: whole periods of a low fundamental with its harmonics up
// to a cut-off (the mixer raises the pitch up to about elevenfold by dropping
// samples, so what lies above 5500 Hz / 11 folds back as a whine), falling
// off by 1 / h^tilt, at phases of their own so the wave has no sharp edge.
// Scaled to an RMS of 0.4 (the peak stays below 1).
Samples Engine(size_t period, int periods, double cutoff, double tilt, uint32_t seed) {
  Noise phase(seed);
  double f0 = double(kRate) / double(period);
  std::vector<double> wave(period, 0.0);
  for (int h = 1; h * f0 <= cutoff; ++h) {
    double a = 1.0 / std::pow(double(h), tilt), p = kPi * phase.Next();
    for (size_t i = 0; i < period; ++i)
      wave[i] += a * std::sin(2 * kPi * h * double(i) / double(period) + p);
  }
  double power = 0, peak = 0;
  for (double v : wave) power += v * v, peak = std::fmax(peak, std::fabs(v));
  double gain = std::fmin(0.4 / std::sqrt(power / double(period)), 0.98 / peak);
  Samples s;
  for (int p = 0; p < periods; ++p)
    for (double v : wave) s.push_back(ToByte(gain * v));
  return s;
}

Samples Squeal() {
  Samples s;
  size_t count = size_t(0.5 * kRate);
  for (size_t i = 0; i < count; ++i) {
    double t = double(i) / kRate;
    s.push_back(ToByte(0.6 * std::sin(2 * kPi * (1800.0 * t + 6.0 * std::sin(2 * kPi * 9.0 * t)))));
  }
  return s;
}

void Put(const std::string &root, const std::string &name, const Samples &s) {
  std::vector<uint8_t> file(fmt_snd::kHeaderSize);
  fmt_snd::PutHeader(file.data(), uint32_t(s.size()), kRate, 0);
  file.insert(file.end(), s.begin(), s.end());
  datakit::WriteFile(root, "SOUND/" + name + ".SND", file);
}

void WriteSounds(const std::string &root) {
  Put(root, "BOUM", Crash(0.6, 5.0, 0.6));
  Put(root, "BOUMM", Crash(0.4, 7.0, 0.45));
  Put(root, "BOUMP", Crash(0.25, 10.0, 0.3));
  Put(root, "PNEUCOUR", Squeal());
  Put(root, "BIP", Pips({1000.0}, 150.0));
  Put(root, "DERAP2", Crash(0.5, 0.5, 0.4, 7));
  // 44 Hz, 4000 bytes each, their harmonics in phase so that the crossfade
  // keeps its level: low revs round and dark, high revs brighter.
  Put(root, "MOTORLO", Engine(250, 16, 500.0, 0.9, 3));
  Put(root, "MOTORHI", Engine(250, 16, 1000.0, 0.6, 3));
  // The spoken messages: each a pattern of pips of its own.
  const struct {
    const char *name;
    std::vector<double> freqs;
  } kVoices[] = {
      {"1START", {440}},
      {"2START", {440, 440}},
      {"3START", {440, 440, 440}},
      {"GOSTART", {880}},
      {"CONGRAT", {523, 659, 784}},
      {"TIMEEXT", {659, 880}},
      {"TIMEISUP", {880, 659, 440}},
      {"FINALLAP", {784, 784, 988}},
      {"RANK", {600}},
      {"ONE", {300}},
      {"TWO", {300, 300}},
      {"THREE", {300, 300, 300}},
      {"FOUR", {300, 300, 300, 300}},
      {"FIVE", {350}},
      {"SIX", {350, 300}},
      {"SEVEN", {350, 300, 300}},
      {"EIGHT", {350, 300, 300, 300}},
      {"NINE", {350, 300, 300, 300, 300}},
      {"TEN", {400}},
      {"YOUWIN", {523, 659, 784, 1047}},
      {"YOULOSE", {392, 330, 262}},
      {"GAMEOVER", {330, 294, 262, 196}},
  };
  for (const auto &v : kVoices) Put(root, v.name, Pips(v.freqs, 160.0));
}

datakit::Writer w("sounds", WriteSounds);

}  // namespace
