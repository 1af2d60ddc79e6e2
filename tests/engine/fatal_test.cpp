// The fatal path on the host: every error report ends the process with code 1
// and its formatted text on stderr; KX_Exit hands its code to the caller.
#include <gtest/gtest.h>

#include <string>

#include "kx_testlib.h"

namespace {

using kxtest::WriteString;

const char *kErm = "3\n13\tNot enough memory\n15\tBad memory release\n19\tNo memory\n-1\n";

class Fatal : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kxtest::ResetLibrary();
  }
  void TearDown() override { kxtest::ResetLibrary(); }
  kxtest::TempDir dir;
};

void ArenaFull() {
  KX_Startup(4096, FL_NOSTRETCH);
  KX_GetMem(10000);
}

TEST_F(Fatal, ArenaFullShowsTheFormattedErrorAndExitsWithOne) {
  WriteString("KORVEX.ERM", kErm);
  EXPECT_EXIT(ArenaFull(), testing::ExitedWithCode(1),
              "^< ERROR: 13    Not enough memory Size:10000 >\n$");
}

TEST_F(Fatal, WithoutTheErrorFileTheDetailStandsAlone) {
  EXPECT_EXIT(ArenaFull(), testing::ExitedWithCode(1), "^Size:10000$");
  WriteString("KORVEX.ERM", "junk \x01\x02 without a single number");
  EXPECT_EXIT(ArenaFull(), testing::ExitedWithCode(1), "^Size:10000$");
}

void ReleaseTwice() {
  KX_Startup(4096, FL_NOSTRETCH);
  void *p = KX_GetMem(10);
  KX_Release(p);
  KX_Release(p);
}

TEST_F(Fatal, ReleasingTwiceIsError15) {
  WriteString("KORVEX.ERM", kErm);
  EXPECT_EXIT(ReleaseTwice(), testing::ExitedWithCode(1),
              "^< ERROR: 15   Bad memory release Ptr:0x[0-9a-f]+ >\n$");
}

// The cleanup of the fatal path releases a text that is not in the arena,
// which raises error 15 while error 13 is being handled.
void ErrorDuringFatalCleanup() {
  static char outside[32];
  KX_Startup(4096, FL_NOSTRETCH);
  KX_ErrTxt_Var[KX_ErrNum_Var - 1] = outside + 16;
  KX_Error(13, "Size:1");
}

TEST_F(Fatal, ErrorRaisedDuringTheFatalPathDoesNotRecurse) {
  WriteString("KORVEX.ERM", kErm);
  EXPECT_EXIT(ErrorDuringFatalCleanup(), testing::ExitedWithCode(1),
              "^< ERROR: 13 +Not enough memory Size:1 >\n$");
}

TEST_F(Fatal, StartupWithoutMemoryExitsWithOne) {
  WriteString("KORVEX.ERM", kErm);
  // The error file is not loaded yet when the arena is built.
  EXPECT_EXIT(KX_Startup(0xFFFFFFF0u, 0), testing::ExitedWithCode(1), "^Korvex Error:$");
  EXPECT_EXIT(KX_Startup(0xFFFFFFF0u, FL_ERROR), testing::ExitedWithCode(1), "^$");
}

TEST_F(Fatal, UnknownCodeWithoutDetailShowsTheCode) {
  WriteString("KORVEX.ERM", kErm);
  EXPECT_EXIT((KX_Startup(4096, FL_NOSTRETCH), KX_Error(77, nullptr)),
              testing::ExitedWithCode(1), "^< ERROR: 77 >\n$");
}

void ExitAfterMessage(u16 code) {
  KX_Startup(4096, FL_NOSTRETCH);
  KX_Message("Missing data file");
  KX_ShutDown();
  KX_Exit(code);
}

TEST_F(Fatal, ExitCodesReachTheCaller) {
  EXPECT_EXIT(ExitAfterMessage(10), testing::ExitedWithCode(10), "^Missing data file$");
  EXPECT_EXIT(ExitAfterMessage(3), testing::ExitedWithCode(3), "^Missing data file$");
  // Code 0 returns.
  KX_Startup(4096, FL_NOSTRETCH);
  KX_ShutDown();
  KX_Exit(0);
  SUCCEED();
}

TEST_F(Fatal, ErrorsAreSwitchedOffByFlError) {
  KX_Startup(4096, FL_ERROR | FL_NOSTRETCH);
  EXPECT_EQ(nullptr, KX_GetMem(10000));
  KX_Error(13, "Size:1");
  KX_ShutDown();
}

}  // namespace
