// Measures on a recording of 8-bit unsigned mono sound, as parec writes it
// from a sink's monitor: levels around the centre 128, the period of a
// periodic sound by autocorrelation, the frequency of a steady tone, the
// energy at one frequency or above a cut-off, and runs of silence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundcheck {

struct Span {
  const uint8_t *data;
  size_t size;
};

// Mean sample value.
double Mean(Span s);
// Root mean square around 128 (silence is 0).
double Rms(Span s);
// Root mean square around the span's own mean.
double AcRms(Span s);

// The fundamental frequency of a periodic sound between minHz and maxHz, by
// the normalised autocorrelation: the shortest lag whose peak reaches 0.9 of
// the highest, refined between samples. 0 when no lag correlates by 0.5.
double Pitch(Span s, unsigned rate, double minHz, double maxHz);

// The frequency of a steady tone from its rising crossings of the mean
// (with hysteresis), interpolated between samples. 0 without two crossings.
double ToneFrequency(Span s, unsigned rate);

// Share (0 to 1) of the span's energy around its mean that lies at hz
// (Goertzel, the span's own resolution).
double ToneShare(Span s, unsigned rate, double hz);

// Share (0 to 1) of the energy around the mean above hz (a Hann-windowed
// power spectrum over the largest power of two that fits).
double HighShare(Span s, unsigned rate, double hz);

struct Run {
  size_t start, length;  // in samples
};
// Runs of at least minLength samples that all lie within tolerance of 128.
std::vector<Run> SilentRuns(Span s, size_t minLength, int tolerance);

}  // namespace soundcheck
