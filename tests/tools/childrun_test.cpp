// The child runner reads and answers a child's message boxes and returns its
// exit code, so that fatal paths can be tested without a hanging box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "childrun.h"

static std::string Boxer() { return std::string(getenv("KX_BOXER")); }

TEST(ChildRun, ReadsAndDismissesTheBoxAndKeepsTheExitCode) {
  ChildResult r = RunChild(Boxer() + " 7 \"Fatal: disk gone\"", "", 30000);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(7u, r.exitCode);
  ASSERT_EQ(1u, r.boxes.size());
  EXPECT_EQ("Boxer", r.boxes[0].title);
  EXPECT_EQ("Fatal: disk gone", r.boxes[0].text);
}

TEST(ChildRun, MissingProgramDoesNotStart) {
  ChildResult r = RunChild("no-such-program-here.exe", "", 5000);
  EXPECT_FALSE(r.started);
}
