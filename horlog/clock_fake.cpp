// Fake clock for every test build: reads the real time (shifted or fixed on
// request) and only records what it is asked to set.
#include "clock_fake.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "clock_platform.h"
#include "query_cycle.h"

namespace {
int64_t gOffset = 0;
bool gFixed = false;
int64_t gFixedSeconds = 0;
bool gFixedCivil = false;
CivilTime gCivil;
bool gResult = true;
std::vector<CivilTime> gWrites;
}  // namespace

namespace fakeclock {
void SetOffset(int64_t seconds) { gOffset = seconds; gFixed = false; }
void SetFixed(int64_t seconds) { gFixed = true; gFixedCivil = false; gFixedSeconds = seconds; }
void SetFixedCivil(const CivilTime &t) { gFixedCivil = true; gCivil = t; }
void Reset() {
  gOffset = 0;
  gFixed = gFixedCivil = false;
  gResult = true;
  gWrites.clear();
}
void SetResult(bool succeed) { gResult = succeed; }
const std::vector<CivilTime> &Writes() { return gWrites; }
}  // namespace fakeclock

void ClockReadUtc(CivilTime *out) {
  if (gFixedCivil) {
    *out = gCivil;
    return;
  }
  int64_t now = gFixedSeconds;
  if (!gFixed) {
    now = std::chrono::duration_cast<std::chrono::seconds>(
              std::chrono::system_clock::now().time_since_epoch()).count() + gOffset;
  }
  if (!CivilFromUnix(now, out)) *out = CivilTime();
}

bool ClockWriteUtc(const CivilTime &t) {
  gWrites.push_back(t);
  const bool ok = gResult && std::getenv("KX_FAKE_CLOCK_REFUSE") == nullptr;
  if (const char *log = std::getenv("KX_FAKE_CLOCK_LOG")) {
    if (FILE *f = std::fopen(log, "a")) {
      std::fprintf(f, "set %04d-%02d-%02d %02d:%02d:%02d %s\n", t.year, t.month, t.day, t.hour,
                   t.minute, t.second, ok ? "ok" : "refused");
      std::fclose(f);
    }
  }
  return ok;
}

// KX_FAKE_QUERY_TIMEOUT_MS, when set to a number of milliseconds (1 to 30000).
unsigned QueryTimeoutMs() {
  const char *v = std::getenv("KX_FAKE_QUERY_TIMEOUT_MS");
  const long ms = v ? std::strtol(v, nullptr, 10) : 0;
  return ms > 0 && ms <= long(QueryCycle::kTimeoutMs) ? unsigned(ms) : QueryCycle::kTimeoutMs;
}
