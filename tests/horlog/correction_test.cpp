// The clock correction table: difference, Max, Set, once mode and the
// setter's result against the status, the setter call and the tool's end.
#include <gtest/gtest.h>

#include <string>

#include "correction.h"

namespace {

// Runs DecideCorrection over a table of clock differences and settings. The parameterised test
// builds both times from a row and passes a setter that counts its calls, keeps its argument and
// succeeds or fails as the row says. Status text, setter call and end flag are then compared with
// the row. A separate test covers a server time before 1970.
struct Case {
  const char *name;
  int64_t difference;  // server - local
  // 0 means no limit; otherwise the limit is inclusive and applies in both directions, so with 10
  // a difference of 10 passes while 11 and -11 are refused.
  uint32_t max;
  bool set;
  bool often;
  bool setterSucceeds;
  const char *status;
  // Expected even for a difference of 0 when set is on.
  bool setterCalled;
  // True only in rows with set on, often off and a setter that succeeds.
  bool endTool;
};

const Case kCases[] = {
    {"ahead1", 1, 0, true, true, true, "The time has been corrected by 1 second", true, false},
    {"behind1", -1, 0, true, true, true, "The time has been corrected by -1 second", true, false},
    {"ahead2", 2, 0, true, true, true, "The time has been corrected by 2 seconds", true, false},
    {"equal", 0, 0, true, true, true, "The time is already correct", true, false},
    {"maxAllowsEqual", 10, 10, true, true, true, "The time has been corrected by 10 seconds", true, false},
    {"maxRefuses", 11, 10, true, true, true, "Correction of 11 seconds too large", false, false},
    {"maxRefusesBehind", -11, 10, true, true, true, "Correction of -11 seconds too large", false, false},
    {"maxZeroAllowsAll", 86400 * 365, 0, true, true, true,
     "The time has been corrected by 31536000 seconds", true, false},
    {"reportOnly", 5, 0, false, true, true, "The time would be corrected by 5 seconds", false, false},
    {"reportOnlyOnce", -1, 0, false, false, true, "The time would be corrected by -1 second", false, false},
    {"reportOnlyEqual", 0, 0, false, false, true, "The time is already correct", false, false},
    {"onceEnds", 3, 0, true, false, true, "The time has been corrected by 3 seconds", true, true},
    {"onceEqualEnds", 0, 0, true, false, true, "The time is already correct", true, true},
    {"failedKeepsRunning", 3, 0, true, false, false, "Failed to set the time", true, false},
    {"failedOften", -3, 0, true, true, false, "Failed to set the time", true, false},
    // Differences past 32 bits neither wrap nor slip under the limit.
    {"huge", INT64_C(4294967296) + 5, 999, true, true, true,
     "Correction of 4294967301 seconds too large", false, false},
    {"hugeReport", INT64_C(1) << 31, 0, false, true, true,
     "The time would be corrected by 2147483648 seconds", false, false},
};

class CorrectionTable : public ::testing::TestWithParam<Case> {};

TEST_P(CorrectionTable, GivesStatusSetterAndEnd) {
  const Case &c = GetParam();
  CorrectionInput in;
  in.local = 1700000000;
  in.server = in.local + c.difference;
  in.max = c.max;
  in.set = c.set;
  in.often = c.often;
  int calls = 0;
  // Differs from the server time of each row, so a stale value cannot pass for the setter's
  // argument.
  int64_t setTo = -1;
  CorrectionResult r = DecideCorrection(in, [&](int64_t s) {
    ++calls;
    setTo = s;
    return c.setterSucceeds;
  });
  EXPECT_EQ(c.status, r.status);
  EXPECT_EQ(c.setterCalled, r.setterCalled);
  EXPECT_EQ(c.setterCalled ? 1 : 0, calls);
  if (calls) {
    EXPECT_EQ(in.server, setTo);
  }
  EXPECT_EQ(c.endTool, r.endTool);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Horlog, CorrectionTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST(Correction, TimeBefore1970IsAnErrorAndNothingIsSet) {
  CorrectionInput in;
  in.server = -1;
  in.local = 1700000000;
  bool called = false;
  // The assignment also makes the setter report success, so an end flag left false does not stem
  // from a failed setter.
  CorrectionResult r = DecideCorrection(in, [&](int64_t) { return called = true; });
  EXPECT_EQ("The server sent an impossible time", r.status);
  EXPECT_FALSE(called);
  EXPECT_FALSE(r.endTool);
}

}  // namespace
