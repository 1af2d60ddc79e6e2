// Test control of the fake clock: the time it reads and whether setting works.
// Each set is recorded; with KX_FAKE_CLOCK_LOG in the environment it is also
// appended to that file as "set YYYY-MM-DD hh:mm:ss ok|refused"; with
// KX_FAKE_CLOCK_REFUSE set every set is refused.
#pragma once
#include <cstdint>
#include <vector>

#include "timecalc.h"

namespace fakeclock {

// Read time = the real time plus this many seconds (0 by default).
void SetOffset(int64_t seconds);
// Read time fixed to these seconds since 1970 (overrides the offset).
void SetFixed(int64_t seconds);
// Read time fixed to these calendar fields, given as they stand.
void SetFixedCivil(const CivilTime &t);
void Reset();
// What the next set returns.
void SetResult(bool succeed);
const std::vector<CivilTime> &Writes();

}  // namespace fakeclock
