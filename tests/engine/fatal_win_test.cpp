// The fatal path on Windows, run in a child process: the fatal box shows the
// formatted error, is dismissed, and the process ends with the code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "childrun.h"

namespace {

std::string Child() { return getenv("KX_FATAL_CHILD"); }
// The data tree (with the data kit's KORVEX.ERM) and a directory without one.
std::string DataDir() { return getenv("KX_WIN_DATA"); }
std::string EmptyDir() { return getenv("KX_WIN_TESTS"); }

struct Case {
  const char *args;
  bool withErm;
  unsigned code;
  const char *box;  // the box's text; null: no box
};

const Case kCases[] = {
    {"arena", true, 1, "< ERROR: 13    Not enough memory Size:200000 >"},
    {"arena", false, 1, "Size:200000"},
    {"twice", true, 1, "< ERROR: 15 "},
    {"nested", true, 1, "< ERROR: 13    Not enough memory Size:1 >"},
    {"nomem", true, 1, "Korvex Error:"},
    {"unknown", true, 1, "Colour depth not supported"},
    {"exit 10", true, 10, "Missing data file"},
    {"exit 1", false, 1, "Missing data file"},
    {"exit 0", true, 42, nullptr},
};

TEST(FatalChild, BoxTextAndExitCode) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.args) + (c.withErm ? " with" : " without") + " KORVEX.ERM");
    ChildResult r = RunChild(Child() + " " + c.args, c.withErm ? DataDir() : EmptyDir(), 60000);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(c.code, r.exitCode);
    if (!c.box) {
      EXPECT_TRUE(r.boxes.empty());
      continue;
    }
    ASSERT_EQ(1u, r.boxes.size());
    EXPECT_EQ(0u, r.boxes[0].text.find(c.box)) << r.boxes[0].text;
  }
}

}  // namespace
