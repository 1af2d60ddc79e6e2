// Measures on a recording of 8-bit unsigned mono sound, as parec writes it
// from a sink's monitor: levels around the centre 128, the period of a
// periodic sound by autocorrelation, the frequency of a steady tone, the
// energy at one frequency or above a cut-off, a looping sample found in it,
// and runs of silence.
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
// (with hysteresis), interpolated between samples: the mean of the periods
// within 5% of their median, so that a gap in the tone does not count. 0
// without two crossings.
double ToneFrequency(Span s, unsigned rate);

// Share (0 to 1) of the span's energy around its mean that lies at hz
// (Goertzel, the span's own resolution).
double ToneShare(Span s, unsigned rate, double hz);

// Share (0 to 1) of the energy around the mean above hz (a Hann-windowed
// power spectrum over the largest power of two that fits).
double HighShare(Span s, unsigned rate, double hz);

// How well a sample that loops and plays on from wherever it stopped (as
// the mixer's skid does) is heard in the span: the best normalised
// correlation of the span, resampled to the loop's rate, with the loop at
// any point of it. Near 0 without the loop; its share of the span's level
// with it (about 0.7 for a loop as loud as the rest).
double LoopMatch(Span s, unsigned rate, const std::vector<uint8_t> &loop, unsigned loopRate);

struct Run {
  size_t start, length;  // in samples
};
// Runs of at least minLength samples that all lie within tolerance of 128.
std::vector<Run> SilentRuns(Span s, size_t minLength, int tolerance);
// Runs of at least minLength samples that all lie at one rail: within
// tolerance of 0 or of 255 (an 8-bit underrun padded with zero bytes).
std::vector<Run> RailRuns(Span s, size_t minLength, int tolerance);

// Gaps in a stream that the game starts at times `starts` (seconds into the
// span) and that a crash takes over at `crashes` (the crash's trace): silent
// runs of kDropout ms on. A crash cuts the stream and the device restarts
// before the crash is heard: the first gap from 50 ms before the trace to
// 150 ms after it is that restart, and the stream starts again at its end.
// A gap of kHole ms that begins before the first buffer of a start has
// played (bufferMs after it, kHoleSlack allowed; the device may have cut its
// beginning) is a hole: the ring was not queued whole and the rest waited
// for the first buffer's return. Any other gap is
// a dropout (the device running dry on a busy machine), which may fall
// anywhere, so that only a hole's place tells it apart.
const unsigned kDropout = 5, kHole = 10;  // ms
const double kHoleSlack = 0.006;          // s
enum class GapKind { Restart, Hole, Dropout };
struct Gap {
  Run run;
  GapKind kind;
  // A hole's start: an index into starts, or starts.size() + the crash's.
  size_t start;
};
std::vector<Gap> StreamGaps(Span s, unsigned rate, double bufferMs, std::vector<double> starts,
                            const std::vector<double> &crashes);

}  // namespace soundcheck
