/*
 * Turns a TIME reply into seconds since 1970 and converts such seconds to and from calendar dates.
 * Years start on 1 March inside the date arithmetic, so the leap day falls at the end.
 */
#include "timecalc.h"

uint32_t TimeReplyValue(const unsigned char bytes[4]) {
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

int64_t TimeReplyToUnix(uint32_t reply) {
  int64_t seconds = static_cast<int64_t>(reply) - kTimeEpochOffset;
  // A reply of 0 gives -2208988800; adding 4294967296 makes it 2085978496, in the next era.
  if (seconds < 0) seconds += INT64_C(1) << 32;
  return seconds;
}

// Civil-from-days and days-from-civil on 400-year eras starting 1 March.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t mp = (month + 9) % 12;
  // Days before month mp: April has mp 1 and gives 155 / 5 = 31, the length of March.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int64_t UnixFromCivil(const CivilTime &t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + static_cast<int64_t>(t.hour) * 3600 +
         static_cast<int64_t>(t.minute) * 60 + t.second;
}

bool CivilFromUnix(int64_t seconds, CivilTime *out) {
  if (seconds < 0) return false;
  const int64_t lastSecond = DaysFromCivil(kLastCivilYear + 1, 1, 1) * 86400 - 1;
  if (seconds > lastSecond) return false;
  int64_t days = seconds / 86400;
  const int64_t rest = seconds % 86400;
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  // Leap days are taken out before dividing: the era's last day, 146096, becomes 146096 - 100 + 4
  // - 1 = 145999, hence year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2);
  out->year = static_cast<int>(year);
  out->month = static_cast<int>(month);
  out->day = static_cast<int>(day);
  out->hour = static_cast<int>(rest / 3600);
  out->minute = static_cast<int>(rest / 60 % 60);
  out->second = static_cast<int>(rest % 60);
  return true;
}
