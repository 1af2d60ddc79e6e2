// Runs a Windows program as a child, reads and answers the message boxes and
// dialogs it shows, and returns its exit code. For tests of fatal paths, which
// end in a modal box that nobody would otherwise dismiss.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct ChildBox {
  std::string title;
  std::string text;  // the box's static texts, joined by '\n'
};

struct ChildResult {
  bool started = false;
  bool timedOut = false;   // killed after the time limit
  unsigned exitCode = 0;
  std::vector<ChildBox> boxes;
};

// cmdLine is passed to CreateProcess as it stands; workDir may be empty.
// Every box is answered with the command id `answer` (IDOK = 1, IDYES = 6, IDNO = 7);
// a box without that button gets IDCANCEL. `look`, when given, sees each box
// (its window handle) once it has filled its texts, before it is answered.
ChildResult RunChild(const std::string &cmdLine, const std::string &workDir,
                     unsigned timeoutMs = 60000, int answer = 1,
                     const std::function<void(void *box)> &look = nullptr);
