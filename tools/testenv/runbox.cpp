// runbox: runs a program, prints and answers each box it shows, and exits
// with the program's exit code.
// Usage: runbox [--timeout ms] [--answer id] <command line...>
#include "childrun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
  unsigned timeout = 60000;
  int answer = 1;
  int i = 1;
  for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (strcmp(argv[i], "--timeout") == 0) timeout = strtoul(argv[i + 1], nullptr, 10);
    else if (strcmp(argv[i], "--answer") == 0) answer = atoi(argv[i + 1]);
    else break;
  }
  if (i >= argc) {
    fprintf(stderr, "usage: runbox [--timeout ms] [--answer id] <command line...>\n");
    return 2;
  }
  std::string cmd;
  for (; i < argc; ++i) {
    if (!cmd.empty()) cmd += ' ';
    cmd += argv[i];
  }
  ChildResult r = RunChild(cmd, "", timeout, answer);
  if (!r.started) {
    fprintf(stderr, "runbox: cannot start %s\n", cmd.c_str());
    return 125;
  }
  for (const ChildBox &b : r.boxes) printf("box: %s: %s\n", b.title.c_str(), b.text.c_str());
  if (r.timedOut) printf("timeout\n");
  printf("exit: %u\n", r.exitCode);
  fflush(stdout);
  return static_cast<int>(r.exitCode);
}
