// Recording measures; see sound_analysis.h.
#include "sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace soundcheck {

namespace {

// Measures levels, pitch, tone strength and gaps in 8-bit sound, working on a borrowed span that
// it does not change. The spectral and periodic measures first take the mean away through Centred,
// so a constant offset does not count as sound. HighShare and the loop search share one in-place
// transform, while the silence and rail searches share one run scanner. StreamGaps builds on the
// silent runs and sorts them by where they fall against the starts and crashes. Most unusable
// input gives 0 or an empty list instead of an error.
const double kPi = 3.14159265358979323846;

std::vector<double> Centred(Span s) {
  double m = Mean(s);
  std::vector<double> x(s.size);
  for (size_t i = 0; i < s.size; ++i) x[i] = s.data[i] - m;
  return x;
}

// In-place radix-2 transform. The length must be a power of two, and the result is not scaled, so
// a caller that goes there and back divides by the length itself.
void Fft(std::vector<std::complex<double>> &a) {
  size_t n = a.size();
  // Puts the elements in bit-reversed order, j being i with its bits reversed: for n = 8, i = 1
  // gives j = 4 and i = 3 gives j = 6. Testing i < j swaps each pair once; a second swap would
  // undo it.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(2 * kPi / double(len)), -std::sin(2 * kPi / double(len)));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        t *= w;
      }
    }
  }
}

}  // namespace

double Mean(Span s) {
  // An empty span reads as the silent centre, not as a full negative swing.
  if (!s.size) return 128;
  double sum = 0;
  for (size_t i = 0; i < s.size; ++i) sum += s.data[i];
  return sum / double(s.size);
}

double Rms(Span s) {
  if (!s.size) return 0;
  double sum = 0;
  for (size_t i = 0; i < s.size; ++i) sum += (s.data[i] - 128.0) * (s.data[i] - 128.0);
  return std::sqrt(sum / double(s.size));
}

double AcRms(Span s) {
  if (!s.size) return 0;
  double sum = 0;
  for (double v : Centred(s)) sum += v * v;
  return std::sqrt(sum / double(s.size));
}

double Pitch(Span s, unsigned rate, double minHz, double maxHz) {
  if (!rate || minHz <= 0 || maxHz <= minHz) return 0;
  // Lags are periods in samples, so the highest frequency gives the shortest lag: at 44100 Hz, 40
  // to 1500 Hz gives lags 29 to 1103.
  size_t minLag = size_t(rate / maxHz), maxLag = size_t(rate / minHz) + 1;
  if (minLag < 1) minLag = 1;
  // Keeps maxLag + 1 inside the span, so that the last lag has a measured right-hand neighbour.
  if (s.size < 2 * maxLag + 2) return 0;
  std::vector<double> x = Centred(s);
  // Normalised square difference: 2 sum x[i] x[i+t] / sum (x[i]^2 + x[i+t]^2),
  // 1 for a perfect period at lag t.
  size_t n = x.size();
  std::vector<double> r(maxLag + 2, 0);
  // One lag more on each side, because a peak is judged against both neighbours.
  for (size_t t = minLag - 1; t <= maxLag + 1 && t < n; ++t) {
    double acf = 0, energy = 0;
    for (size_t i = 0; i + t < n; ++i) {
      acf += x[i] * x[i + t];
      energy += x[i] * x[i] + x[i + t] * x[i + t];
    }
    r[t] = energy > 0 ? 2 * acf / energy : 0;
  }
  double best = 0;
  for (size_t t = minLag; t <= maxLag; ++t)
    if (r[t] > best && r[t] >= r[t - 1] && r[t] >= r[t + 1]) best = r[t];
  if (best < 0.5) return 0;
  // Multiples of the period correlate about as well as the period itself. Taking the first peak
  // close to the best, not the best one, keeps a period of 100 from being reported as 200 or 300.
  for (size_t t = minLag; t <= maxLag; ++t) {
    if (r[t] < 0.9 * best || r[t] < r[t - 1] || r[t] < r[t + 1]) continue;
    double a = r[t - 1], b = r[t], c = r[t + 1];
    // Vertex of the parabola through the three points: 0.8, 1.0, 0.9 gives d = -0.3 and a shift of
    // about 0.17 towards the higher neighbour.
    double d = a - 2 * b + c;
    double shift = d != 0 ? 0.5 * (a - c) / d : 0;
    if (shift < -0.5 || shift > 0.5) shift = 0;
    return double(rate) / (double(t) + shift);
  }
  return 0;
}

double ToneFrequency(Span s, unsigned rate) {
  if (!rate || s.size < 3) return 0;
  std::vector<double> x = Centred(s);
  double peak = 0;
  for (double v : x) peak = std::fmax(peak, std::fabs(v));
  // The signal must fall below minus a quarter of the peak before the next rising crossing counts,
  // so small ripples around zero do not add periods.
  double hyst = peak / 4;
  bool armed = false;
  double last = -1;
  std::vector<double> periods;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i] < -hyst) armed = true;
    if (armed && x[i - 1] < 0 && x[i] >= 0) {
      // Straight line between the two samples: -3 then 1 crosses three quarters of the way. The
      // divisor is above zero, as the signs differ.
      double t = double(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
      if (last >= 0) periods.push_back(t - last);
      last = t;
      armed = false;
    }
  }
  if (periods.empty()) return 0;
  // The periods around the median: a gap in the sound (the server running
  // dry for a moment) makes one long period, not a slower tone.
  std::vector<double> sorted = periods;
  std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
  double median = sorted[sorted.size() / 2], sum = 0;
  long count = 0;
  // With periods 100, 100, 101 and 300 the median is 101, so 300 is left out and the mean is 301 /
  // 3.
  for (double p : periods)
    if (std::fabs(p - median) <= 0.05 * median) sum += p, ++count;
  if (!count || sum <= 0) return 0;
  return double(count) * rate / sum;
}

double ToneShare(Span s, unsigned rate, double hz) {
  if (!rate || s.size < 2) return 0;
  std::vector<double> x = Centred(s);
  // c is the Goertzel recurrence's coefficient; two running values are enough to get the power at
  // hz without storing a spectrum.
  double w = 2 * kPi * hz / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0, energy = 0;
  for (double v : x) {
    double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += v * v;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  if (energy <= 0) return 0;
  // A sine at hz of any phase over the whole span gives power n^2 A^2 / 4
  // and energy n A^2 / 2: the share is power * 2 / (n * energy).
  double share = power * 2 / (double(x.size()) * energy);
  // The formula assumes a sine well inside the band; at half the rate an alternating signal would
  // give 2, hence the limit.
  return share > 1 ? 1 : share;
}

double HighShare(Span s, unsigned rate, double hz) {
  size_t n = 1;
  while (n * 2 <= s.size) n *= 2;
  if (n < 16 || !rate) return 0;
  Span head{s.data, n};
  std::vector<double> x = Centred(head);
  std::vector<std::complex<double>> a(n);
  // The Hann window fades both ends, so that the cut edges do not spread low-frequency energy into
  // the high bins.
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n)));
  Fft(a);
  double all = 0, high = 0;
  // Bin 0 is the mean, and the upper half mirrors the lower for real input. With 4096 samples at
  // 44100 Hz a bin is about 10.77 Hz wide, so a 2500 Hz cut-off starts at bin 233.
  for (size_t k = 1; k < n / 2; ++k) {
    double p = std::norm(a[k]);
    all += p;
    if (double(k) * rate / double(n) >= hz) high += p;
  }
  return all > 0 ? high / all : 0;
}

namespace {

// Resamples the span from one offset, then scores it against each starting point of the loop at
// once through the transform; step is span samples per loop sample.
double LoopMatchAt(Span s, double from, double step, const std::vector<uint8_t> &loop) {
  // The span at the loop's rate, by linear interpolation.
  std::vector<double> x;
  for (double at = from; size_t(at) + 1 < s.size; at += step) {
    size_t i = size_t(at);
    x.push_back(s.data[i] + (s.data[i + 1] - s.data[i]) * (at - double(i)));
  }
  if (x.size() < 16) return 0;
  double mean = 0;
  for (double v : x) mean += v;
  mean /= double(x.size());
  double xEnergy = 0;
  for (double &v : x) {
    v -= mean;
    xEnergy += v * v;
  }
  if (xEnergy <= 0) return 0;
  // The loop unrolled far enough for every starting point, around its mean.
  size_t len = loop.size(), n = x.size();
  double loopMean = 0;
  for (uint8_t v : loop) loopMean += v;
  loopMean /= double(len);
  // The last starting point, len - 1, still needs n samples after it: a loop of 4 and n = 16 take
  // 19.
  std::vector<double> e(len + n - 1);
  for (size_t i = 0; i < e.size(); ++i) e[i] = loop[i % len] - loopMean;
  size_t m = 1;
  while (m < e.size() + n) m *= 2;
  std::vector<std::complex<double>> a(m), b(m);
  for (size_t i = 0; i < n; ++i) a[i] = x[i];
  for (size_t i = 0; i < e.size(); ++i) b[i] = e[i];
  Fft(a);
  Fft(b);
  // Cross-correlation: the inverse transform of conj(A) B, as the forward
  // transform of its conjugate.
  for (size_t i = 0; i < m; ++i) a[i] = std::conj(std::conj(a[i]) * b[i]);
  Fft(a);
  // Running sums of squares give the energy under any lag with one subtraction.
  std::vector<double> prefix(e.size() + 1, 0);
  for (size_t i = 0; i < e.size(); ++i) prefix[i + 1] = prefix[i] + e[i] * e[i];
  double best = 0;
  for (size_t lag = 0; lag < len; ++lag) {
    double dot = a[lag].real() / double(m);
    double eEnergy = prefix[lag + n] - prefix[lag];
    if (eEnergy <= 0) continue;
    best = std::fmax(best, dot / std::sqrt(xEnergy * eEnergy));
  }
  return best;
}

}  // namespace

double LoopMatch(Span s, unsigned rate, const std::vector<uint8_t> &loop, unsigned loopRate) {
  if (!rate || !loopRate || loop.size() < 2 || s.size < 2) return 0;
  // Where the loop's samples lie between the span's depends on the server's
  // resampler: a few phases are tried.
  double best = 0, step = double(rate) / double(loopRate);
  // Offsets are quarters of a step: with a step of 4 the span is read from samples 0, 1, 2 and 3.
  for (int phase = 0; phase < 4; ++phase)
    best = std::fmax(best, LoopMatchAt(s, step * phase / 4, step, loop));
  return best;
}

namespace {

// Runs of at least minLength samples of one class; class 0 is outside any.
template <typename Class>
std::vector<Run> Runs(Span s, size_t minLength, Class of) {
  std::vector<Run> runs;
  size_t start = 0;
  int in = 0;
  for (size_t i = 0; i <= s.size; ++i) {
    // The extra pass at s.size has class 0, which closes a run reaching the end of the span.
    int c = i < s.size ? of(s.data[i]) : 0;
    if (c == in) continue;
    if (in && i - start >= minLength) runs.push_back(Run{start, i - start});
    in = c;
    start = i;
  }
  return runs;
}

}  // namespace

std::vector<Run> SilentRuns(Span s, size_t minLength, int tolerance) {
  return Runs(s, minLength, [&](uint8_t v) { return std::abs(int(v) - 128) <= tolerance ? 1 : 0; });
}

std::vector<Run> RailRuns(Span s, size_t minLength, int tolerance) {
  // The two rails are separate classes, so a jump from 0 straight to 255 ends one run and begins
  // another.
  return Runs(s, minLength, [&](uint8_t v) { return v <= tolerance ? 1 : 255 - v <= tolerance ? 2 : 0; });
}

std::vector<Gap> StreamGaps(Span s, unsigned rate, double bufferMs, std::vector<double> starts,
                            const std::vector<double> &crashes) {
  // Whole-number division: 5 ms at 44100 Hz is 220 samples.
  std::vector<Run> runs = SilentRuns(s, size_t(rate) * kDropout / 1000, 1);
  std::vector<Gap> gaps;
  for (const Run &r : runs) gaps.push_back(Gap{r, GapKind::Dropout, 0});
  auto at = [&](size_t i) { return double(i) / rate; };
  // Only the first gap starting no earlier than 50 ms before the crash is considered. For a crash
  // at 2.0 s it must start by 2.15 s; otherwise the stream is taken to start again at the crash
  // itself.
  for (double c : crashes) {
    double back = c;
    for (Gap &g : gaps) {
      if (at(g.run.start) < c - 0.05) continue;
      if (at(g.run.start) <= c + 0.15) {
        g.kind = GapKind::Restart;
        back = at(g.run.start + g.run.length);
      }
      break;
    }
    // Adds one entry per crash, in order, which is what makes Gap::start point past the caller's
    // starts; the list is a copy, so the caller's stays as it was.
    starts.push_back(back);
  }
  for (Gap &g : gaps) {
    if (g.kind == GapKind::Restart) continue;
    double t = at(g.run.start);
    if (g.run.length * 1000 < size_t(rate) * kHole) continue;
    // There is no early exit, so where several starts fit, the last in the list is kept.
    for (size_t k = 0; k < starts.size(); ++k)
      if (t > starts[k] && t - starts[k] <= bufferMs / 1000 + kHoleSlack) {
        g.kind = GapKind::Hole;
        g.start = k;
      }
  }
  return gaps;
}

}  // namespace soundcheck
