// Stand-in Pegqust.exe for the installer's tests: records how it was started
// (command line and current directory) in pegstub.log beside itself and ends.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  char exe[MAX_PATH], cwd[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (n == 0 || n >= sizeof exe) return 2;
  DWORD c = GetCurrentDirectoryA(sizeof cwd, cwd);
  if (c == 0 || c >= sizeof cwd) return 2;
  std::string log = std::string(exe, n);
  log = log.substr(0, log.find_last_of('\\') + 1) + "pegstub.log";
  std::string text = std::string("cmdline=") + GetCommandLineA() + "\r\ncwd=" + cwd +
                     "\r\nshow=" + std::to_string(show) + "\r\n";
  HANDLE h = CreateFileA(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 3;
  DWORD put = 0;
  BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  CloseHandle(h);
  return ok && put == text.size() ? 0 : 3;
}
