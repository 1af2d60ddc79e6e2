// fakedde: a fake Program Manager for the installer's tests. A DDEML server for
// the service named on the command line and the topic "PROGMAN"; it logs every
// macro and request and answers requests from a script.
// Usage: fakedde <service> <script> <log>
//   script: one request a line, "<item>\t<answer>", with \r and \n written as
//   the two characters backslash-r and backslash-n.
//   log: "ready" once the service is registered, then "execute <macro>" and
//   "request <item>" lines.
#include <windows.h>
#include <ddeml.h>

#include <fstream>
#include <map>
#include <string>

namespace {

DWORD gInst = 0;
std::string gLogPath;
std::map<std::string, std::string> gAnswers;

void Log(const std::string &line) {
  HANDLE h = CreateFileA(gLogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD put = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  CloseHandle(h);
}

std::string HszText(HSZ hsz) {
  char buf[256] = "";
  DdeQueryStringA(gInst, hsz, buf, sizeof buf, CP_WINANSI);
  return buf;
}

std::string Unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'r' || s[i + 1] == 'n')) {
      out += s[++i] == 'r' ? '\r' : '\n';
    } else {
      out += s[i];
    }
  }
  return out;
}

HDDEDATA CALLBACK Callback(UINT type, UINT fmt, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(static_cast<INT_PTR>(lstrcmpiA(HszText(hsz1).c_str(), "PROGMAN") == 0));
    case XTYP_EXECUTE: {
      DWORD size = DdeGetData(data, nullptr, 0, 0);
      std::string macro(size, '\0');
      if (size) DdeGetData(data, reinterpret_cast<LPBYTE>(&macro[0]), size, 0);
      macro.resize(macro.find('\0') == std::string::npos ? macro.size() : macro.find('\0'));
      Log("execute " + macro);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_REQUEST: {
      std::string item = HszText(hsz2);
      Log("request " + item);
      auto it = gAnswers.find(item);
      if (fmt != CF_TEXT || it == gAnswers.end()) return nullptr;
      return DdeCreateDataHandle(gInst, reinterpret_cast<LPBYTE>(const_cast<char *>(it->second.c_str())),
                                 static_cast<DWORD>(it->second.size() + 1), 0, hsz2, CF_TEXT, 0);
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    MessageBoxA(nullptr, "usage: fakedde <service> <script> <log>", "fakedde", MB_OK);
    return 2;
  }
  gLogPath = argv[3];
  std::ifstream script(argv[2]);
  std::string line;
  while (std::getline(script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (tab != std::string::npos) gAnswers[line.substr(0, tab)] = Unescape(line.substr(tab + 1));
  }
  if (DdeInitializeA(&gInst, Callback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0) !=
      DMLERR_NO_ERROR)
    return 3;
  HSZ service = DdeCreateStringHandleA(gInst, argv[1], CP_WINANSI);
  if (!service || !DdeNameService(gInst, service, nullptr, DNS_REGISTER)) return 4;
  Log("ready");
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DdeNameService(gInst, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(gInst, service);
  DdeUninitialize(gInst);
  return 0;
}
