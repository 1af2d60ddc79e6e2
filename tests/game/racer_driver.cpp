// Drives racer.exe end to end under Wine: runs it as a child in a data root,
// answers its boxes, and meanwhile pauses and resumes its world through the
// window messages and closes it. Usage:
//   racer_driver <racer.exe> <data root> play           start, pause, resume, close, OK
//   racer_driver <racer.exe> <data root> exit <code> <text>   a fatal end
// Exit status 0 when everything matched; the reasons otherwise on stdout.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "childrun.h"
#include "test_exit_win.h"

namespace {

std::atomic<int> failures{0};

void Fail(const std::string &why) {
  printf("FAIL: %s\n", why.c_str());
  ++failures;
}

std::string Title(HWND w) {
  char t[128] = {};
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof(t), LPARAM(t), SMTO_ABORTIFHUNG, 5000, &r)) return "?";
  return t;
}

bool Send(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutA(w, m, wp, lp, SMTO_ABORTIFHUNG, 10000, &r) != 0;
}

void Drive() {
  HWND w = nullptr;
  for (int i = 0; i < 600 && !w; ++i) {
    w = FindWindowA("CursorWClass", nullptr);
    if (!w) Sleep(100);
  }
  if (!w) return Fail("no game window");
  // The world is open once the title is the module name.
  // Asked once a round: a game busy starting up may not answer a second time.
  std::string title;
  for (int i = 0; i < 600 && (title = Title(w)) != "racer"; ++i) Sleep(100);
  if (title != "racer") Fail("title at start: " + title);
  Sleep(500);
  struct Step { UINT msg; WPARAM wp; bool paused; const char *what; } steps[] = {
      {WM_ACTIVATE, WA_INACTIVE, true, "deactivated"},
      {WM_ACTIVATE, WA_INACTIVE, true, "deactivated twice"},
      {WM_ACTIVATE, WA_ACTIVE, false, "activated"},
      {WM_SIZE, SIZE_MINIMIZED, true, "minimised"},
      {WM_SIZE, SIZE_RESTORED, false, "restored"},
  };
  for (auto &s : steps) {
    if (!Send(w, s.msg, s.wp, 0)) Fail(std::string("no answer when ") + s.what);
    bool paused = Title(w).find("[Pause]") != std::string::npos;
    if (paused != s.paused) Fail(std::string("title when ") + s.what + ": " + Title(w));
  }
  if (!PostMessageA(w, WM_CLOSE, 0, 0)) Fail("WM_CLOSE not posted");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    printf("usage: racer_driver <racer.exe> <data root> play | exit <code> <text>\n");
    return 2;
  }
  std::string exe = argv[1], root = argv[2], mode = argv[3];
  if (mode == "play") {
    // Library traces go to the debugger output for the log of this run.
    WriteProfileStringA("KORVEX", "Debug", "TRUE");
    std::thread driver(Drive);
    ChildResult r = RunChild("\"" + exe + "\"", root, 120000, IDOK);
    driver.join();
    WriteProfileStringA("KORVEX", "Debug", nullptr);
    if (!r.started) Fail("racer.exe did not start");
    if (r.timedOut) Fail("racer.exe did not end");
    if (r.exitCode != 0) Fail("exit code " + std::to_string(r.exitCode));
    bool asked = false;
    for (auto &b : r.boxes) {
      printf("box: [%s] %s\n", b.title.c_str(), b.text.c_str());
      if (b.title == "Travone Arcade Racing" && b.text.find("Do you really want to quit?") != std::string::npos)
        asked = true;
    }
    if (!asked) Fail("no quit question");
  } else if (mode == "exit" && argc >= 6) {
    unsigned code = unsigned(atoi(argv[4]));
    std::string text = argv[5];
    ChildResult r = RunChild("\"" + exe + "\"", root, 120000, IDOK);
    if (r.timedOut) Fail("racer.exe did not end");
    if (r.exitCode != code) Fail("exit code " + std::to_string(r.exitCode));
    bool said = false;
    for (auto &b : r.boxes) {
      printf("box: [%s] %s\n", b.title.c_str(), b.text.c_str());
      said = said || b.text.find(text) != std::string::npos;
    }
    if (!text.empty() && !said) Fail("no box saying " + text);
  } else {
    return 2;
  }
  printf(failures ? "racer_driver: failed\n" : "racer_driver: passed\n");
  return TestExit(failures ? 1 : 0);
}
