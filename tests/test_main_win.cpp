// main of the Windows test programs: Google Test's, ended by TestExit (the
// library keeps a thread waiting on the main thread to the end, the kind of
// thread Wine's exit can crash in).
#include "gtest/gtest.h"
#include "test_exit_win.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  return TestExit(RUN_ALL_TESTS());
}
