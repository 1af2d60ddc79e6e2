// TIME protocol (RFC 868) arithmetic and UTC civil dates. Everything is done in
// 64-bit seconds so that replies after the 2036 wrap and dates past 2038 never
// overflow; conversions to calendar fields are range checked.
#pragma once
#include <cstdint>

struct CivilTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Seconds between 1900-01-01 and 1970-01-01.
constexpr int64_t kTimeEpochOffset = 2208988800LL;

// Latest year the clock setter accepts (the system time's own limit is higher).
constexpr int kLastCivilYear = 9999;

// The reply's 4 bytes, big-endian.
uint32_t TimeReplyValue(const unsigned char bytes[4]);

// Seconds since 1970 for a TIME reply. The 32-bit counter wraps on
// 2036-02-07 06:28:16; replies below the 1970 value belong to the next era,
// so every reply lands in [1970-01-01, 2106-02-07).
int64_t TimeReplyToUnix(uint32_t reply);

// Days since 1970-01-01 of a proleptic Gregorian date (any year).
int64_t DaysFromCivil(int64_t year, int month, int day);

// Seconds since 1970 of civil fields (no validation of the fields).
int64_t UnixFromCivil(const CivilTime &t);

// Civil fields of seconds since 1970; false when before 1970 or past kLastCivilYear.
bool CivilFromUnix(int64_t seconds, CivilTime *out);
