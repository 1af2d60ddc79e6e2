// End to end: the real Horlog.exe (and the same program on the fake clock)
// under Wine against the loopback TIME server. The server's behaviour is set
// through its control port (KX_TIMESERVER_CONTROL); Horlog's settings are
// written to its registry key before each start; the status is read from the
// dialog's status box. Horlog.exe only ever runs with Set = 0.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "xcapture.h"

namespace {

// Runs the dialog program as a separate process and watches it from outside, through its windows,
// registry key, notification icon and exit state. A test first tells the TIME server how to
// answer, then writes the settings, and only then creates a Horlog, whose constructor waits for
// the first status. From there WaitStatus polls the status box until the expected text begins it.
// HorlogE2E forces Set to 0 in its settings; FakeClockE2E adds a log file and environment
// variables for the fake-clock program, the only one these tests start with Set at 1.
const char kCaption[] = "Horlog for Windows 95 V1.0";
const char kKey[] = "Software\\Horlog";
constexpr int kStatusId = 1006;
constexpr int kFrequencyId = 1008;
constexpr int kServerId = 1003;
// The tests post this message to the dialog themselves, with the icon's id 1 in wParam and a mouse
// message in lParam, to imitate a click on the icon.
constexpr UINT kTrayMessage = WM_USER + 32;

std::string Env(const char *name) {
  const char *v = getenv(name);
  // getenv returns null for a variable that is not set, and a std::string must not be built from
  // null.
  return v ? v : "";
}

long long UnixNow() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  // FILETIME counts 100 ns steps from 1601: dividing by 10000000 gives seconds, and 11644473600 is
  // the number of seconds from 1601 to 1970.
  return static_cast<long long>(u.QuadPart / 10000000ULL) - 11644473600LL;
}

// One command to the TIME server's control port; returns its answer line.
std::string Control(const std::string &command) {
  // Each command has its own connection. Failures come back as text beginning with "err", so a
  // caller that compares with "ok" also prints the reason.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return "err socket";
  sockaddr_in sa;
  ZeroMemory(&sa, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<u_short>(atoi(Env("KX_TIMESERVER_CONTROL").c_str())));
  sa.sin_addr.s_addr = inet_addr("127.0.0.1");
  std::string answer = "err connect";
  if (connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0) {
    const std::string line = command + "\n";
    send(s, line.c_str(), static_cast<int>(line.size()), 0);
    // Once connected, the preset error no longer holds; a server that closes without a byte gives
    // an empty answer.
    answer.clear();
    char c;
    while (recv(s, &c, 1, 0) == 1 && c != '\n') answer += c;
  }
  closesocket(s);
  return answer;
}

long ConnectionCount() {
  const std::string a = Control("count");
  // Skips the six characters of "count ", so "count 12" gives 12; an answer of another form gives
  // -1.
  return a.rfind("count ", 0) == 0 ? atol(a.c_str() + 6) : -1;
}

typedef std::map<std::string, std::string> Strings;
typedef std::map<std::string, DWORD> Dwords;

void WriteSettings(const Dwords &dwords, const Strings &strings) {
  // Values left by an earlier test must not reach this run, and a setting missing from both maps
  // must be missing from the registry. The result is ignored because the key may not exist yet.
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  for (const auto &d : dwords)
    RegSetValueExA(key, d.first.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&d.second), 4);
  for (const auto &s : strings)
    RegSetValueExA(key, s.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(s.second.c_str()),
                   static_cast<DWORD>(s.second.size() + 1));
  RegCloseKey(key);
}

// A missing key, a missing value and a value of another type all give false, and the key is opened
// anew on each call, so polling sees a value once the program has saved it.
bool ReadDword(const char *name, DWORD *value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 4;
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value),
                                   &size) == ERROR_SUCCESS && type == REG_DWORD;
  RegCloseKey(key);
  return ok;
}

bool ReadString(const char *name, std::string *value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char buf[1024] = "";
  // Registry strings need not end in a null; the byte held back from the zeroed buffer ends the
  // text in that case.
  DWORD type = 0, size = sizeof buf - 1;
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buf),
                                   &size) == ERROR_SUCCESS && type == REG_SZ;
  RegCloseKey(key);
  if (ok) *value = buf;
  return ok;
}

bool WaitFor(const std::function<bool()> &done, DWORD ms) {
  // The condition is tried at least once, even with a limit of 0. The unsigned subtraction also
  // holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(50);
  }
  return true;
}

// pid goes in; the two windows come out and stay null when the process has no such window.
struct FindArgs {
  DWORD pid;
  HWND main;
  HWND other;
};

// Returns TRUE throughout so that the enumeration goes on to the end. "#32770" is the system's
// class for dialogs, message boxes included. The main dialog is known by its caption and accepted
// while hidden, which the notification icon test needs; another dialog counts only when visible.
BOOL CALLBACK FindWindows(HWND hwnd, LPARAM param) {
  FindArgs *a = reinterpret_cast<FindArgs *>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != a->pid) return TRUE;
  char cls[64] = "", title[128] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") != 0) return TRUE;
  GetWindowTextA(hwnd, title, sizeof title);
  if (lstrcmpA(title, kCaption) == 0)
    a->main = hwnd;
  else if (IsWindowVisible(hwnd))
    a->other = hwnd;
  return TRUE;
}

std::string TextOf(HWND hwnd) {
  char buf[512] = "";
  DWORD_PTR got = 0;
  // GetWindowText cannot read a control in another process, but WM_GETTEXT can. The time limit
  // keeps a hung program from hanging the test, and the text is then empty.
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                      2000, &got);
  return buf;
}

// One run of the program: started, its dialog found, closed at the end.
class Horlog {
 public:
  explicit Horlog(const std::string &exe) {
    std::string cmd = "\"" + exe + "\"";
    // CreateProcessA takes a writable command line, hence the copy with its own null; the quotes
    // keep a path with spaces in one piece.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
      return;
    started_ = true;
    // Ready once the dialog has written its first status.
    WaitFor([&] {
      // The dialog is looked up on each poll, as it may not exist yet. A program that ends at once
      // also ends the wait instead of using up the 20 seconds.
      dialog_ = Find().main;
      return (dialog_ && !Status().empty()) || Exited();
    }, 20000);
  }
  ~Horlog() {
    if (!started_) return;
    if (!Exited()) {
      // WM_CLOSE comes first, so that the program can shut down and remove its icon itself. Only
      // after 10 seconds is it terminated, and the second wait lets it go before the next test
      // starts.
      if (dialog_) PostMessageA(dialog_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi_.hProcess, 1);
        WaitForSingleObject(pi_.hProcess, 5000);
      }
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  // Says only that the dialog was found, not which status it shows, so tests still wait for the
  // text they need.
  bool Ready() const { return started_ && dialog_ != nullptr; }
  HWND Dialog() const { return dialog_; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::string Status() const { return TextOf(Item(kStatusId)); }
  // A wait of 0 ms only asks for the state of the process; a program that never started does not
  // count as exited.
  bool Exited() const { return started_ && WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }
  bool WaitExit(DWORD ms) const { return WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  // Enumerates afresh on each call, so a box opened later turns up in other.
  FindArgs Find() const {
    FindArgs a{pi_.dwProcessId, nullptr, nullptr};
    EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&a));
    return a;
  }
  // Waits for a status that begins with prefix; returns the last status seen.
  std::string WaitStatus(const std::string &prefix, DWORD ms) const {
    std::string s;
    // rfind at position 0 is a test for the beginning. Each poll stores the text, so after a
    // time-out the caller's comparison shows what the box really said.
    WaitFor([&] { return (s = Status()).rfind(prefix, 0) == 0; }, ms);
    return s;
  }
  void Click(int id) const {
    // Posted, not sent: a button that opens a modal box would hold a sent message until the box is
    // closed.
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // Whether the shell holds the program's notification icon (id 1).
  bool HasTrayIcon() const {
    NOTIFYICONDATAA nid;
    ZeroMemory(&nid, sizeof nid);
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = dialog_;
    nid.uID = 1;
    // With uFlags at 0 the call changes nothing, but it still fails when the shell has no icon for
    // this window and id.
    return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
  HWND dialog_ = nullptr;
};

class HorlogE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    // Control needs Winsock before its first socket; 0x0101 asks for version 1.1, the one
    // winsock.h describes.
    WSAStartup(0x0101, &data);
  }
  void SetUp() override {
    ASSERT_FALSE(Env("KX_TIMESERVER_CONTROL").empty()) << "run through run_e2e.sh";
    // The server outlives the single test, so each test begins by making it listen again with no
    // offset.
    ASSERT_EQ("ok", Control("listen"));
    ASSERT_EQ("ok", Control("set offset 0"));
  }
  // Settings for the real program: never Set = 1.
  static void Settings(const std::string &server, Dwords d = Dwords(), Strings s = Strings()) {
    // Overrides whatever the caller passed, since the real program must never move the machine's
    // clock. Pause and Often are filled in only when absent; a Pause of 0 avoids the default wait
    // of 15 seconds.
    d["Set"] = 0;
    if (!d.count("Pause")) d["Pause"] = 0;
    if (!d.count("Often")) d["Often"] = 1;
    s["Server"] = server;
    WriteSettings(d, s);
  }
  static std::string Real() { return Env("KX_HORLOG"); }
};

// The number N in "...corrected by N second(s)", or a huge value when absent.
long long CorrectionOf(const std::string &status) {
  const std::string key = "corrected by ";
  const size_t at = status.find(key);
  // The huge value fails a comparison with a tolerance, where 0 might pass for a small correction.
  if (at == std::string::npos) return 1LL << 62;
  return atoll(status.c_str() + at + key.size());
}

TEST_F(HorlogE2E, ServerAheadByDottedAddress) {
  ASSERT_EQ("ok", Control("set offset 100"));
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("The time would be corrected by 100 seconds",
            h.WaitStatus("The time would be corrected", 15000));
}

TEST_F(HorlogE2E, ServerBehindByLocalhost) {
  ASSERT_EQ("ok", Control("set offset -1"));
  // A name instead of a dotted address takes the program through host lookup; the offset of -1
  // also checks the singular "second".
  Settings("localhost");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("The time would be corrected by -1 second",
            h.WaitStatus("The time would be corrected", 15000));
}

TEST_F(HorlogE2E, LargerThanMaxIsRefused) {
  ASSERT_EQ("ok", Control("set offset 100"));
  Settings("127.0.0.1", {{"Max", 10}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("Correction of 100 seconds too large", h.WaitStatus("Correction", 15000));
}

TEST_F(HorlogE2E, UnknownHost) {
  // The top-level domain .invalid is reserved and never resolves. Which of the two errors comes
  // back depends on the resolver, so both are accepted.
  Settings("no-such-host.invalid");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  const std::string s = h.WaitStatus("WSA", 20000);
  EXPECT_TRUE(s == "WSAHOST_NOT_FOUND: Host not found (authoritative)" ||
              s == "WSANO_DATA: No host data record of requested type")
      << s;
}

TEST_F(HorlogE2E, RefusedConnectionIsRetried) {
  ASSERT_EQ("ok", Control("refuse"));
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("WSAECONNREFUSED: Connection refused", h.WaitStatus("WSAECONNREFUSED", 15000));
  // The offset is set before the server listens again, so the retry cannot meet the old one.
  ASSERT_EQ("ok", Control("set offset 33"));
  ASSERT_EQ("ok", Control("listen"));
  // The retry comes 5 seconds after the failure.
  EXPECT_EQ("The time would be corrected by 33 seconds",
            h.WaitStatus("The time would be corrected", 15000));
}

TEST_F(HorlogE2E, SplitReplyIsTakenWhole) {
  ASSERT_EQ("ok", Control("set split 7 400 3 1"));
  // Read before the program starts; exactly one more at the end shows that the pieces came over
  // one connection and not through a retry.
  const long before = ConnectionCount();
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("The time would be corrected by 7 seconds",
            h.WaitStatus("The time would be corrected", 15000));
  EXPECT_EQ(before + 1, ConnectionCount());
}

TEST_F(HorlogE2E, EightBytesGiveOneCorrection) {
  const long long now = UnixNow();
  // The TIME protocol counts seconds from 1900, and 2208988800 is the number of seconds from 1900
  // to 1970. The first value lies 1000 seconds ahead and the second 5000 behind, so the status
  // shows which one was used.
  const unsigned long long first = static_cast<unsigned long long>(now + 1000) + 2208988800ULL;
  const unsigned long long second = static_cast<unsigned long long>(now - 5000) + 2208988800ULL;
  ASSERT_EQ("ok", Control("set raw " + std::to_string(first) + " " + std::to_string(second)));
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  const std::string s = h.WaitStatus("The time would be corrected", 15000);
  // The clock runs on between UnixNow and the program's own query, hence the tolerance of 2
  // seconds.
  EXPECT_NEAR(1000, CorrectionOf(s), 2) << s;
  // Leaves time for a wrong second correction to replace the status.
  Sleep(1000);
  EXPECT_EQ(s, h.Status());
}

TEST_F(HorlogE2E, ReplyOfZeroIsAfterTheWrap) {
  ASSERT_EQ("ok", Control("set raw 0"));
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  const std::string s = h.WaitStatus("The time would be corrected", 15000);
  // A 32-bit count of 0 is read as the moment it wraps, in 2036: 4294967296 - 2208988800 =
  // 2085978496 in Unix time. The expected correction is the distance from now to that moment.
  EXPECT_NEAR(2085978496LL - UnixNow(), CorrectionOf(s), 3) << s;
}

TEST_F(HorlogE2E, EarlyCloseIsAnError) {
  ASSERT_EQ("ok", Control("set early 2"));
  Settings("127.0.0.1");
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  // A find result of 0 means that the status begins with this text; what follows it is left open.
  EXPECT_EQ(0u, h.WaitStatus("The server closed", 15000)
                    .find("The server closed the connection without sending the time"));
}

TEST_F(HorlogE2E, OnceModeWithoutSetKeepsRunning) {
  ASSERT_EQ("ok", Control("set offset 4"));
  // Often at 0 is once mode. With Set at 0 nothing is set, so the program does not end, unlike in
  // OnceModeSetsTheClockAndEnds.
  Settings("127.0.0.1", {{"Often", 0}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("The time would be corrected by 4 seconds",
            h.WaitStatus("The time would be corrected", 15000));
  Sleep(1000);
  EXPECT_FALSE(h.Exited());
}

TEST_F(HorlogE2E, OkSavesAndCancelRestores) {
  // The long pause keeps queries from changing the status during the test. The server list is out
  // of order and has an empty entry, which the saved list must have sorted and dropped.
  Settings("127.0.0.1", {{"Pause", 600}, {"Frequency", 10}}, {{"Servers", "b.example,,a.example"}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("Pausing 600 seconds", h.Status());
  EXPECT_EQ("10", TextOf(h.Item(kFrequencyId)));
  // Sent, so the field holds 25 before the posted click is handled.
  SendMessageA(h.Item(kFrequencyId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("25"));
  h.Click(IDOK);
  DWORD frequency = 0;
  EXPECT_TRUE(WaitFor([&] { return ReadDword("Frequency", &frequency) && frequency == 25; }, 5000));
  std::string servers, server;
  EXPECT_TRUE(ReadString("Servers", &servers));
  EXPECT_EQ("a.example,b.example,", servers);
  EXPECT_TRUE(ReadString("Server", &server));
  EXPECT_EQ("127.0.0.1", server);
  // Preset to 1 so that a failed read cannot pass for the expected 0.
  DWORD set = 1;
  EXPECT_TRUE(ReadDword("Set", &set));
  EXPECT_EQ(0u, set);

  SendMessageA(h.Item(kFrequencyId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("77"));
  h.Click(IDCANCEL);
  // Cancel brings back 25, the value last saved, not the 10 from the start. Waiting for the field
  // first also proves that Cancel was handled before the registry is read.
  EXPECT_TRUE(WaitFor([&] { return TextOf(h.Item(kFrequencyId)) == "25"; }, 5000));
  EXPECT_TRUE(ReadDword("Frequency", &frequency));
  EXPECT_EQ(25u, frequency);
}

TEST_F(HorlogE2E, RefusedNumberIsReportedAndNotSaved) {
  Settings("127.0.0.1", {{"Pause", 600}, {"Frequency", 12}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  // 0 lies just below the accepted range of 1 to 999.
  SendMessageA(h.Item(kFrequencyId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0"));
  h.Click(IDOK);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = h.Find().other) != nullptr; }, 5000));
  // The box can be found before its controls are filled in, so it gets a moment before its text is
  // read.
  Sleep(200);
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") == 0) text += TextOf(c);
  }
  EXPECT_NE(std::string::npos, text.find("between 1 and 999")) << text;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  DWORD frequency = 0;
  // The registry is read only after the box has gone, when the refused OK has run its course.
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return ReadDword("Frequency", &frequency); }, 5000));
  EXPECT_EQ(12u, frequency);
}

TEST_F(HorlogE2E, SystemMenuOpensTheAboutBox) {
  Settings("127.0.0.1", {{"Pause", 600}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  // The system uses the low four bits of a WM_SYSCOMMAND id itself, so a program's own menu items
  // leave them clear, as 16 does. Posted because the box is modal.
  PostMessageA(h.Dialog(), WM_SYSCOMMAND, 16, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = h.Find().other) != nullptr; }, 5000));
  Sleep(200);
  // This caption differs from kCaption, which is why Find reports the box as other.
  EXPECT_EQ("About horlog95", TextOf(box));
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) text += TextOf(c) + "\n";
  EXPECT_NE(std::string::npos, text.find("Horlog version 1.0 for Windows 95")) << text;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
  EXPECT_FALSE(h.Exited());
}

TEST_F(HorlogE2E, DefaultsShowAndNothingIsWrittenBeforeOk) {
  // With no key at all the program has to fall back on its built-in settings.
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  {
    Horlog h(Real());
    ASSERT_TRUE(h.Ready());
    EXPECT_EQ("Pausing 15 seconds", h.Status());
    EXPECT_EQ("time.nist.gov", TextOf(h.Item(kServerId)));
    EXPECT_EQ(3, SendMessageA(h.Item(kServerId), CB_GETCOUNT, 0, 0));
  }
  std::string server;
  // Read after the inner block has closed the program, so a write on closing would be caught as
  // well.
  EXPECT_FALSE(ReadString("Server", &server));
}

TEST_F(HorlogE2E, HiddenDialogLivesInTheNotificationIcon) {
  ASSERT_EQ("ok", Control("set offset 9"));
  Settings("127.0.0.1", {{"Hidden", 1}});
  // Kept outside the block, because the icon is asked for by this handle after the program has
  // ended.
  HWND dialog;
  {
    Horlog h(Real());
    ASSERT_TRUE(h.Ready());
    dialog = h.Dialog();
    h.WaitStatus("The time would be corrected", 15000);
    EXPECT_TRUE(h.HasTrayIcon());
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 3000));
    // A left press shows the dialog, a right press hides it, a mouse move changes nothing and a
    // double click shows it again.
    PostMessageA(dialog, kTrayMessage, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 3000));
    PostMessageA(dialog, kTrayMessage, 1, WM_RBUTTONDOWN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 3000));
    PostMessageA(dialog, kTrayMessage, 1, WM_MOUSEMOVE);
    // A change that must not happen cannot be waited for, so the check follows a fixed delay.
    Sleep(300);
    EXPECT_FALSE(IsWindowVisible(dialog));
    PostMessageA(dialog, kTrayMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 3000));
    EXPECT_TRUE(h.HasTrayIcon());
  }
  // Closing removes the icon.
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = dialog;
  nid.uID = 1;
  // The same query as in HasTrayIcon; it has to fail now that the icon is gone.
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &nid));
}

// ---- the same program on the fake clock: the paths that set the clock ----

class FakeClockE2E : public HorlogE2E {
 protected:
  void SetUp() override {
    HorlogE2E::SetUp();
    char dir[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof dir, dir));
    log_ = std::string(dir) + "horlog_fakeclock.log";
    // The log must hold only what this test's program writes.
    DeleteFileA(log_.c_str());
    // The child gets a copy of this process's environment when it is created, so the variable has
    // to be set before a Horlog is constructed.
    SetEnvironmentVariableA("KX_FAKE_CLOCK_LOG", log_.c_str());
  }
  void TearDown() override {
    // Otherwise programs started by later tests would inherit both variables.
    SetEnvironmentVariableA("KX_FAKE_CLOCK_LOG", nullptr);
    SetEnvironmentVariableA("KX_FAKE_CLOCK_REFUSE", nullptr);
  }
  static void FakeSettings(Dwords d) {
    // Unlike Settings, this passes the caller's Set through, so it belongs only with Fake() and
    // never with the real program.
    d["Pause"] = 0;
    WriteSettings(d, {{"Server", "127.0.0.1"}});
  }
  std::string Log() const {
    std::string text;
    // Sharing for reading and writing lets the log be read while the program may still have it
    // open. A missing file gives empty text, and at most the first 4096 bytes are returned.
    HANDLE f = CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char buf[4096];
    DWORD got = 0;
    if (ReadFile(f, buf, sizeof buf, &got, nullptr)) text.assign(buf, got);
    CloseHandle(f);
    return text;
  }
  static std::string Fake() { return Env("KX_HORLOG_FAKE"); }
  std::string log_;
};

TEST_F(FakeClockE2E, OnceModeSetsTheClockAndEnds) {
  ASSERT_EQ("ok", Control("set offset 3"));
  FakeSettings({{"Set", 1}, {"Often", 0}});
  Horlog h(Fake());
  ASSERT_TRUE(h.Ready());
  // Taken while the program runs, because the icon is looked up by this handle after the exit.
  HWND dialog = h.Dialog();
  ASSERT_TRUE(h.WaitExit(15000));
  const std::string log = Log();
  // One line in the log means the clock was set once.
  EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
  EXPECT_NE(std::string::npos, log.find(" ok")) << log;
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = dialog;
  nid.uID = 1;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &nid));
}

TEST_F(FakeClockE2E, RefusedSetKeepsRunningInOnceMode) {
  ASSERT_EQ("ok", Control("set offset 3"));
  // Has to precede the start of the program, which inherits it; TearDown removes it.
  SetEnvironmentVariableA("KX_FAKE_CLOCK_REFUSE", "1");
  FakeSettings({{"Set", 1}, {"Often", 0}});
  Horlog h(Fake());
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("Failed to set the time", h.WaitStatus("Failed", 15000));
  Sleep(500);
  EXPECT_FALSE(h.Exited());
  EXPECT_NE(std::string::npos, Log().find("refused")) << Log();
}

TEST_F(FakeClockE2E, EveryModeSetsAndKeepsRunning) {
  ASSERT_EQ("ok", Control("set offset -2"));
  FakeSettings({{"Set", 1}, {"Often", 1}});
  Horlog h(Fake());
  ASSERT_TRUE(h.Ready());
  // "has been" and not "would be": with Set at 1 the clock is really asked to change, here the
  // fake one.
  EXPECT_EQ("The time has been corrected by -2 seconds", h.WaitStatus("The time has", 15000));
  Sleep(500);
  EXPECT_FALSE(h.Exited());
}

// ---- the time-out: Horlog's dialog on the fake clock with a 2-second one ----

TEST_F(FakeClockE2E, SilentServerTimesOut) {
  ASSERT_EQ("ok", Control("set silent"));
  Settings("127.0.0.1");
  ASSERT_TRUE(SetEnvironmentVariableA("KX_FAKE_QUERY_TIMEOUT_MS", "2000"));
  Horlog h(Fake());
  // The running program keeps its own copy, so removing the variable here affects only programs
  // started later.
  SetEnvironmentVariableA("KX_FAKE_QUERY_TIMEOUT_MS", nullptr);
  ASSERT_TRUE(h.Ready());
  EXPECT_EQ("Getting the time", h.WaitStatus("Getting", 10000));
  // Read once the status shows the query under way, so the one further connection expected at the
  // end is the retry.
  const long before = ConnectionCount();
  EXPECT_EQ("No answer from the server in 2 seconds", h.WaitStatus("No answer", 10000));
  ASSERT_EQ("ok", Control("set offset 5"));
  // The cycle goes on: the retry gets an answer.
  EXPECT_EQ("The time would be corrected by 5 seconds",
            h.WaitStatus("The time would be corrected", 15000));
  EXPECT_EQ(before + 1, ConnectionCount());
}

}  // namespace

// The spin controls beside the two numbers show their arrows on the tests'
// 256-colour display (a visual style drew them as black blocks).
TEST_F(HorlogE2E, SpinArrowsAreDrawn) {
  // The long pause keeps the dialog still while the screen is captured.
  Settings("127.0.0.1", Dwords{{"Pause", 600}});
  Horlog h(Real());
  ASSERT_TRUE(h.Ready());
  std::string work = Env("KX_HORLOG_WORK");
  // The variable may hold forward slashes; the Windows call gets backslashes. Its result is
  // ignored, as the directory may already exist.
  for (char &c : work)
    if (c == '/') c = '\\';
  CreateDirectoryA(work.c_str(), nullptr);
  // A loaded machine may paint the dialog late: the screen is captured again
  // until the arrows show, for about 10 s.
  auto arrows = [&](const Shot &shot) {
    // An empty list means that both arrows were found; the text of a fault becomes the test's
    // failure message.
    std::vector<std::string> faults;
    for (int id : {1017, 1016}) {
      RECT r;
      // The whole control has to lie inside the picture, so that no pixel outside it is read
      // below.
      if (!GetWindowRect(h.Item(id), &r) || r.left < 0 || r.top < 0 || r.right > shot.w || r.bottom > shot.h) {
        faults.push_back("spin " + std::to_string(id) + " is not on the screen");
        continue;
      }
      // The outer pixel on each side, the control's edge, is left out. Of 200 inner pixels, 5 to
      // 79 dark ones pass, while 4 or 80 are a fault.
      long dark = 0, all = 0;
      for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x, ++all) dark += shot.Dark(x, y);
      // two small arrows: some dark pixels, far from all of them
      if (dark <= 4 || dark * 100 >= all * 40)
        faults.push_back("spin " + std::to_string(id) + ": " + std::to_string(dark) + " dark pixels of " +
                         std::to_string(all));
    }
    return faults;
  };
  for (const std::string &f : CaptureUntilDrawn(work, "spins.ppm", arrows, 10, 1000)) ADD_FAILURE() << f;
}
