// Child runner: polls the child's top-level dialog windows while it runs.
#include "childrun.h"

#include <windows.h>

#include <set>

namespace {

struct Scan {
  DWORD pid;
  // Owned by RunChild and kept across polls, so a box that stays open through several passes is
  // reported and answered once; fresh holds just the finds of the current pass.
  std::set<HWND> *seen;
  std::vector<HWND> fresh;
};

BOOL CALLBACK OnTopWindow(HWND hwnd, LPARAM param) {
  Scan *scan = reinterpret_cast<Scan *>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != scan->pid || !IsWindowVisible(hwnd)) return TRUE;
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  // "#32770" is the window class Windows uses for dialogs, message boxes included; the child's
  // other windows are passed over.
  if (lstrcmpA(cls, "#32770") != 0) return TRUE;
  if (scan->seen->insert(hwnd).second) scan->fresh.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK OnChild(HWND hwnd, LPARAM param) {
  std::string *text = reinterpret_cast<std::string *>(param);
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") != 0) return TRUE;
  char buf[1024] = "";
  GetWindowTextA(hwnd, buf, sizeof buf);
  if (buf[0] == '\0') return TRUE;
  if (!text->empty()) *text += '\n';
  *text += buf;
  return TRUE;
}

ChildBox ReadBox(HWND hwnd) {
  ChildBox box;
  char title[512] = "";
  GetWindowTextA(hwnd, title, sizeof title);
  box.title = title;
  EnumChildWindows(hwnd, OnChild, reinterpret_cast<LPARAM>(&box.text));
  return box;
}

void Answer(HWND hwnd, int answer) {
  // GetDlgItem returns null when the box has no control with that id, for instance IDYES on a box
  // with just OK.
  int id = GetDlgItem(hwnd, answer) ? answer : IDCANCEL;
  // Posted rather than sent, so the runner does not block while the child handles the click.
  PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(hwnd, id)));
}

}  // namespace

ChildResult RunChild(const std::string &cmdLine, const std::string &workDir,
                     unsigned timeoutMs, int answer,
                     const std::function<void(void *box)> &look) {
  ChildResult result;
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  // CreateProcessA takes a non-const command line, hence a writable, terminated copy.
  std::vector<char> cmd(cmdLine.begin(), cmdLine.end());
  cmd.push_back('\0');
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
    return result;
  result.started = true;
  std::set<HWND> seen;
  DWORD start = GetTickCount();
  for (;;) {
    // This wait is both the exit check and the pause between two polls.
    DWORD wait = WaitForSingleObject(pi.hProcess, 50);
    if (wait == WAIT_OBJECT_0) break;
    Scan scan{pi.dwProcessId, &seen, {}};
    EnumWindows(OnTopWindow, reinterpret_cast<LPARAM>(&scan));
    for (HWND hwnd : scan.fresh) {
      // Give the box a moment to fill its texts before reading them.
      Sleep(100);
      result.boxes.push_back(ReadBox(hwnd));
      if (look) look(hwnd);
      Answer(hwnd, answer);
    }
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 is 0x200, or
    // 512 ms. Time spent reading boxes and in look counts towards the limit.
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(pi.hProcess, 259);
      // Termination finishes asynchronously, so give the process up to five seconds to end before
      // its exit code is read.
      WaitForSingleObject(pi.hProcess, 5000);
      result.timedOut = true;
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  result.exitCode = code;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}
