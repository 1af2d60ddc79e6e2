// The recording measures of the sound checker on generated 44.1 kHz sound:
// pitch of a buzzing engine-like saw, the frequency of tones, energy at a
// frequency and above a cut-off, a looping sample found at any point of it,
// and silent runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound_analysis.h"

namespace {

using namespace soundcheck;

const unsigned kRate = 44100;
const double kPi = 3.14159265358979323846;

std::vector<uint8_t> Make(size_t n, double (*f)(double t, double hz), double hz, double gain) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    double s = 128 + gain * f(double(i) / kRate, hz);
    v[i] = uint8_t(s < 0 ? 0 : s > 255 ? 255 : std::lround(s));
  }
  return v;
}
double Sine(double t, double hz) { return std::sin(2 * kPi * hz * t); }
double Saw(double t, double hz) { return 2 * (t * hz - std::floor(t * hz)) - 1; }
double Noise(double, double) {
  static uint32_t state = 1;  // fixed seed: the same noise every run
  state = state * 1103515245u + 12345u;
  return double((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
}

Span All(const std::vector<uint8_t> &v) { return Span{v.data(), v.size()}; }

TEST(SoundAnalysis, PitchFindsTheFundamentalOfSawsAndTones) {
  struct Case {
    double (*f)(double, double);
    double hz, gain;
  } cases[] = {{Saw, 55, 24}, {Saw, 137, 24}, {Saw, 560, 24}, {Sine, 440, 40}, {Saw, 1200, 30}};
  for (const Case &c : cases) {
    std::vector<uint8_t> w = Make(kRate / 10, c.f, c.hz, c.gain);
    EXPECT_NEAR(c.hz, Pitch(All(w), kRate, 40, 1500), c.hz * 0.01) << c.hz;
  }
  // A saw with its octave above at twice the weight still reads a clear
  // period; noise has none.
  std::vector<uint8_t> mix(kRate / 10);
  for (size_t i = 0; i < mix.size(); ++i)
    mix[i] = uint8_t(128 + 8 * Saw(double(i) / kRate, 100) + 16 * Saw(double(i) / kRate, 200));
  double p = Pitch(All(mix), kRate, 40, 1500);
  EXPECT_TRUE(std::fabs(p - 200) < 2 || std::fabs(p - 100) < 1) << p;
  std::vector<uint8_t> hiss = Make(kRate / 10, Noise, 0, 40);
  EXPECT_EQ(0, Pitch(All(hiss), kRate, 40, 1500));
}

TEST(SoundAnalysis, ToneFrequencyWithinATenthOfAPercent) {
  for (double hz : {100.0, 440.0, 800.0, 1000.0, 3000.0}) {
    std::vector<uint8_t> w = Make(kRate, Sine, hz, 60);
    EXPECT_NEAR(hz, ToneFrequency(All(w), kRate), hz * 0.001) << hz;
  }
  std::vector<uint8_t> quiet(kRate, 128);
  EXPECT_EQ(0, ToneFrequency(All(quiet), kRate));
  // The server running dry for 30 ms in the middle: the tone goes on later,
  // at its own frequency.
  std::vector<uint8_t> gap = Make(kRate / 2, Sine, 1000, 60);
  gap.insert(gap.end(), kRate * 3 / 100, 128);
  std::vector<uint8_t> rest = Make(kRate / 2, Sine, 1000, 60);
  gap.insert(gap.end(), rest.begin() + 7, rest.end());
  EXPECT_NEAR(1000, ToneFrequency(All(gap), kRate), 1);
}

// A loop of noise at 11000 Hz, mixed as the engine-sound mixer mixes its
// skid (a quarter of its swing, going on from where it stopped) over an
// engine saw, and heard at 44100 Hz.
TEST(SoundAnalysis, LoopMatchFindsALoopPlayingFromAnyPoint) {
  const unsigned loopRate = 11000;
  std::vector<uint8_t> loop(5500), other(5500);
  uint32_t a = 7, b = 1;
  for (size_t i = 0; i < loop.size(); ++i) {
    a = a * 1103515245u + 12345u;
    b = b * 1103515245u + 12345u;
    loop[i] = uint8_t(128 + int((a >> 16) & 0x7FFF) / 683 - 24);
    other[i] = uint8_t(128 + int((b >> 16) & 0x7FFF) / 683 - 24);
  }
  struct Case {
    const std::vector<uint8_t> *mixed;
    size_t from;  // where in the loop the window starts
    double engine;
    bool heard;
  } cases[] = {{&loop, 0, 24, true},    {&loop, 4000, 24, true}, {&loop, 5200, 32, true},
               {&loop, 300, 0, true},   {&other, 0, 24, false},  {nullptr, 0, 24, false}};
  for (const Case &c : cases) {
    // 100 ms at 44100 Hz: each stream sample held for 44100 / 11000 samples.
    std::vector<uint8_t> w(kRate / 10);
    for (size_t i = 0; i < w.size(); ++i) {
      size_t k = size_t(double(i) * loopRate / kRate);
      double s = c.engine * Saw(double(i) / kRate, 118);
      if (c.mixed) s += ((*c.mixed)[(c.from + k) % c.mixed->size()] - 128) / 4.0 * 4;
      w[i] = uint8_t(std::lround(128 + s / 2));
    }
    double m = LoopMatch(All(w), kRate, loop, loopRate);
    if (c.heard)
      EXPECT_GT(m, 0.45) << c.from << " " << c.engine;
    else
      EXPECT_LT(m, 0.2) << c.from << " " << c.engine;
  }
}

TEST(SoundAnalysis, SharesAtAFrequencyAndAboveACutOff) {
  std::vector<uint8_t> a = Make(kRate / 50, Sine, 440, 50);
  EXPECT_GT(ToneShare(All(a), kRate, 440), 0.9);
  EXPECT_LT(ToneShare(All(a), kRate, 880), 0.1);
  EXPECT_LT(HighShare(All(a), kRate, 2500), 0.01);
  std::vector<uint8_t> hiss = Make(kRate / 10, Noise, 0, 40);
  EXPECT_GT(HighShare(All(hiss), kRate, 2500), 0.7);
  std::vector<uint8_t> engine = Make(kRate / 10, Saw, 120, 24);
  EXPECT_LT(HighShare(All(engine), kRate, 2500), 0.1);
}

TEST(SoundAnalysis, SilentRunsAreCountedFromTheirLength) {
  std::vector<uint8_t> v = Make(3000, Sine, 500, 30);
  v.insert(v.end(), 1300, 129);  // a gap: within 1 of the centre
  v.insert(v.end(), 100, 180);
  v.insert(v.end(), 500, 128);   // too short to count
  std::vector<uint8_t> tail = Make(1000, Sine, 500, 30);
  v.insert(v.end(), tail.begin(), tail.end());
  v.insert(v.end(), 2000, 127);  // at the end
  std::vector<soundcheck::Run> runs = SilentRuns(All(v), 1200, 1);
  ASSERT_EQ(2u, runs.size());
  EXPECT_NEAR(3000.0, double(runs[0].start), 2);  // the tone may end near the centre
  EXPECT_GE(runs[0].length, 1300u);
  EXPECT_EQ(2000u, runs[1].length);
  EXPECT_NEAR(128, Mean(Span{v.data() + 3000, 1300}), 1.5);
  EXPECT_NEAR(0, AcRms(Span{v.data() + 3000, 1300}), 0.01);
}

// An 8-bit underrun padded with zero bytes: a run at the negative rail. A
// hole of one 200-byte engine buffer (18 ms) counts as silence; a few
// clipped samples at either rail are not a pulse.
TEST(SoundAnalysis, RailRunsAreUnderrunsNotClipping) {
  std::vector<uint8_t> v = Make(2000, Sine, 300, 126);  // peaks clip for a sample or two
  v.insert(v.end(), 800, 0);                             // a pulse at the rail
  std::vector<uint8_t> mid = Make(2000, Sine, 300, 40);
  v.insert(v.end(), mid.begin(), mid.end());
  v.insert(v.end(), 12, 254);                            // within 1 of the top
  v.insert(v.end(), 800, 128);                           // an engine buffer's hole
  v.insert(v.end(), mid.begin(), mid.end());
  v.insert(v.end(), 9, 1);                               // too short
  v.insert(v.end(), mid.begin(), mid.end());
  std::vector<soundcheck::Run> rails = RailRuns(All(v), 10, 1);
  ASSERT_EQ(2u, rails.size());
  EXPECT_EQ(2000u, rails[0].start);
  EXPECT_EQ(800u, rails[0].length);
  EXPECT_EQ(12u, rails[1].length);
  std::vector<soundcheck::Run> holes = SilentRuns(All(v), kRate * 5 / 1000, 1);
  ASSERT_EQ(1u, holes.size());
  EXPECT_GE(holes[0].length, 800u);
  // The rail is not silence, and a pulse at 0 next to one at 255 is two.
  std::vector<uint8_t> flip(20, 0);
  flip.insert(flip.end(), 20, 255);
  EXPECT_EQ(2u, RailRuns(All(flip), 10, 1).size());
  EXPECT_TRUE(SilentRuns(All(flip), 10, 1).empty());
}

// An engine tone with silences cut into it where a recording of the game
// has them: the ring's second buffer not queued at a start (a hole when the
// first, 18 ms, has played), the device restarting at a crash before the
// crash is heard, dropouts of a busy machine anywhere else.
TEST(SoundAnalysis, StreamGapsTellTheGamesHolesFromTheMachines) {
  std::vector<uint8_t> v = Make(kRate * 6, Sine, 100, 20);
  auto cut = [&](double at, double ms) {
    size_t a = size_t(at * kRate), n = size_t(ms * kRate / 1000);
    for (size_t i = a; i < a + n; ++i) v[i] = 128;
  };
  const double buffer = 18.2;
  cut(0.518, 17.6);  // after the start's first buffer: a hole
  cut(0.6, 12);      // later in the ring: a dropout
  cut(2.02, 6);      // crash traced at 2.0: the device restarts...
  cut(2.044, 17.6);  // ...and its first buffer is left alone: a hole
  cut(3.03, 12);     // crash at 3.0: a long restart...
  cut(3.060, 9);     // ...and a dropout after the first buffer, too short for a hole
  cut(4.0, 20);      // nowhere near a start
  struct Expected {
    double at;
    GapKind kind;
    size_t start;
  } expected[] = {{0.518, GapKind::Hole, 0},    {0.6, GapKind::Dropout, 0},
                  {2.02, GapKind::Restart, 0},  {2.044, GapKind::Hole, 1},
                  {3.03, GapKind::Restart, 0},  {3.060, GapKind::Dropout, 0},
                  {4.0, GapKind::Dropout, 0}};
  std::vector<Gap> gaps = StreamGaps(All(v), kRate, buffer, {0.5}, {2.0, 3.0});
  ASSERT_EQ(std::size(expected), gaps.size());
  for (size_t k = 0; k < gaps.size(); ++k) {
    EXPECT_NEAR(expected[k].at, double(gaps[k].run.start) / kRate, 0.001) << k;
    EXPECT_EQ(expected[k].kind, gaps[k].kind) << k;
    if (gaps[k].kind == GapKind::Hole) {
      EXPECT_EQ(expected[k].start, gaps[k].start) << k;
    }
  }
  // Without the crash's trace its hole is taken for a dropout.
  gaps = StreamGaps(All(v), kRate, buffer, {0.5}, {});
  EXPECT_EQ(GapKind::Dropout, gaps[3].kind);
}

}  // namespace
