#include "system_clock.h"

#include "clock_platform.h"
#include "timecalc.h"

int64_t CSystemClock::GetTime() const {
  CivilTime now;
  ClockReadUtc(&now);
  return UnixFromCivil(now);
}

int CSystemClock::SetTime(int64_t seconds) const {
  CivilTime t;
  if (!CivilFromUnix(seconds, &t)) return 0;
  return ClockWriteUtc(t) ? 1 : 0;
}

int CSystemClock::DaysInYear(int year) {
  if (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) return 366;
  return 365;
}
