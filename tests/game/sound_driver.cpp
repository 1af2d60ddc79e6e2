// Drives a race of racer.exe by a script of keys and window events while the
// test records the sound server, and writes when each step happened (wall
// clock, milliseconds since 1970) so that the recording can be cut by it.
// Usage: sound_driver <racer.exe> <data root> <script> <timeline out> [<go file>]
// Script lines: "<ms after the window is up> <step> [virtual key]" with the
// steps down, up (a key), deactivate, activate (the window), mark (nothing,
// only the timeline line), close (the quit question, answered yes) and race:
// waits until the go file exists (the test makes it when the game traces
// the race's start); the times of the steps after it count from then;
// the timeline also gets the trace clock (GetTickCount) when the window is up;
// '#' starts a comment. Exit status 0 when the game ran the script and ended
// normally; the reasons otherwise on stdout.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "childrun.h"
#include "test_exit_win.h"

namespace {

std::atomic<int> failures{0};

void Fail(const std::string &why) {
  printf("FAIL: %s\n", why.c_str());
  ++failures;
}

struct Step {
  long ms;
  std::string what;
  int key;
};

long long WallMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  unsigned long long t = (unsigned long long)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
  return (long long)(t / 10000ULL) - 11644473600000LL;
}

bool ReadScript(const std::string &path, std::vector<Step> *steps) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    Step s{0, "", 0};
    if (!(words >> s.ms >> s.what)) continue;
    words >> s.key;
    steps->push_back(s);
  }
  return true;
}

std::string Title(HWND w) {
  char t[128] = {};
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof(t), LPARAM(t), SMTO_ABORTIFHUNG, 5000, &r))
    return "?";
  return t;
}

bool Send(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutA(w, m, wp, lp, SMTO_ABORTIFHUNG, 10000, &r) != 0;
}

// Waits for the go file, for at most a minute and a half.
bool AwaitGo(const std::string &go, HWND w) {
  for (int i = 0; i < 900 && IsWindow(w); ++i) {
    if (GetFileAttributesA(go.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(100);
  }
  return false;
}

void Drive(const std::vector<Step> &steps, const std::string &go, FILE *timeline) {
  HWND w = nullptr;
  for (int i = 0; i < 600 && !w; ++i) {
    w = FindWindowA("CursorWClass", nullptr);
    if (!w) Sleep(100);
  }
  if (!w) return Fail("no game window");
  // Asked once a round: a game busy starting up may not answer a second time.
  std::string title;
  for (int i = 0; i < 600 && (title = Title(w)) != "racer"; ++i) Sleep(100);
  if (title != "racer") return Fail("title at start: " + title);
  long long start = WallMs();
  fprintf(timeline, "%lld window 0\n", start);
  // The clock of Wine's trace timestamps at the same moment, so that the
  // game's traces can be placed on the recording.
  fprintf(timeline, "%lld ticks %lu\n", start, static_cast<unsigned long>(GetTickCount()));
  for (const Step &s : steps) {
    long long due = start + s.ms;
    for (long long now = WallMs(); now < due; now = WallMs()) Sleep(DWORD(due - now > 50 ? 50 : due - now));
    if (!IsWindow(w)) return Fail("the game window went away before " + s.what);
    if (s.what == "race") {
      if (go.empty() || !AwaitGo(go, w)) return Fail("the race did not start");
      start = WallMs() - s.ms;
      fprintf(timeline, "%lld race 0\n", WallMs());
      continue;
    }
    bool ok = true;
    UINT scan = MapVirtualKeyA(UINT(s.key), 0);
    if (s.what == "down")
      ok = PostMessageA(w, WM_KEYDOWN, WPARAM(s.key), LPARAM(1 | scan << 16));
    else if (s.what == "up")
      ok = PostMessageA(w, WM_KEYUP, WPARAM(s.key), LPARAM(1 | scan << 16 | 3u << 30));
    else if (s.what == "deactivate")
      ok = Send(w, WM_ACTIVATE, WA_INACTIVE, 0);
    else if (s.what == "activate")
      ok = Send(w, WM_ACTIVATE, WA_ACTIVE, 0);
    else if (s.what == "close")
      ok = PostMessageA(w, WM_CLOSE, 0, 0);
    else if (s.what != "mark")
      Fail("unknown step " + s.what);
    if (!ok) Fail("step " + s.what + " not delivered");
    fprintf(timeline, "%lld %s %d\n", WallMs(), s.what.c_str(), s.key);
    fflush(timeline);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 5) {
    printf("usage: sound_driver <racer.exe> <data root> <script> <timeline out> [<go file>]\n");
    return 2;
  }
  std::string exe = argv[1], root = argv[2];
  std::vector<Step> steps;
  if (!ReadScript(argv[3], &steps)) {
    printf("cannot read the script %s\n", argv[3]);
    return 2;
  }
  FILE *timeline = fopen(argv[4], "w");
  if (!timeline) {
    printf("cannot write the timeline %s\n", argv[4]);
    return 2;
  }
  std::string go = argc > 5 ? argv[5] : "";
  long limit = 60000, wait = 0;
  for (const Step &s : steps) {
    limit = s.ms + 60000 > limit ? s.ms + 60000 : limit;
    if (s.what == "race") wait = 90000;
  }
  limit += wait;
  std::thread driver(Drive, std::cref(steps), std::cref(go), timeline);
  ChildResult r = RunChild("\"" + exe + "\"", root, unsigned(limit), IDOK);
  driver.join();
  fprintf(timeline, "%lld end 0\n", WallMs());
  fclose(timeline);
  if (!r.started) Fail("racer.exe did not start");
  if (r.timedOut) Fail("racer.exe did not end");
  if (r.exitCode != 0) Fail("exit code " + std::to_string(r.exitCode));
  for (auto &b : r.boxes) printf("box: [%s] %s\n", b.title.c_str(), b.text.c_str());
  printf(failures ? "sound_driver: failed\n" : "sound_driver: passed\n");
  return TestExit(failures ? 1 : 0);
}
