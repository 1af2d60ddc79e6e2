// Checks recordings of the test sound server: 8-bit unsigned mono raw files
// as `parec --format=u8 --channels=1 --raw` writes them.
//   soundcheck table <rec> [rate]            a line of measures per 100 ms
//   soundcheck tone <rec> <hz> [rate]        the loudest steady tone is hz (within 1%)
//   soundcheck silent <rec>                  nothing but silence
//   soundcheck gaps <rec> [from to]          dropouts and rail pulses from the
//       first sound to the last (or between two times in seconds), in all
//       and per minute
//   soundcheck race <rec> <timeline> <data root>
//       a race driven by tests/game/sound_driver: engine sound whenever the
//       race runs, with no hole (10 ms of silence) when the first buffer
//       of a start of its stream has played: the race's start, the resume,
//       more than a quarter of the crashes (crash in the timeline); other
//       dropouts come from the machine's load and are only counted; no run
//       at the rails outside a crash; the countdown's voices in order, the crash sample, silence while the
//       window is paused and the engine back after it, the skid sample heard
//       only while the car slides (skidon and skidoff in the timeline)
//   soundcheck slide <rec> <timeline> <data root>
//       a race on a straight driven into a slide: the engine's pitch rising
//       through a gear and falling at the change, a slide traced after the
//       wheel was turned, the skid sample heard during it and nowhere else
// Exit status 0 when the check holds; the reasons otherwise on stdout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sound_analysis.h"

using namespace soundcheck;

namespace {

const unsigned kDefaultRate = 44100;

bool Load(const char *path, std::vector<uint8_t> *out) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    printf("cannot read %s\n", path);
    return false;
  }
  uint8_t buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out->insert(out->end(), buf, buf + n);
  fclose(f);
  return true;
}

Span Window(const std::vector<uint8_t> &r, size_t from, size_t length) {
  if (from > r.size()) from = r.size();
  if (length > r.size() - from) length = r.size() - from;
  return Span{r.data() + from, length};
}

int Table(const std::vector<uint8_t> &r, unsigned rate) {
  size_t step = rate / 10;
  printf("   time   mean    rms  ac-rms   pitch  440Hz  880Hz  high\n");
  for (size_t at = 0; at + step <= r.size(); at += step) {
    Span w = Window(r, at, step);
    printf("%7.1f %6.1f %6.1f %7.1f %7.1f %6.2f %6.2f %5.2f\n", double(at) / rate, Mean(w), Rms(w),
           AcRms(w), Pitch(w, rate, 40, 1500), ToneShare(w, rate, 440), ToneShare(w, rate, 880),
           HighShare(w, rate, 2500));
  }
  return 0;
}

// The tone: the longest stretch whose 50 ms windows are all loud; measured
// over its middle, away from the edges where it starts and stops.
int Tone(const std::vector<uint8_t> &r, double hz, unsigned rate) {
  size_t step = rate / 20;
  size_t bestFrom = 0, bestLength = 0, from = 0, length = 0;
  for (size_t at = 0; at + step <= r.size(); at += step) {
    if (AcRms(Window(r, at, step)) > 8) {
      if (!length) from = at;
      length += step;
      if (length > bestLength) {
        bestFrom = from;
        bestLength = length;
      }
    } else {
      length = 0;
    }
  }
  if (bestLength < 4 * step) {
    printf("no tone in the recording of %.2f s (longest loud stretch %.2f s)\n",
           double(r.size()) / rate, double(bestLength) / rate);
    return 1;
  }
  Span mid = Window(r, bestFrom + step, bestLength - 2 * step);
  double f = ToneFrequency(mid, rate);
  double error = std::fabs(f - hz) / hz;
  printf("tone: %.2f Hz over %.2f s at %.2f s (expected %.2f Hz, off by %.2f%%)\n", f,
         double(mid.size) / rate, double(bestFrom) / rate, hz, error * 100);
  return error <= 0.01 ? 0 : 1;
}

int Silent(const std::vector<uint8_t> &r) {
  int worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    int d = std::abs(int(r[i]) - 128);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  printf("silent: %zu samples, largest swing %d at sample %zu\n", r.size(), worst, at);
  return worst <= 2 ? 0 : 1;
}


// --- The race -------------------------------------------------------------

const unsigned kRate = 44100;
// A rail pulse: 10 samples within 1 of 0 or 255, as an 8-bit underrun padded
// with zero bytes gives; only a crash is loud enough to touch the rails.
const size_t kRail = 10;

struct Timeline {
  std::multimap<std::string, double> at;  // step -> seconds into the recording
  double First(const std::string &step) const {
    auto it = at.find(step);
    return it == at.end() ? -1 : it->second;
  }
};

bool ReadTimeline(const char *path, long long recStart, Timeline *t) {
  std::ifstream in(path);
  if (!in) return false;
  long long ms, key;
  std::string step;
  while (in >> ms >> step >> key) {
    std::string name = step == "down" || step == "up" ? step + std::to_string(key) : step;
    t->at.emplace(name, double(ms - recStart) / 1000.0);
  }
  return true;
}

// A .SND sample of the data tree: 8-bit unsigned after a 16-byte header
// whose first word is the length + 8 and whose next half-word is the rate.
bool ReadSnd(const std::string &path, std::vector<uint8_t> *samples, unsigned *rate) {
  std::vector<uint8_t> f;
  if (!Load(path.c_str(), &f) || f.size() < 16) return false;
  size_t length = size_t(f[0]) << 24 | size_t(f[1]) << 16 | size_t(f[2]) << 8 | f[3];
  *rate = unsigned(f[4]) << 8 | f[5];
  if (length < 8 || f.size() < 16 + length - 8 || !*rate) return false;
  samples->assign(f.begin() + 16, f.begin() + long(16 + length - 8));
  return true;
}

size_t At(double seconds, size_t size) {
  if (seconds <= 0) return 0;
  size_t i = size_t(seconds * kRate);
  return i > size ? size : i;
}

int failures = 0;
void Fail(const std::string &why) {
  printf("FAIL: %s\n", why.c_str());
  ++failures;
}

// One engine buffer as the game's default ring has it: 200 bytes at 11000 Hz.
const double kBufferMs = 200 * 1000.0 / 11000;

// The engine's run from `from` to `to`, its stream started at `start` and
// taken over by a crash at each of `crashes`: whether it had a hole after
// its start, and after how many crashes. Dropouts are printed.
struct HoleCount {
  bool atStart;
  int atCrashes;
};
HoleCount Holes(const std::vector<uint8_t> &r, double from, double to, double start,
                const std::vector<double> &crashes, const char *what) {
  HoleCount n{false, 0};
  size_t a = At(from, r.size()), b = At(to, r.size());
  if (b <= a) return n;
  std::vector<double> c;
  for (double x : crashes) c.push_back(x - from);
  const char *names[] = {"restart at a crash", "hole", "dropout"};
  int dropouts = 0;
  for (const Gap &g : StreamGaps(Span{r.data() + a, b - a}, kRate, kBufferMs, {start - from}, c)) {
    printf("  %s of %.1f ms at %.3f s (%s)\n", names[int(g.kind)], g.run.length * 1000.0 / kRate,
           double(a + g.run.start) / kRate, what);
    if (g.kind == GapKind::Dropout) ++dropouts;
    if (g.kind != GapKind::Hole) continue;
    if (g.start == 0) n.atStart = true;
    else ++n.atCrashes;
  }
  printf("%s: %.1f s of engine sound, %s hole after its start, %d after a crash, %d dropouts\n",
         what, to - from, n.atStart ? "a" : "no", n.atCrashes, dropouts);
  return n;
}

// Rail pulses between two times, except within the windows given.
int Rails(const std::vector<uint8_t> &r, double from, double to,
          const std::vector<std::pair<double, double>> &except) {
  size_t a = At(from, r.size()), b = At(to, r.size());
  if (b <= a) return 0;
  int n = 0;
  for (const Run &g : RailRuns(Span{r.data() + a, b - a}, kRail, 1)) {
    double t = double(a + g.start) / kRate;
    bool excused = false;
    for (auto &w : except) excused = excused || (t >= w.first && t <= w.second);
    printf("  rail pulse of %.1f ms at %.3f s%s\n", g.length * 1000.0 / kRate, t,
           excused ? " (a crash)" : "");
    if (!excused) ++n;
  }
  return n;
}

// The first sample from a time on that leaves the centre by more than 2;
// -1 when none does.
double FirstSound(const std::vector<uint8_t> &r, double from) {
  for (size_t i = At(from, r.size()); i < r.size(); ++i)
    if (std::abs(int(r[i]) - 128) > 2) return double(i) / kRate;
  return -1;
}

double LastSound(const std::vector<uint8_t> &r) {
  for (size_t i = r.size(); i > 0; --i)
    if (std::abs(int(r[i - 1]) - 128) > 2) return double(i) / kRate;
  return -1;
}

// The bench's measure: dropouts and rail pulses from the first sound to the
// last, or between two times (within the sound), in all and per minute.
int Gaps(const std::vector<uint8_t> &r, double start, double end) {
  double from = std::fmax(FirstSound(r, 0), start), to = std::fmin(LastSound(r), end);
  if (FirstSound(r, 0) < 0 || to - from < 1) {
    printf("gaps: no sound in the recording\n");
    return 1;
  }
  Span s = Window(r, At(from, r.size()), At(to, r.size()) - At(from, r.size()));
  std::vector<Run> holes = SilentRuns(s, kDropout * kRate / 1000, 1), rails = RailRuns(s, kRail, 1);
  double minutes = (to - from) / 60, longest = 0;
  for (const Run &g : holes) longest = std::fmax(longest, g.length * 1000.0 / kRate);
  printf("gaps: %.1f s of sound, %zu dropouts (%.1f a minute, longest %.1f ms), %zu rail pulses "
         "(%.1f a minute)\n",
         to - from, holes.size(), double(holes.size()) / minutes, longest, rails.size(),
         double(rails.size()) / minutes);
  return 0;
}

// Pips of one frequency in 20 ms windows every 10 ms, grouped into voices:
// the number of pips in each voice and when it started.
struct Voice {
  double hz, at;
  int pips;
};
std::vector<Voice> Voices(const std::vector<uint8_t> &rec, double from, double to) {
  // The device's dropouts (2 ms of silence; the engine plays under every
  // voice) are cut out first, so that one within a pip does not split it.
  std::vector<uint8_t> r;
  std::vector<size_t> where;  // each kept sample's place in the recording
  size_t a = At(from, rec.size()), b = At(to, rec.size());
  size_t next = a;
  auto keep = [&](size_t until) {
    for (; next < until; ++next) r.push_back(rec[next]), where.push_back(next);
  };
  if (b > a)
    for (const Run &g : SilentRuns(Span{rec.data() + a, b - a}, kRate / 500, 1)) {
      keep(a + g.start);
      next = a + g.start + g.length;
    }
  keep(b);
  const double tones[2] = {440, 880};
  size_t win = kRate / 50, hop = kRate / 100;
  std::vector<Voice> voices;
  for (double hz : tones) {
    bool on = false;
    double lastPip = -10;
    for (size_t at = 0; at + win <= r.size(); at += hop) {
      Span w{r.data() + at, win};
      bool tone = AcRms(w) > 8 && ToneShare(w, kRate, hz) > 0.6;
      double t = double(where[at]) / kRate;
      if (tone && !on) {
        if (t - lastPip > 0.3 || voices.empty() || voices.back().hz != hz)
          voices.push_back(Voice{hz, t, 0});
        ++voices.back().pips;
      }
      if (tone) lastPip = t;
      on = tone;
    }
  }
  std::sort(voices.begin(), voices.end(), [](const Voice &a, const Voice &b) { return a.at < b.at; });
  return voices;
}

// Where the sample plays in the recording: the best normalised correlation
// of its first 100 ms (resampled to the recording's rate) over the recording
// from a time on.
double FindSample(const std::vector<uint8_t> &r, const std::vector<uint8_t> &sample, unsigned rate,
                  double from, double *where) {
  // At a quarter of the recording's rate, which still holds the sample's band.
  const unsigned q = 4, low = kRate / q;
  std::vector<double> ref;
  for (double t = 0; t < 0.1 && size_t(t * rate) + 1 < sample.size(); t += 1.0 / low) {
    double x = t * rate;
    size_t i = size_t(x);
    ref.push_back(sample[i] + (sample[i + 1] - sample[i]) * (x - double(i)) - 128.0);
  }
  std::vector<double> rec;
  for (size_t i = At(from, r.size()); i + q <= r.size(); i += q)
    rec.push_back((r[i] + r[i + 1] + r[i + 2] + r[i + 3]) / 4.0 - 128.0);
  double refEnergy = 0;
  for (double v : ref) refEnergy += v * v;
  double best = 0;
  *where = -1;
  for (size_t at = 0; at + ref.size() <= rec.size(); ++at) {
    double dot = 0, energy = 0;
    for (size_t k = 0; k < ref.size(); ++k) {
      dot += ref[k] * rec[at + k];
      energy += rec[at + k] * rec[at + k];
    }
    double c = energy > 0 && refEnergy > 0 ? dot / std::sqrt(energy * refEnergy) : 0;
    if (c > best) {
      best = c;
      *where = from + double(at) * q / kRate;
    }
  }
  return best;
}

// The skid: the game traces when the mixer starts and stops adding it
// (skidon, skidoff in the timeline). Mixing runs a ring of buffers ahead of
// what is heard, so the sample must be absent from the recording up to the
// first start (all through when the car never slid), and heard during each
// slide or the ring's play after it, nowhere else.
const double kSkidHeard = 0.3;  // LoopMatch of the skid sample in a window

void Skid(const std::vector<uint8_t> &r, const Timeline &t, const std::string &root, double engine,
          bool slideDriven) {
  std::vector<uint8_t> derap;
  unsigned derapRate = 0;
  if (!ReadSnd(root + "/SOUND/DERAP2.SND", &derap, &derapRate)) return Fail("cannot read the skid sample");
  std::vector<std::pair<double, double>> slides;
  for (auto &step : t.at) {
    if (step.first != "skidon") continue;
    double off = -1;
    for (auto it = t.at.equal_range("skidoff"); it.first != it.second; ++it.first)
      if (it.first->second > step.second && (off < 0 || it.first->second < off)) off = it.first->second;
    if (off < 0) off = double(r.size()) / kRate;
    slides.emplace_back(step.second, off);
  }
  std::sort(slides.begin(), slides.end());
  const size_t win = kRate / 10;
  auto match = [&](double at) { return LoopMatch(Window(r, At(at, r.size()), win), kRate, derap, derapRate); };
  // Before: from the engine's start to the first slide's trace (the whole
  // recording when the car never slid).
  double until = slides.empty() ? double(r.size()) / kRate : slides[0].first;
  double worst = 0, worstAt = 0;
  for (double at = engine; at + 0.1 <= until; at += 0.1) {
    double m = match(at);
    if (m > worst) worst = m, worstAt = at;
  }
  printf("skid: %s %.2f s; before it the skid sample matches at most %.2f (%.2f s)\n",
         slides.empty() ? "no slide in the game's trace, recording ends at" : "first slide traced at",
         until, worst, worstAt);
  if (worst >= kSkidHeard) Fail("the skid sample was heard before the car slid");
  if (slides.empty()) {
    if (slideDriven) Fail("the car did not slide");
    return;
  }
  // While sliding: the mixer adds the skid a ring of buffers (under a second)
  // before it is heard, and crashes that take the stream over drown it, so
  // the skid must be heard somewhere from each slide's start to 1.5 s after
  // its end, and nowhere else.
  const double kRing = 1.5;
  int during = 0, outside = 0;
  for (double at = engine; at + 0.1 <= double(r.size()) / kRate; at += 0.05) {
    bool sliding = false;
    for (auto &sl : slides) sliding = sliding || (at >= sl.first && at + 0.1 <= sl.second + kRing);
    if (match(at) < kSkidHeard) continue;
    if (sliding) ++during;
    else ++outside, printf("  skid heard at %.2f s, outside the slides\n", at);
  }
  for (auto &sl : slides) printf("  slide traced %.2f to %.2f s\n", sl.first, sl.second);
  printf("skid: heard in %d windows of 100 ms while the car slid, %d elsewhere\n", during, outside);
  if (during < 4) Fail("the skid sample was not heard while the car slid");
  if (outside) Fail("the skid sample was heard when the car did not slide");
}

// The engine's first sound after the window is up; the race starts when the
// game has loaded it, a while after the window.
double EngineStart(const std::vector<uint8_t> &r, double up, double accel) {
  double engine = -1;
  for (size_t at = At(up, r.size()); at + kRate / 10 <= r.size(); at += kRate / 100)
    if (AcRms(Span{r.data() + at, kRate / 10}) > 2) {
      engine = double(at) / kRate;
      break;
    }
  if (engine < 0 || engine > accel + 10) Fail("no engine sound by 10 s after the accelerator");
  return engine < 0 ? -1 : FirstSound(r, engine);
}

// Pitch: rising through a gear and falling at the change, with the
// accelerator held from `from` to `to`.
void GearChange(const std::vector<uint8_t> &r, double from, double to) {
  std::vector<double> pitch;
  for (size_t at = At(from, r.size()); at + kRate / 10 <= At(to, r.size()); at += kRate / 10) {
    // Only the engine alone: voices and crashes are louder.
    Span w{r.data() + at, kRate / 10};
    pitch.push_back(AcRms(w) < 15 ? Pitch(w, kRate, 40, 1500) : 0);
  }
  int changes = 0;
  for (size_t j = 5; j + 1 < pitch.size(); ++j) {
    bool steady = true;
    for (size_t k = j - 5; k <= j + 1; ++k) steady = steady && pitch[k] > 0;
    if (!steady || pitch[j] < 1.15 * pitch[j - 5] || pitch[j + 1] > 0.8 * pitch[j]) continue;
    printf("gear change at %.1f s: %.0f Hz rising to %.0f Hz, then %.0f Hz\n", from + 0.1 * double(j),
           pitch[j - 5], pitch[j], pitch[j + 1]);
    ++changes;
  }
  if (!changes) Fail("no rise of the engine's pitch followed by a fall at a gear change");
}

// A race on a straight driven into a slide (the wheel turned hard at full
// speed, key 39): the pitch with the gears while the car speeds up, the skid
// sample heard while the game traces the slide, and nowhere else.
int Slide(const std::vector<uint8_t> &r, const Timeline &t, const std::string &root) {
  double up = t.First("window"), accel = t.First("down32"), turn = t.First("down39");
  double straighten = t.First("up39");
  if (up < 0 || accel < up || turn < accel || straighten < turn) {
    printf("the timeline lacks a step of the slide script: window %.2f, accelerator %.2f, wheel %.2f to %.2f s "
           "into the recording\n", up, accel, turn, straighten);
    return 2;
  }
  printf("recording %.1f s; window up at %.2f s, accelerator at %.2f s, wheel turned %.2f to %.2f s\n",
         double(r.size()) / kRate, up, accel, turn, straighten);
  GearChange(r, accel + 1.0, turn);
  Skid(r, t, root, EngineStart(r, up, accel), true);
  double first = t.First("skidon");
  if (first >= 0 && (first < turn || first > straighten + 0.5))
    Fail("the slide was not the turned wheel's");
  printf(failures ? "slide: failed\n" : "slide: passed\n");
  return failures ? 1 : 0;
}

int Race(const std::vector<uint8_t> &r, const Timeline &t, const std::string &root) {
  double up = t.First("window"), accel = t.First("down32"), lift = t.First("up32");
  double pause = t.First("deactivate"), resume = t.First("activate"), close = t.First("close");
  double again = -1;
  for (auto it = t.at.equal_range("down32"); it.first != it.second; ++it.first)
    if (it.first->second > resume) again = it.first->second;
  if (up < 0 || accel < up || lift < accel || pause < lift || resume < pause || close < resume ||
      again < resume) {
    printf("the timeline lacks a step of the race script: window %.2f, accelerator %.2f to %.2f, paused %.2f to "
           "%.2f, again %.2f, close %.2f s into the recording\n", up, accel, lift, pause, resume, again, close);
    return 2;
  }
  printf("recording %.1f s; window up at %.2f s, accelerator %.2f to %.2f s, paused %.2f to %.2f s\n",
         double(r.size()) / kRate, up, accel, lift, pause, resume);

  // The engine: from its first sound to the pause, and after the pause,
  // without a hole where the stream starts.
  std::vector<double> crashes;
  for (auto it = t.at.equal_range("crash"); it.first != it.second; ++it.first)
    crashes.push_back(it.first->second);
  printf("crashes traced: %zu\n", crashes.size());
  double engine = EngineStart(r, up, accel);
  HoleCount race = Holes(r, engine, pause - 0.1, engine, crashes, "race"), resumed{false, 0};
  double back = -1;
  for (size_t at = At(resume, r.size()); at + kRate / 10 <= At(resume + 4, r.size()); at += kRate / 100)
    if (AcRms(Span{r.data() + at, kRate / 10}) > 2) {
      back = double(at) / kRate;
      break;
    }
  if (back < 0) {
    Fail("the engine did not come back within 4 s of the window's return");
  } else {
    back = FirstSound(r, back);
    printf("engine back %.3f s after the window\n", back - resume);
    resumed = Holes(r, back, close - 0.1, back, crashes, "after the pause");
  }
  // The hole of a ring not queued whole follows every start; a dropout of
  // a busy machine may fall where one would be now and then: the crashes
  // fail together, by more than a quarter of them.
  if (race.atStart) Fail("a hole after the race's start");
  if (resumed.atStart) Fail("a hole after the resume");
  int crashHoles = race.atCrashes + resumed.atCrashes;
  if (crashHoles * 4 > int(crashes.size()))
    Fail("holes after " + std::to_string(crashHoles) + " of " + std::to_string(crashes.size()) + " crashes");

  // The rails: touched only by a crash, which the game traces when its
  // sample takes the stream over (heard within its ring of buffers).
  {
    std::vector<std::pair<double, double>> loud;
    for (double c : crashes) loud.emplace_back(c - 0.1, c + 1.2);
    int pulses = Rails(r, 0, double(r.size()) / kRate, loud);
    if (pulses) Fail(std::to_string(pulses) + " rail pulses outside a crash");
  }

  // The pause: nothing but silence.
  {
    size_t a = At(pause + 0.3, r.size()), b = At(resume, r.size());
    int worst = 0;
    for (size_t i = a; i < b; ++i) worst = std::max(worst, std::abs(int(r[i]) - 128));
    printf("paused: largest swing %d\n", worst);
    if (b <= a || worst > 1) Fail("sound while the window was paused");
  }

  // The mix stays centred: the engine alone and everything together.
  {
    size_t a = At(engine + 0.2, r.size()), b = At(pause - 0.1, r.size());
    double mean = b > a ? Mean(Span{r.data() + a, b - a}) : 0;
    printf("race mean %.1f\n", mean);
    if (b <= a) Fail("no race sound between the engine's start and the pause");
    else if (std::fabs(mean - 128) > 3) Fail("the race's sound is off centre: " + std::to_string(mean));
  }

  // The countdown: three, two and one pips at 440 Hz, then go at 880 Hz.
  std::vector<Voice> voices = Voices(r, engine, engine + 12);
  std::string heard;
  for (const Voice &v : voices) {
    printf("voice %.0f Hz x%d at %.2f s\n", v.hz, v.pips, v.at);
    heard += (heard.empty() ? "" : " ") + std::to_string(int(v.hz)) + "x" + std::to_string(v.pips);
  }
  const std::string countdown = "440x3 440x2 440x1 880x1";
  if (heard.compare(0, countdown.size(), countdown) != 0)
    Fail("countdown voices: " + heard + ", not " + countdown + " first");

  // The crash: the crash sample itself, after the accelerator.
  std::vector<uint8_t> boum;
  unsigned boumRate = 0;
  if (!ReadSnd(root + "/SOUND/BOUM.SND", &boum, &boumRate)) {
    Fail("cannot read the crash sample");
  } else {
    double where = -1;
    double c = FindSample(r, boum, boumRate, accel, &where);
    printf("crash sample: correlation %.2f at %.2f s\n", c, where);
    if (c < 0.6) Fail("the crash sample was not heard");
  }
  Skid(r, t, root, engine, false);
  printf(failures ? "race: failed\n" : "race: passed\n");
  return failures ? 1 : 0;
}

void Usage() {
  printf("usage: soundcheck table <rec> [rate] | tone <rec> <hz> [rate] | silent <rec> | gaps <rec> [from to] |\n"
         "       race|slide <rec> <timeline> <data root>   (<rec>.start holds the first sample's time)\n");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    Usage();
    return 2;
  }
  std::string what = argv[1];
  std::vector<uint8_t> rec;
  if (!Load(argv[2], &rec)) return 2;
  if (what == "table") return Table(rec, argc > 3 ? unsigned(atoi(argv[3])) : kDefaultRate);
  if (what == "tone" && argc > 3)
    return Tone(rec, atof(argv[3]), argc > 4 ? unsigned(atoi(argv[4])) : kDefaultRate);
  if (what == "silent") return Silent(rec);
  if (what == "gaps") return Gaps(rec, argc > 3 ? atof(argv[3]) : 0, argc > 4 ? atof(argv[4]) : 1e9);
  if ((what == "race" || what == "slide") && argc > 4) {
    std::ifstream start(std::string(argv[2]) + ".start");
    long long ms = 0;
    if (!(start >> ms)) {
      printf("no %s.start\n", argv[2]);
      return 2;
    }
    Timeline t;
    if (!ReadTimeline(argv[3], ms, &t)) {
      printf("cannot read the timeline %s\n", argv[3]);
      return 2;
    }
    return what == "race" ? Race(rec, t, argv[4]) : Slide(rec, t, argv[4]);
  }
  Usage();
  return 2;
}
