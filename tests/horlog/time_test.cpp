// TIME reply arithmetic, civil dates and CSystemClock over the fake clock.
#include <gtest/gtest.h>

#include "clock_fake.h"
#include "system_clock.h"
#include "timecalc.h"

namespace {

// Checks time conversion in both directions, first as plain arithmetic on TIME replies and civil
// dates, then through CSystemClock. Tables pair each moment with its expected seconds, and the
// clock tests set the fake clock to a civil time or inspect the writes it recorded.
// ReferenceSeconds counts the days in a second way, so the clock is compared with both a fixed
// number and a separate calculation. The fake clock's state is shared, so it is reset around each
// test.
struct ReplyCase {
  uint32_t reply;
  int64_t unixSeconds;
  CivilTime civil;
};

// Replies count seconds from 1900 in 32 bits. From 2208988800 up, that offset is subtracted;
// smaller values belong to the next era and gain 2^32 first: 0 + 4294967296 - 2208988800 =
// 2085978496.
const ReplyCase kReplies[] = {
    {2208988800u, 0, {1970, 1, 1, 0, 0, 0}},
    {2208988801u, 1, {1970, 1, 1, 0, 0, 1}},
    {4294967295u, 2085978495, {2036, 2, 7, 6, 28, 15}},
    // The counter wraps: 0 is 2036-02-07 06:28:16.
    {0u, 2085978496, {2036, 2, 7, 6, 28, 16}},
    // Past the signed 32-bit limit of 2038-01-19 03:14:07.
    {61505152u, 2147483648LL, {2038, 1, 19, 3, 14, 8}},
    {2208988799u, 4294967295LL, {2106, 2, 7, 6, 28, 15}},
    {3913056000u, 1704067200, {2024, 1, 1, 0, 0, 0}},
};

TEST(TimeReply, ConvertsEveryEraWithoutOverflow) {
  for (const ReplyCase &c : kReplies) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(c.unixSeconds, TimeReplyToUnix(c.reply));
    CivilTime t;
    ASSERT_TRUE(CivilFromUnix(c.unixSeconds, &t));
    EXPECT_EQ(c.civil.year, t.year);
    EXPECT_EQ(c.civil.month, t.month);
    EXPECT_EQ(c.civil.day, t.day);
    EXPECT_EQ(c.civil.hour, t.hour);
    EXPECT_EQ(c.civil.minute, t.minute);
    EXPECT_EQ(c.civil.second, t.second);
    // Converting back from the computed fields checks that the two directions agree.
    EXPECT_EQ(c.unixSeconds, UnixFromCivil(t));
  }
}

TEST(TimeReply, ReadsBigEndian) {
  const unsigned char bytes[4] = {0x83, 0xAA, 0x7E, 0x80};
  EXPECT_EQ(2208988800u, TimeReplyValue(bytes));
}

TEST(CivilDates, RangeIsChecked) {
  CivilTime t;
  EXPECT_FALSE(CivilFromUnix(-1, &t));
  // The last second of the year 9999 is accepted and the next one refused, as are times before
  // 1970.
  EXPECT_TRUE(CivilFromUnix(253402300799LL, &t));
  EXPECT_EQ(9999, t.year);
  EXPECT_FALSE(CivilFromUnix(253402300800LL, &t));
  EXPECT_FALSE(CivilFromUnix(INT64_MAX, &t));
}

// The clock's own rule: whole years by DaysInYear, the leap day from March
// on, then full months from the table.
int64_t ReferenceSeconds(const CivilTime &t) {
  static const int kMonths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t days = 0;
  for (int y = 1970; y < t.year; ++y) days += CSystemClock::DaysInYear(y);
  // The table gives February 28 days, so the leap day is added separately. For 2000-03-01: 10957
  // days to the start of 2000, plus 1, 31 and 28, make 11017 days, or 951868800 seconds.
  if (CSystemClock::DaysInYear(t.year) == 366 && t.month > 2) days += 1;
  for (int m = 1; m < t.month; ++m) days += kMonths[m - 1];
  return (days + t.day - 1) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

struct ClockCase {
  CivilTime civil;
  int64_t seconds;
};

// The pairs stand on either side of a leap day, or of the missing one in 2100, where 28 February
// 23:59:59 and 1 March are one second apart.
const ClockCase kClockCases[] = {
    {{1970, 1, 1, 0, 0, 0}, 0},
    {{2000, 2, 29, 12, 0, 0}, 951825600},
    {{2000, 3, 1, 0, 0, 0}, 951868800},
    {{2024, 2, 29, 0, 0, 0}, 1709164800},
    {{2024, 3, 1, 0, 0, 0}, 1709251200},
    {{2100, 2, 28, 23, 59, 59}, 4107542399LL},
    {{2100, 3, 1, 0, 0, 0}, 4107542400LL},
    {{2038, 1, 19, 3, 14, 8}, 2147483648LL},
};

class SystemClockTest : public ::testing::Test {
 protected:
  void SetUp() override { fakeclock::Reset(); }
  void TearDown() override { fakeclock::Reset(); }
};

TEST_F(SystemClockTest, GetTimeMatchesCivilDates) {
  CSystemClock clock;
  for (const ClockCase &c : kClockCases) {
    SCOPED_TRACE(c.seconds);
    fakeclock::SetFixedCivil(c.civil);
    EXPECT_EQ(c.seconds, clock.GetTime());
    EXPECT_EQ(ReferenceSeconds(c.civil), clock.GetTime());
  }
}

TEST_F(SystemClockTest, DaysInYear) {
  EXPECT_EQ(366, CSystemClock::DaysInYear(2000));
  // A century year is a leap year only when 400 divides it, so 2100 has 365 days while 2000 and
  // 2400 have 366.
  EXPECT_EQ(365, CSystemClock::DaysInYear(2100));
  EXPECT_EQ(366, CSystemClock::DaysInYear(2024));
  EXPECT_EQ(365, CSystemClock::DaysInYear(2023));
  EXPECT_EQ(366, CSystemClock::DaysInYear(2400));
}

TEST_F(SystemClockTest, SetTimeGivesCivilFieldsToTheSetter) {
  CSystemClock clock;
  // 1 means that the setter accepted the time and 0 that the time was not set.
  EXPECT_EQ(1, clock.SetTime(951825600));
  ASSERT_EQ(1u, fakeclock::Writes().size());
  const CivilTime &w = fakeclock::Writes()[0];
  EXPECT_EQ(2000, w.year);
  EXPECT_EQ(2, w.month);
  EXPECT_EQ(29, w.day);
  EXPECT_EQ(12, w.hour);
}

TEST_F(SystemClockTest, SetTimeReportsTheSettersRefusal) {
  CSystemClock clock;
  fakeclock::SetResult(false);
  EXPECT_EQ(0, clock.SetTime(1000));
  // The write is recorded even though it was refused, which tells this failure from a time
  // rejected before the setter is called.
  EXPECT_EQ(1u, fakeclock::Writes().size());
}

TEST_F(SystemClockTest, SetTimeOutsideTheCalendarNeverReachesTheSetter) {
  CSystemClock clock;
  EXPECT_EQ(0, clock.SetTime(-5));
  EXPECT_EQ(0, clock.SetTime(INT64_MAX));
  EXPECT_TRUE(fakeclock::Writes().empty());
}

}  // namespace
