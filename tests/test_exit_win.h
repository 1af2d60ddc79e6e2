// Ends a Windows test program at once with its exit code, its output
// flushed. Wine's two-step process exit (other threads ended, then the
// process) sometimes crashes with a segmentation fault in a thread it ends
// twice, after the program's work is done; ended in one step, no thread is.
#ifndef TESTS_TEST_EXIT_WIN_H
#define TESTS_TEST_EXIT_WIN_H

#include <windows.h>

#include <cstdio>

inline int TestExit(int code) {
  fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), UINT(code));
  return code;
}

#endif
