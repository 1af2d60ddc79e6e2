// End to end: the real setup.exe under Wine, with generated packages, a fake
// Program Manager (fakedde) and the stand-in game (pegstub). The driver finds
// pages and buttons by their control ids, answers message boxes through the
// child runner and checks files, dates, registry values and DDE macros.
#define _WIN32_WINNT 0x0600
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "childrun.h"
#include "lzh.h"
#include "pak_write.h"
#include "resource.h"
#include "xcapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An unset variable comes back as an empty string. Forward slashes become backslashes, so
// "C:/work" turns into "C:\work": the tests join paths with backslashes and compare them as plain
// text with what setup records and logs.
std::string Env(const char *name) {
  const char *v = getenv(name);
  std::string s = v ? v : "";
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

// Replaces the content of a file that exists. The folder must be there already: a failed open
// leaves the stream in a failed state, the write then does nothing and the result is false.
bool WriteBytes(const std::string &path, const Bytes &data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// On a failed open the vector keeps its old content, so callers either check the result or pass an
// empty one.
bool ReadBytes(const std::string &path, Bytes &data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A file that cannot be opened reads as empty text. The polling loops count on this when they look
// for a log that another process has yet to create.
std::string ReadText(const std::string &path) {
  Bytes b;
  ReadBytes(path, b);
  return std::string(b.begin(), b.end());
}

// True for folders as well as files.
bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Works depth first, because RemoveDirectoryA takes only an empty folder. A folder that does not
// exist is no error: the search finds nothing and the last call fails quietly. No result is
// reported, so SetUp checks for itself that the folder can be created again.
void RemoveTree(const std::string &dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = dir + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(h, &fd));
    // The search handle has to go before the folder does, since an open handle would keep the
    // folder in use.
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

// Names of files and folders directly in the folder, without "." and "..". Sorting makes the
// result independent of the file system's order, so tests can compare whole lists. A folder that
// cannot be searched gives an empty list.
std::vector<std::string> ListDir(const std::string &dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = fd.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// Calls done every 50 ms until it returns true or the time is up. Some callers store a handle or a
// text inside done, so it must bear being called many times. The last call after the loop catches
// a change made during the final sleep, and with ms = 0 it is the only one.
bool WaitFor(const std::function<bool()> &done, unsigned ms) {
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010 it
  // gives 32 ms.
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50))
    if (done()) return true;
  return done();
}

// The last write time in local time, as a package entry stores it, or 0 if it can't be read. The
// date fills the high word and the time the low one: 14 March 1997, 15:09:26 is 0x226E and 0x792D,
// so 0x226E792D. DOS time counts in steps of two seconds, so only even seconds survive the round
// trip.
uint32_t FileDosTime(const std::string &path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FILETIME utc, local;
  WORD date = 0, time = 0;
  if (GetFileTime(h, nullptr, nullptr, &utc) && FileTimeToLocalFileTime(&utc, &local))
    FileTimeToDosDateTime(&local, &date, &time);
  CloseHandle(h);
  return (static_cast<uint32_t>(date) << 16) | time;
}

// Registry short strings as the installer writes them.
bool RegShortString(HKEY root, const char *key, const char *value, std::string &text) {
  // A short string is one length byte and at most 255 characters, so 256 bytes at the most; the
  // buffer is large enough for it. A longer value makes the call fail and the function return
  // false.
  BYTE buf[512];
  DWORD size = sizeof buf, type = 0;
  if (RegGetValueA(root, key, value, RRF_RT_ANY, &type, buf, &size) != ERROR_SUCCESS) return false;
  // The length byte has to agree with the size of the value. "1.5" is stored as 3, '1', '.', '5':
  // size 4, first byte 3. An empty string is a single zero byte and passes; a value of any other
  // registry type is refused.
  if (type != REG_BINARY || size == 0 || buf[0] != size - 1) return false;
  text.assign(reinterpret_cast<char *>(buf) + 1, buf[0]);
  return true;
}

// Writes the form that RegShortString reads: "12" becomes the bytes 2, '1', '2'. The length goes
// into one byte, so the text may have at most 255 characters. A failed assertion leaves only this
// helper, not the test that called it.
void SetRegShortString(HKEY key, const char *value, const std::string &text) {
  std::string v = std::string(1, static_cast<char>(text.size())) + text;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, value, 0, REG_BINARY, reinterpret_cast<const BYTE *>(v.data()),
                                          static_cast<DWORD>(v.size())));
}

// Any failure to open the key counts as absent, a refused access included.
bool KeyExists(HKEY root, const char *key) {
  HKEY h;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// The seed fixes the content, so every run packs the same bytes. About four bytes in five are one
// of the letters a to d, which gives the packer something to compress; the rest can take any
// value.
Bytes Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto &x : b) x = static_cast<uint8_t>(rng() % 5 == 0 ? rng() : 'a' + rng() % 4);
  return b;
}

// The running setup.exe, driven from the test thread while the child runner
// answers its message boxes on another.
class SetupRun {
 public:
  // The lambda copies the paths and the answer, because the thread outlives the constructor's
  // arguments. It also writes result_ through this, so the object must stay where it is until the
  // thread ends. The thread starts in the body, when every member has been initialised. The answer
  // is the button used for message boxes, IDOK or IDYES in these tests.
  SetupRun(const std::string &exe, const std::string &dir, int answer) {
    thread_ = std::thread([=] { result_ = RunChild("\"" + exe + "\"", dir, 60000, answer); });
  }
  // A failed assertion leaves a test before Finish. Destroying a std::thread that is still
  // joinable would terminate the whole driver, so the destructor waits for the child runner
  // instead.
  ~SetupRun() {
    if (thread_.joinable()) thread_.join();
  }
  // Waits for the child runner to return; only after the join may result_ be read, as the other
  // thread writes it until then. Call it once: a second join on the same thread throws.
  ChildResult Finish() {
    thread_.join();
    return result_;
  }
  // The form up, its tab strip answering.
  bool FindForm() {
    // Stores the window in form_ as it searches, and the other window methods work on that handle,
    // so this must return true before they are used. A visible form is not enough: the tab strip
    // must also answer with at least one tab, or a test could count the pages too early.
    return WaitFor([&] {
      form_ = FindWindowA(SETUP_FORM_CLASS, "Pegquest Setup Program");
      DWORD_PTR n = 0;
      return form_ && IsWindowVisible(form_) && AskTabCount(&n) && n > 0;
    }, 30000);
  }
  HWND Sheet(int id) const { return GetDlgItem(form_, id); }
  HWND Control(int sheet, int id) const { return GetDlgItem(Sheet(sheet), id); }
  // -1 when the tab control does not answer.
  int TabCount() const {
    // Silence is reported as a failure of its own, so it can't be mistaken for a wrong number of
    // tabs.
    DWORD_PTR n = 0;
    if (!AskTabCount(&n)) {
      ADD_FAILURE() << "no answer from the tab control of form " << form_ << ": error " << GetLastError();
      return -1;
    }
    return static_cast<int>(n);
  }
  // IsWindowVisible also looks at the parents, so a page counts as visible only while the form is.
  // A handle that no longer exists gives false.
  bool Visible(int sheet) const { return IsWindowVisible(Sheet(sheet)) != 0; }
  bool WaitVisible(int sheet, unsigned ms = 30000) const {
    return WaitFor([&] { return Visible(sheet); }, ms);
  }
  // Tells the page that its button was clicked. The message is posted, not sent, so the test goes
  // on while setup installs or waits in a message box. It also reaches buttons on pages that are
  // not showing, which several tests use.
  void Click(int sheet, int id) {
    PostMessageA(Sheet(sheet), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(sheet, id)));
  }
  // Windows carries the text across the process border for this message. The time limit keeps a
  // hung setup from hanging the test. The result is not checked, so a failed change shows only in
  // what the test expects later.
  void SetText(int sheet, int id, const std::string &text) {
    DWORD_PTR r;
    SendMessageTimeoutA(Control(sheet, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &r);
  }
  // The message asks the control itself, as GetWindowText does not fetch a control's text from
  // another process. The buffer starts empty, so a control that is missing or does not answer
  // reads as "".
  std::string Text(int sheet, int id) const {
    char buf[1024] = "";
    DWORD_PTR r;
    SendMessageTimeoutA(Control(sheet, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf),
                        SMTO_ABORTIFHUNG, 5000, &r);
    return buf;
  }
  HWND Form() const { return form_; }
  // The window that has the keyboard focus in setup's thread.
  HWND Focus() const {
    // GetFocus would know only the calling thread's windows, so the focus is asked for by the
    // thread that owns the form. The structure's size must be filled in or the call fails.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form_, nullptr), &info)) return nullptr;
    return info.hwndFocus;
  }
  // A key pressed and released, as the keyboard sends it.
  void Key(WORD vk) {
    // SendInput delivers to whatever has the keyboard, so the form has to be in the foreground
    // first.
    SetForegroundWindow(form_);
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Press and release go in one call, so no other input can slip between them. The pause after
    // it gives setup time to handle the key before the test reads the focus or sends another.
    SendInput(2, in, sizeof(INPUT));
    Sleep(300);
  }
  // Ends setup with no chance to tidy up, as a crash would. The wait matters: until the process is
  // gone its files may still be open, and a look at the folder would come too early. SYNCHRONIZE
  // is the right that the wait needs.
  void Kill() {
    DWORD pid = 0;
    GetWindowThreadProcessId(form_, &pid);
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    ASSERT_TRUE(h != nullptr);
    TerminateProcess(h, 9);
    WaitForSingleObject(h, 10000);
    CloseHandle(h);
  }
  // No answer gives 0, the same as an empty list.
  int ComboCount(int sheet, int id) const {
    DWORD_PTR n = 0;
    SendMessageTimeoutA(Control(sheet, id), CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n);
    return static_cast<int>(n);
  }

 private:
  // The return value tells whether the control answered and n receives the count, so a strip
  // without tabs differs from one that is not there or hangs.
  bool AskTabCount(DWORD_PTR *n) const {
    return SendMessageTimeoutA(GetDlgItem(form_, IDC_PAGES), TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, n) != 0;
  }
  std::thread thread_;
  ChildResult result_;
  HWND form_ = nullptr;
};

// Each test works in a folder named after it, with its own copy of setup.exe and the package
// beside it. The registry keys and the environment variables are shared by all tests, so the tests
// must run one at a time. Setup inherits the environment at its start, so a test has to set the
// variables before it creates a SetupRun.
class SetupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    setupExe_ = Env("KX_SETUP_EXE");
    ASSERT_FALSE(setupExe_.empty());
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = Env("KX_SETUP_WORK") + "\\" + info->name();
    // What an earlier run left is removed first; the assertion on the new folder below would fail
    // if any of it stayed. The work folder above may exist already, so that result is not checked.
    RemoveTree(dir_);
    CreateDirectoryA(Env("KX_SETUP_WORK").c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
    ASSERT_TRUE(CopyFileA(setupExe_.c_str(), (dir_ + "\\setup.exe").c_str(), FALSE));
    // None of these folders is created here, so a test can see which ones setup makes and which it
    // takes away again. The path has no closing backslash, while setup records it with one.
    inst_ = dir_ + "\\inst\\Games\\Pegquest";
    CleanRegistry();
    // a service name no Program Manager answers, unless a test starts the fake
    SetEnvironmentVariableA("PEGSETUP_DDE_SERVICE", "KXNOSUCHSERVICE");
    ASSERT_TRUE(ReadBytes(Env("KX_PEGSTUB_EXE"), stub_));
  }
  // A null process handle means that the test started no fake. Otherwise the process is ended and
  // waited for before its handles are closed. The test's folder is left in place until the next
  // SetUp of the same test.
  void TearDown() override {
    if (fake_.hProcess) {
      TerminateProcess(fake_.hProcess, 0);
      WaitForSingleObject(fake_.hProcess, 5000);
      CloseHandle(fake_.hProcess);
      CloseHandle(fake_.hThread);
    }
    CleanRegistry();
  }
  // Removes everything below Software\QZ in both hives. Keys that are not there give an error that
  // is ignored, so it can run before, between and after installs.
  static void CleanRegistry() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\QZ");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\QZ");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QZ");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QZ");
  }

  // The basic package: three files, one of them in a subfolder. The game's place is taken by the
  // bytes of pegstub, so the Run button starts a program that logs how it was called. Fixed seeds
  // make two packages differ only in their version string, and tests change single fields before
  // writing.
  pakmake::PakContents Package(const std::string &version) {
    pakmake::PakContents s;
    s.title = "Pegquest\r\n";
    s.version = version;
    s.extraFields = true;
    s.files.resize(3);
    s.files[0].name = "Pegqust.exe";
    s.files[0].data = stub_;
    // The seconds of the three dates are even, because ExpectInstalledFiles compares them exactly
    // and DOS time can't hold odd ones.
    s.files[0].dosTime = pakmake::DosTime(1997, 3, 14, 15, 9, 26);
    s.files[0].extra = {7, 7, 7};
    s.files[1].name = "Pegqust.hlp";
    s.files[1].data = Random(40000, 11);
    s.files[1].dosTime = pakmake::DosTime(1997, 3, 1, 8, 0, 0);
    s.files[2].name = "levels\\one.dat";
    s.files[2].data = Random(120000, 12);
    s.files[2].dosTime = pakmake::DosTime(1998, 12, 24, 18, 30, 2);
    // The order differs from that of the entries, with the third file first. The numbers are
    // indexes into these three files, so a test that adds files clears the list.
    s.dataOrder = {2, 0, 1};
    return s;
  }
  // Replaces the package beside setup.exe, so it belongs before the start of the run that is to
  // read it.
  void WritePackage(const pakmake::PakContents &s) {
    ASSERT_TRUE(WriteBytes(dir_ + "\\Pegqust.pak", pakmake::WritePak(s)));
  }

  // Starts the fake Program Manager under a service name of this run.
  void StartFakeDde(const std::string &script) {
    // The process id keeps this run's service name apart from that of a fake left over from
    // another run. Each script line holds the item that setup asks for, a tab and the reply, where
    // line ends are spelled out as \r\n.
    service_ = "KXSETUPTEST" + std::to_string(GetCurrentProcessId());
    std::string scriptPath = dir_ + "\\dde-script.txt", log = dir_ + "\\dde.log";
    ASSERT_TRUE(WriteBytes(scriptPath, Bytes(script.begin(), script.end())));
    std::string cmd = "\"" + Env("KX_FAKEDDE_EXE") + "\" " + service_ + " \"" + scriptPath + "\" \"" + log + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // The command line is passed as a writable buffer, as CreateProcess asks for.
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &fake_));
    // The name goes into the environment only after the fake has logged "ready". A setup started
    // earlier could ask for the groups before anyone answers.
    ASSERT_TRUE(WaitFor([&] { return ReadText(log).find("ready") != std::string::npos; }, 20000));
    SetEnvironmentVariableA("PEGSETUP_DDE_SERVICE", service_.c_str());
  }
  // Returns the requests and macros in the order they came, without the "ready" line. Only lines
  // closed by a newline count, so one that is still being written is left for a later call.
  std::vector<std::string> DdeLog() {
    std::vector<std::string> lines;
    std::string text = ReadText(dir_ + "\\dde.log");
    size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
      std::string line = text.substr(start, nl - start);
      if (line != "ready") lines.push_back(line);
      start = nl + 1;
    }
    return lines;
  }

  // A copy installed earlier: registry record and program file.
  void InstalledCopy(const std::string &version, const std::string &group) {
    // This creates the parent folders too and returns 0 only for a new folder, so the install
    // folder must not exist yet. Tests that add more old files do so after this call.
    ASSERT_EQ(0, SHCreateDirectoryExA(nullptr, inst_.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(inst_ + "\\Pegqust.exe", Bytes{'o', 'l', 'd'}));
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    SetRegShortString(key, "Version", version);
    // Recorded without the closing backslash that a fresh install writes, so setup has to cope
    // with both forms.
    SetRegShortString(key, "InstallDir", inst_);
    SetRegShortString(key, "InstallGroup", group);
    RegCloseKey(key);
    // These two keys belong to the player, not to the install record. They let the uninstall test
    // see that the user's hive is emptied too, and the failure test that it stays as it was.
    for (const char *sub : {"Software\\QZ\\Pegquest\\GameSettings", "Software\\QZ\\Pegquest\\SavedGame"}) {
      ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &key, nullptr));
      SetRegShortString(key, "Level", "12");
      RegCloseKey(key);
    }
  }

  // Checks contents and dates of every entry, then that nothing else lies in the folders. The
  // counts fit the three files of Package only. Call it before the game is run, since pegstub
  // writes its log into the same folder.
  void ExpectInstalledFiles(const pakmake::PakContents &s) {
    for (const pakmake::PakFile &f : s.files) {
      Bytes got;
      std::string path = inst_ + "\\" + f.name;
      ASSERT_TRUE(ReadBytes(path, got)) << path;
      // Compared as a plain bool, so that a mismatch does not print 120000 bytes.
      EXPECT_TRUE(got == f.data) << path;
      EXPECT_EQ(f.dosTime, FileDosTime(path)) << path;
    }
    // nothing else, no temporary files
    EXPECT_EQ((std::vector<std::string>{"Pegqust.exe", "Pegqust.hlp", "levels"}).size(), ListDir(inst_).size());
    EXPECT_EQ(std::vector<std::string>{"one.dat"}, ListDir(inst_ + "\\levels"));
  }

  std::string setupExe_, dir_, inst_, service_;
  Bytes stub_;
  // Zeroed, since TearDown takes a null process handle to mean that no fake was started.
  PROCESS_INFORMATION fake_ = {};
};

}  // namespace

TEST_F(SetupE2E, FreshInstallThenRun) {
  pakmake::PakContents pak = Package("1.5");
  WritePackage(pak);
  // Three groups in the reply, so the list must show three. "Games" is expected as the choice
  // although "Accessories" comes first.
  StartFakeDde("Groups\tAccessories\\r\\nGames\\r\\nMain\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  EXPECT_EQ(2, run.TabCount());
  EXPECT_TRUE(run.Visible(IDD_WELCOME));
  // The label shows the unpacked sizes added up and divided by 1024, rounded down. With a stub of
  // 40000 bytes that is 200000 / 1024, so "195 kB".
  EXPECT_EQ(std::to_string((stub_.size() + 40000 + 120000) / 1024) + " kB",
            run.Text(IDD_INSTALL, IDC_LABELSPACENEEDED));
  EXPECT_EQ(3, run.ComboCount(IDD_INSTALL, IDC_COMBOPROGRAMGROUP));
  EXPECT_EQ("Games", run.Text(IDD_INSTALL, IDC_COMBOPROGRAMGROUP));
  // The folder is typed into the Install page while Welcome is showing. The button on the Welcome
  // page must use it all the same.
  run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
  run.Click(IDD_WELCOME, IDC_NOWBTN1);
  ASSERT_TRUE(run.WaitVisible(IDD_FINISHED));
  EXPECT_EQ(1, run.TabCount());

  ExpectInstalledFiles(pak);
  std::string text;
  EXPECT_TRUE(RegShortString(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", "Version", text));
  EXPECT_EQ("1.5", text);
  EXPECT_TRUE(RegShortString(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", "InstallDir", text));
  EXPECT_EQ(inst_ + "\\", text);
  EXPECT_TRUE(RegShortString(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", "InstallGroup", text));
  EXPECT_EQ("Games", text);
  // The whole conversation in its order: the groups are asked for once, the group is created, and
  // only then is the item added to it.
  EXPECT_EQ((std::vector<std::string>{
                "request Groups",
                "execute [CreateGroup(\"Games\")]",
                "execute [AddItem(\"" + inst_ + "\\Pegqust.exe\",\"Pegquest\")]",
            }),
            DdeLog());

  run.Click(IDD_FINISHED, IDC_RUNBTN);
  ChildResult r = run.Finish();
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_TRUE(r.boxes.empty());
  std::string log;
  // The game runs on its own after setup has ended, so its log may appear later than Finish
  // returns. The lambda keeps the text it read last for the checks below.
  ASSERT_TRUE(WaitFor([&] { return !(log = ReadText(inst_ + "\\pegstub.log")).empty(); }, 20000));
  EXPECT_NE(std::string::npos, log.find("cmdline=\"" + inst_ + "\\Pegqust.exe\"\r\n")) << log;
  EXPECT_NE(std::string::npos, log.find("show=1\r\n")) << log;
  size_t cwd = log.find("cwd=");
  ASSERT_NE(std::string::npos, cwd);
  // Cuts out the text between "cwd=" and the carriage return: with "cwd=" at 20 and the return at
  // 34, ten characters from 24 on. A closing backslash is dropped because inst_ has none, and case
  // is ignored as Windows does with paths.
  std::string dirSeen = log.substr(cwd + 4, log.find('\r', cwd) - cwd - 4);
  if (!dirSeen.empty() && dirSeen.back() == '\\') dirSeen.pop_back();
  EXPECT_EQ(0, lstrcmpiA(inst_.c_str(), dirSeen.c_str())) << dirSeen;
}

TEST_F(SetupE2E, UpdateKeepsTheRecordedGroupAndTouchesNoGroup) {
  // "My Games" differs from the group a fresh install would choose, so the check at the end can
  // tell a kept group from a default one.
  InstalledCopy("1.0", "My Games");
  // temporary files of a killed run go; ExpectInstalledFiles sees no others
  ASSERT_TRUE(CreateDirectoryA((inst_ + "\\levels").c_str(), nullptr));
  // One name in small letters in the main folder and one in capitals in a subfolder: the clean-up
  // has to ignore case and to look below the top.
  ASSERT_TRUE(WriteBytes(inst_ + "\\~pq0A1B2.tmp", Bytes{'t'}));
  ASSERT_TRUE(WriteBytes(inst_ + "\\levels\\~PQFFFFF.TMP", Bytes{'t'}));
  pakmake::PakContents pak = Package("2.0");
  WritePackage(pak);
  StartFakeDde("Groups\tMy Games\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  EXPECT_EQ(2, run.TabCount());
  EXPECT_TRUE(run.Visible(IDD_UPDATE));
  EXPECT_EQ("1.0", run.Text(IDD_UPDATE, IDC_LABELOLDVERSION));
  EXPECT_EQ("2.0", run.Text(IDD_UPDATE, IDC_LABELINSTALLVERSION));
  run.Click(IDD_UPDATE, IDC_UPDATEBTN);
  ASSERT_TRUE(run.WaitVisible(IDD_FINISHED));
  run.Click(IDD_FINISHED, IDC_QUITBTN);
  ChildResult r = run.Finish();
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_TRUE(r.boxes.empty());
  ExpectInstalledFiles(pak);
  std::string text;
  EXPECT_TRUE(RegShortString(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", "Version", text));
  EXPECT_EQ("2.0", text);
  EXPECT_TRUE(RegShortString(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest", "InstallGroup", text));
  EXPECT_EQ("My Games", text);
  // The groups are read at the start, and no macro follows: an update leaves the existing group
  // and its item alone.
  EXPECT_EQ(std::vector<std::string>{"request Groups"}, DdeLog());
}

TEST_F(SetupE2E, SameVersionShowsOnlyUninstall) {
  InstalledCopy("2.0", "Games");
  WritePackage(Package("2.0"));
  // No fake is started here, so nobody answers the service name from SetUp. Setup has to come up
  // without a Program Manager.
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  EXPECT_EQ(1, run.TabCount());
  EXPECT_TRUE(run.Visible(IDD_UNINSTALL));
  run.Click(IDD_UNINSTALL, IDC_CANCELBTN4);
  EXPECT_EQ(0u, run.Finish().exitCode);
}

TEST_F(SetupE2E, UninstallRemovesFilesKeysAndTheEmptyGroup) {
  InstalledCopy("2.0", "My Games");
  pakmake::PakContents pak = Package("2.0");
  WritePackage(pak);
  ASSERT_TRUE(WriteBytes(inst_ + "\\Pegqust.hlp", Bytes{'h'}));
  ASSERT_TRUE(CreateDirectoryA((inst_ + "\\levels").c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(inst_ + "\\levels\\one.dat", Bytes{'l'}));
  ASSERT_TRUE(WriteBytes(inst_ + "\\levels\\~pq12345.tmp", Bytes{'t'}));  // left by a killed install
  // The second reply describes the group after the item was deleted. It has the group's own line
  // and no line for an item, which makes the group empty and lets setup delete it.
  StartFakeDde("Groups\tMy Games\\r\\n\nMy Games\tMy Games,1,0\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDYES);
  ASSERT_TRUE(run.FindForm());
  run.Click(IDD_UNINSTALL, IDC_UNINSTALLBTN);
  ChildResult r = run.Finish();
  EXPECT_EQ(0u, r.exitCode);
  // The first box asks and the second reports. IDYES answers both, as the run has one answer for
  // all its boxes.
  ASSERT_EQ(2u, r.boxes.size());
  EXPECT_EQ("You must have accidentically pressed that button...", r.boxes[0].title);
  EXPECT_EQ("Are you absolutely sure you wish to uninstall Pegquest?", r.boxes[0].text);
  EXPECT_EQ("Uninstall complete", r.boxes[1].title);
  EXPECT_EQ("Pegquest has been uninstalled.\rHave a nice day.", r.boxes[1].text);
  // The install folder goes with the temporary file in it, but its parent stays, even though it is
  // now empty.
  EXPECT_FALSE(Exists(inst_));
  EXPECT_TRUE(Exists(dir_ + "\\inst\\Games"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\QZ\\Pegquest"));
  EXPECT_EQ((std::vector<std::string>{
                "request Groups",
                "execute [ShowGroup(\"My Games\",1)]",
                "execute [DeleteItem(\"Pegquest\")]",
                "request My Games",
                "execute [DeleteGroup(\"My Games\")]",
            }),
            DdeLog());
}

TEST_F(SetupE2E, UninstallKeepsAGroupWithItemsAndReportsWhatStays) {
  InstalledCopy("1.0", "Games");
  // no package: uninstall only
  ASSERT_TRUE(WriteBytes(inst_ + "\\mysave.sav", Bytes{'s'}));
  // Here the reply has a line for another item, "Chess", so the group is still in use and must be
  // kept.
  StartFakeDde("Groups\tGames\\r\\n\nGames\tGames,2,0\\r\\n\"Chess\",\"c.exe\",,0,0,0\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDYES);
  ASSERT_TRUE(run.FindForm());
  EXPECT_EQ(1, run.TabCount());
  EXPECT_TRUE(run.Visible(IDD_UNINSTALL));
  run.Click(IDD_UNINSTALL, IDC_UNINSTALLBTN);
  ChildResult r = run.Finish();
  EXPECT_EQ(0u, r.exitCode);
  ASSERT_EQ(2u, r.boxes.size());
  // The message names the folder that could not be removed, not the file that keeps it there.
  EXPECT_EQ("Pegquest has been uninstalled, but these could not be removed:\r" + inst_ + "\\", r.boxes[1].text);
  EXPECT_FALSE(Exists(inst_ + "\\Pegqust.exe"));
  EXPECT_TRUE(Exists(inst_ + "\\mysave.sav"));
  std::vector<std::string> log = DdeLog();
  // Four lines are the request for the groups, showing the group, deleting the item and reading
  // the group. A fifth would be the DeleteGroup macro, which must not come.
  ASSERT_EQ(4u, log.size());
  EXPECT_EQ("request Games", log[3]);
}

TEST_F(SetupE2E, CrcErrorRemovesWhatTheRunWroteAndLeavesNoRecord) {
  pakmake::PakContents pak = Package("1.0");
  // A wrong checksum on the last entry makes the run fail after it has unpacked the other two, so
  // there is something to take back.
  pak.files[2].packedCrc = 12345;  // levels\one.dat, the last entry
  WritePackage(pak);
  StartFakeDde("Groups\tGames\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
  run.Click(IDD_INSTALL, IDC_NOWBTN2);
  // the error box is answered; the busy page stays
  ASSERT_TRUE(WaitFor([&] { return run.Text(IDD_BUSY, IDC_LABELBUSY) == "Decompressing one.dat..."; }, 30000));
  // The pause gives the child runner time to answer the error box, so that the Cancel click below
  // reaches a setup that has finished failing.
  Sleep(1500);
  EXPECT_TRUE(run.Visible(IDD_BUSY));
  run.Click(IDD_WELCOME, IDC_CANCELBTN1);
  ChildResult r = run.Finish();
  ASSERT_EQ(1u, r.boxes.size());
  EXPECT_EQ("Pegquest Setup", r.boxes[0].title);
  EXPECT_EQ("CRC error in PAK file\rPlease obtain the original file.", r.boxes[0].text);
  // The run made "inst" and "Games" on its way to the install folder, so these parents have to go
  // as well.
  EXPECT_FALSE(Exists(dir_ + "\\inst"));  // no folder of the run stays
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest"));
  // No CreateGroup either: the group is left until the files are in place.
  EXPECT_EQ(std::vector<std::string>{"request Groups"}, DdeLog());
}

TEST_F(SetupE2E, BrokenPackagesEndTheSetupAndLeaveNothing) {
  // Each case starts from a good package and changes one thing, and box is the complete text
  // expected. A byte outside plain ASCII is shown in hex, so LPT followed by 0xB2 reads "LPT<B2>".
  struct Case {
    const char *what;
    std::function<void(pakmake::PakContents &)> change;
    bool writePackage;
    std::string box;
  } cases[] = {
      {"wrong magic", [](pakmake::PakContents &s) { s.magic = "QZPAQ"; }, true, "PAK file corrupt."},
      {"zip-slip name", [](pakmake::PakContents &s) { s.files[1].name = "..\\..\\evil.txt"; }, true,
       "PAK file corrupt\rFile name not allowed: \"..\\..\\evil.txt\"."},
      {"drive name", [](pakmake::PakContents &s) { s.files[1].name = "d:\\evil.txt"; }, true,
       "PAK file corrupt\rFile name not allowed: \"d:\\evil.txt\"."},
      {"device name", [](pakmake::PakContents &s) { s.files[1].name = "levels\\aux.txt"; }, true,
       "PAK file corrupt\rFile name not allowed: \"levels\\aux.txt\"."},
      {"name Windows cannot store", [](pakmake::PakContents &s) { s.files[2].name = "a|b.dat"; }, true,
       "PAK file corrupt\rFile name not allowed: \"a|b.dat\"."},
      {"superscript device", [](pakmake::PakContents &s) { s.files[0].name = "LPT\xB2"; }, true,
       "PAK file corrupt\rFile name not allowed: \"LPT<B2>\"."},
      {"truncated directory", [](pakmake::PakContents &s) { s.count = 40; }, true, "PAK file corrupt."},
      {"other title", [](pakmake::PakContents &s) { s.title = "Pegquest 2"; }, true, "File Pegqust.pak is corrupt"},
      {"no package", [](pakmake::PakContents &) {}, false, "File Pegqust.pak not found"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The package of the case before would otherwise still be there when the case without one
    // runs.
    DeleteFileA((dir_ + "\\Pegqust.pak").c_str());
    pakmake::PakContents pak = Package("1.0");
    c.change(pak);
    if (c.writePackage) {
      Bytes bytes = pakmake::WritePak(pak);
      // The header announces 40 entries, and the cut after 200 bytes leaves no room for them, so
      // reading the directory hits the end of the file.
      if (pak.count) bytes.resize(200);  // the directory ends early
      ASSERT_TRUE(WriteBytes(dir_ + "\\Pegqust.pak", bytes));
    }
    // No SetupRun is needed, since setup shows its one box, gets its answer and ends with code 1
    // before there is a form to drive.
    ChildResult r = RunChild("\"" + dir_ + "\\setup.exe\"", dir_, 30000, IDOK);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(1u, r.exitCode);
    ASSERT_EQ(1u, r.boxes.size());
    EXPECT_EQ("Pegquest Setup", r.boxes[0].title);
    EXPECT_EQ(c.box, r.boxes[0].text);
    std::vector<std::string> left = ListDir(dir_);
    // Only setup.exe and, where one was written, the package may be left.
    EXPECT_EQ(c.writePackage ? 2u : 1u, left.size());
    EXPECT_FALSE(Exists(dir_ + "\\evil.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\QZ\\Pegquest"));
  }
}

TEST_F(SetupE2E, UnsafeGroupNameIsRefusedBeforeAnythingIsWritten) {
  WritePackage(Package("1.0"));
  StartFakeDde("Groups\tGames\\r\\n\n");
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
  // Put between the quotes of the macro, this name would give
  // [CreateGroup("Games")][ExitProgman(0)][("")]: the quote ends the name early and a second
  // command follows. Setup has to refuse it, not pass it on.
  run.SetText(IDD_INSTALL, IDC_COMBOPROGRAMGROUP, "Games\")][ExitProgman(0)][(\"");
  run.Click(IDD_INSTALL, IDC_NOWBTN2);
  // A fixed wait, because the right outcome changes nothing on the form that could be waited for.
  // Welcome is still the visible page, as the button was pressed on a hidden one.
  Sleep(3000);
  EXPECT_TRUE(run.Visible(IDD_WELCOME));
  run.Click(IDD_WELCOME, IDC_CANCELBTN1);
  ChildResult r = run.Finish();
  ASSERT_EQ(1u, r.boxes.size());
  EXPECT_NE(std::string::npos, r.boxes[0].text.find("Program Manager cannot take")) << r.boxes[0].text;
  EXPECT_FALSE(Exists(inst_));
  // The log holds only the first request, so no part of the name reached the Program Manager.
  EXPECT_EQ(std::vector<std::string>{"request Groups"}, DdeLog());
}

// Wine's own Program Manager server turns the group into a Start Menu folder.
TEST_F(SetupE2E, WineProgmanGetsTheGroupAndItem) {
  // Without the variable setup falls back on its usual service name, which Wine's own server
  // answers.
  SetEnvironmentVariableA("PEGSETUP_DDE_SERVICE", nullptr);
  WritePackage(Package("1.0"));
  char programs[MAX_PATH];
  ASSERT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, programs));
  std::string folder = std::string(programs) + "\\Pegquest Smoke";
  // A folder from an earlier run would satisfy the checks below even if this run made nothing.
  RemoveTree(folder);
  SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
  ASSERT_TRUE(run.FindForm());
  run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
  run.SetText(IDD_INSTALL, IDC_COMBOPROGRAMGROUP, "Pegquest Smoke");
  run.Click(IDD_INSTALL, IDC_NOWBTN2);
  ASSERT_TRUE(run.WaitVisible(IDD_FINISHED));
  run.Click(IDD_FINISHED, IDC_QUITBTN);
  EXPECT_EQ(0u, run.Finish().exitCode);
  EXPECT_TRUE(Exists(folder)) << folder;
  EXPECT_TRUE(Exists(folder + "\\Pegquest.lnk")) << folder;
  // Wine shows the new group in a folder window; close it
  WaitFor([] {
    HWND w = FindWindowA(nullptr, "Pegquest Smoke");
    if (w) PostMessageA(w, WM_CLOSE, 0, 0);
    return w != nullptr;
  }, 3000);
  // The Start Menu folder lies outside the test's own folder, so neither SetUp nor TearDown would
  // remove it.
  RemoveTree(folder);
}

namespace {

// Twelve characters: "~pq", five of any kind and ".tmp", in capitals or small letters, as in
// "~PQFFFFF.TMP". The cast before tolower is needed because a negative char is not a valid
// argument.
bool IsTempName(const std::string &name) {
  if (name.size() != 12) return false;
  std::string s = name;
  for (char &c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s.compare(0, 3, "~pq") == 0 && s.compare(8, 4, ".tmp") == 0;
}

// Everything under a folder: folders, and files with their size, contents and
// date. The fake Program Manager's log is left out; so are the installer's
// temporaries when asked.
void TreeState(const std::string &dir, const std::string &rel, bool skipTemps,
               std::map<std::string, std::string> &out) {
  // rel is the path from the starting folder, empty at the top and with a closing backslash below
  // it, so keys look like "levels\one.dat". Only a dde.log at the top is passed over; one in a
  // subfolder would be recorded.
  for (const std::string &name : ListDir(dir)) {
    if ((rel.empty() && name == "dde.log") || (skipTemps && IsTempName(name))) continue;
    std::string path = dir + "\\" + name, key = rel + name;
    DWORD a = GetFileAttributesA(path.c_str());
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
      // An empty folder gets an entry too, so one left behind shows up as a difference. No date is
      // kept for folders, since creating and deleting files inside changes it.
      out[key] = "folder";
      TreeState(path, key + "\\", skipTemps, out);
    } else {
      Bytes b;
      ReadBytes(path, b);
      // Size, checksum and date in one string, so a single map comparison finds every change, even
      // a file rewritten with the same content but a new date.
      out[key] = std::to_string(b.size()) + " " + std::to_string(Crc32(b.data(), b.size())) + " " +
                 std::to_string(FileDosTime(path));
    }
  }
}

std::map<std::string, std::string> TreeState(const std::string &dir, bool skipTemps = false) {
  std::map<std::string, std::string> out;
  TreeState(dir, "", skipTemps, out);
  return out;
}

// Every key and value below a key.
void RegistryState(HKEY root, const std::string &key, std::map<std::string, std::string> &out) {
  // A key that can't be opened adds nothing, so one created by a run appears as an extra entry.
  // The key itself is recorded even when it has no values.
  HKEY h;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
  out[key] = "key";
  char name[256];
  BYTE data[1024];
  for (DWORD i = 0;; ++i) {
    // The calls replace the sizes with the lengths they return, so both are set again for every
    // value; otherwise a longer value after a short one would not fit.
    DWORD n = sizeof name, size = sizeof data, type = 0;
    if (RegEnumValueA(h, i, name, &n, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // The data is copied by its length, not as a C string, because the length byte or a zero
    // inside must take part in the comparison.
    out[key + " : " + name] = std::to_string(type) + " " + std::string(reinterpret_cast<char *>(data), size);
  }
  // The names are collected and the key is closed before going deeper, so only one key is open at
  // a time.
  std::vector<std::string> subs;
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof name;
    if (RegEnumKeyExA(h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subs.push_back(name);
  }
  RegCloseKey(h);
  for (const std::string &sub : subs) RegistryState(root, key + "\\" + sub, out);
}

std::map<std::string, std::string> RegistryState() {
  std::map<std::string, std::string> out;
  RegistryState(HKEY_LOCAL_MACHINE, "Software\\QZ", out);
  RegistryState(HKEY_CURRENT_USER, "Software\\QZ", out);
  return out;
}

}  // namespace

// A failed, cancelled or killed install or update, and a package refused at
// start-up, leave the files, the registry and the Program Manager group
// exactly as they were (a killed run may leave temporaries, which the next
// run removes).
TEST_F(SetupE2E, FailedInstallsLeaveTreeRegistryAndGroupAsBefore) {
  // kClick lets the run hit a damaged entry and then presses Cancel; kRefused is for packages that
  // setup turns down before it shows a form. The other three stop a good run while it unpacks the
  // last entry.
  enum Action { kClick, kKill, kEscape, kClose, kRefused };
  // kFilesOnly has old files but no registry record, so setup offers an install, not an update,
  // and yet has files to preserve.
  enum Before { kNothing, kFilesOnly, kInstalled };
  struct Case {
    const char *what;
    Before before;
    std::function<void(pakmake::PakContents &)> change;
    Action action;
    std::string box;
  };
  const std::string question = "Do you want to cancel the installation?\rThe files and settings stay as they were.";
  // Works on whichever entry is last when it is called, so it must run after the list has been
  // shortened.
  auto badLast = [](pakmake::PakContents &s) { s.files.back().packedCrc = 12345; };
  auto none = [](pakmake::PakContents &) {};
  // In the duplicate case files[3] is readme.txt, which gets the name of files[2] with other
  // capitals. Windows would put both into the same file, so the comparison has to ignore case.
  const Case cases[] = {
      {"update, CRC error in the last entry", kInstalled, badLast, kClick,
       "CRC error in PAK file\rPlease obtain the original file."},
      {"install over existing files, CRC error in the last entry", kFilesOnly, badLast, kClick,
       "CRC error in PAK file\rPlease obtain the original file."},
      {"install killed while extracting", kNothing, none, kKill, ""},
      {"update killed while extracting", kInstalled, none, kKill, ""},
      {"update cancelled with Escape", kInstalled, none, kEscape, question},
      {"install cancelled by closing the form", kFilesOnly, none, kClose, question},
      {"entry count 0", kInstalled, [](pakmake::PakContents &s) { s.count = 0; }, kRefused,
       "PAK file corrupt\rThe package holds no files."},
      {"entry count -5", kNothing, [](pakmake::PakContents &s) { s.count = -5; }, kRefused,
       "PAK file corrupt\rThe package holds no files."},
      {"a name given twice", kInstalled, [](pakmake::PakContents &s) { s.files[3].name = "LEVELS\\One.DAT"; },
       kRefused, "PAK file corrupt\rFile name given twice: \"LEVELS\\One.DAT\"."},
  };
  StartFakeDde("Groups\tMy Games\\r\\n\n");
  // One fake serves all cases and its log keeps growing. The macros are therefore compared before
  // and after each run, not with a fixed list; plain requests are allowed and left out.
  auto executes = [&] {
    std::vector<std::string> lines;
    for (const std::string &l : DdeLog())
      if (l.compare(0, 7, "execute") == 0) lines.push_back(l);
    return lines;
  };
  // readme.txt and a big last entry, so that a run can be stopped in the middle
  pakmake::PakContents pak = Package("2.0");
  pakmake::PakFile readme;
  readme.name = "readme.txt";
  readme.data = Bytes{'2', '.', '0'};
  pak.files.push_back(readme);
  pakmake::PakFile big;
  big.name = "big.dat";
  // 6 << 20 is 6291456 bytes, enough to keep setup busy while the test reacts.
  big.data = Random(6 << 20, 13);
  pak.files.push_back(big);
  // The order from Package names three files only, and the list now has five.
  pak.dataOrder.clear();
  // An update takes its folder from the registry record; an install has to be told.
  auto start = [&](SetupRun &run, Before before) {
    if (before == kInstalled) {
      run.Click(IDD_UPDATE, IDC_UPDATEBTN);
    } else {
      run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
      run.Click(IDD_INSTALL, IDC_NOWBTN2);
    }
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(dir_ + "\\inst");
    CleanRegistry();
    // The record comes first, because InstalledCopy insists on creating the install folder itself.
    // For kFilesOnly the same folders are made below without it.
    if (c.before == kInstalled) InstalledCopy("1.0", "My Games");
    if (c.before != kNothing) {
      ASSERT_EQ(0, SHCreateDirectoryExA(nullptr, (inst_ + "\\levels").c_str(), nullptr));
      ASSERT_TRUE(WriteBytes(inst_ + "\\Pegqust.exe", Bytes{'o', 'l', 'd'}));
      ASSERT_TRUE(WriteBytes(inst_ + "\\readme.txt", Bytes{'1', '.', '0'}));
      ASSERT_TRUE(WriteBytes(inst_ + "\\levels\\one.dat", Bytes{'o', 'n', 'e'}));
    }
    pakmake::PakContents s = pak;
    // Without the big file the damaged entry is readme.txt. An old readme.txt is there in these
    // cases, so the test sees whether the failed run put it back.
    if (c.action == kClick) s.files.pop_back();  // readme.txt is the last entry
    c.change(s);
    WritePackage(s);
    // Taken after the package is written and before setup starts, so the only differences later
    // are those the run made.
    auto tree = TreeState(dir_);
    auto registry = RegistryState();
    auto groupMacros = executes();

    ChildResult r;
    if (c.action == kRefused) {
      r = RunChild("\"" + dir_ + "\\setup.exe\"", dir_, 30000, IDOK);
      EXPECT_EQ(1u, r.exitCode);
    } else {
      // The two ways of cancelling bring up a question, and IDYES confirms it. With an error box
      // IDOK is the answer.
      SetupRun run(dir_ + "\\setup.exe", dir_, c.action == kClick ? IDOK : IDYES);
      ASSERT_TRUE(run.FindForm());
      start(run, c.before);
      std::string last = "Decompressing " + s.files.back().name + "...";
      // When the label names the last entry, all entries before it have been dealt with and setup
      // is in the middle of its work. Only then is the run stopped.
      ASSERT_TRUE(WaitFor([&] { return run.Text(IDD_BUSY, IDC_LABELBUSY) == last; }, 60000));
      switch (c.action) {
        case kClick:
          Sleep(1500);  // the error box is answered; the busy page stays
          EXPECT_TRUE(run.Visible(IDD_BUSY));
          run.Click(IDD_WELCOME, IDC_CANCELBTN1);
          break;
        case kKill:
          run.Kill();
          break;
        case kEscape:
          run.Key(VK_ESCAPE);
          break;
        case kClose:
          PostMessageA(run.Form(), WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case kRefused:
          break;
      }
      r = run.Finish();
      EXPECT_FALSE(r.timedOut);
      EXPECT_FALSE(run.Visible(IDD_FINISHED));
    }
    if (c.box.empty()) {
      EXPECT_TRUE(r.boxes.empty());
    } else {
      ASSERT_EQ(1u, r.boxes.size());
      EXPECT_EQ("Pegquest Setup", r.boxes[0].title);
      EXPECT_EQ(c.box, r.boxes[0].text);
    }
    // A killed run may leave temporaries, so these are passed over here. After any other ending
    // they count as a difference.
    EXPECT_EQ(tree, TreeState(dir_, c.action == kKill));
    EXPECT_EQ(registry, RegistryState());
    EXPECT_EQ(groupMacros, executes());
    if (c.action == kKill) {
      // the next run takes the temporaries away
      SetupRun again(dir_ + "\\setup.exe", dir_, IDOK);
      ASSERT_TRUE(again.FindForm());
      start(again, c.before);
      ASSERT_TRUE(again.WaitVisible(IDD_FINISHED, 60000));
      again.Click(IDD_FINISHED, IDC_QUITBTN);
      EXPECT_EQ(0u, again.Finish().exitCode);
      // The listing without temporaries equals the full one only if there are none left.
      EXPECT_EQ(TreeState(dir_, true), TreeState(dir_));
      Bytes got;
      EXPECT_TRUE(ReadBytes(inst_ + "\\big.dat", got) && got == big.data);
      // The second run really installed, so its files and records are removed at once.
      RemoveTree(dir_ + "\\inst");
      CleanRegistry();
    }
  }
}

// The keyboard alone: focus starts on the page's default button, Tab walks
// the page's controls and the tab strip, the arrows pick a page, Enter presses
// the default button and Escape ends the setup.
TEST_F(SetupE2E, KeyboardWalk) {
  WritePackage(Package("1.0"));
  {
    SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
    ASSERT_TRUE(run.FindForm());
    // The focus is set some time after the form shows, and a Tab sent earlier would start the walk
    // from the wrong place.
    ASSERT_TRUE(WaitFor([&] { return run.Focus() == run.Control(IDD_WELCOME, IDC_NOWBTN1); }, 5000));
    HWND tabs = GetDlgItem(run.Form(), IDC_PAGES);
    std::vector<HWND> seen;
    // Three steps close the circle: Cancel, the tab strip and the Install button again.
    for (int i = 0; i < 3; ++i) {
      run.Key(VK_TAB);
      seen.push_back(run.Focus());
    }
    EXPECT_EQ((std::vector<HWND>{run.Control(IDD_WELCOME, IDC_CANCELBTN1), tabs,
                                 run.Control(IDD_WELCOME, IDC_NOWBTN1)}),
              seen);
    // to the strip, then the Install page
    run.Key(VK_TAB);
    run.Key(VK_TAB);
    ASSERT_EQ(tabs, run.Focus());
    run.Key(VK_RIGHT);
    ASSERT_TRUE(run.WaitVisible(IDD_INSTALL, 5000));
    EXPECT_FALSE(run.Visible(IDD_WELCOME));
    std::vector<int> ids;
    // Seven steps go once round the Install page, its six controls and the strip. One stop too
    // many or too few would shift the whole list.
    for (int i = 0; i < 7; ++i) {
      run.Key(VK_TAB);
      HWND f = run.Focus();
      // the simple combo box's edit is its child
      if (f != tabs && GetParent(f) != run.Sheet(IDD_INSTALL)) f = GetParent(f);
      // The strip belongs to the form and not to the page, so it is recorded by its own id.
      ids.push_back(f == tabs ? IDC_PAGES : GetDlgCtrlID(f));
    }
    EXPECT_EQ((std::vector<int>{IDC_EDITINSTALLDIR, IDC_LISTINSTALLDIR, IDC_COMBOINSTALLDRIVE,
                                IDC_COMBOPROGRAMGROUP, IDC_NOWBTN2, IDC_CANCELBTN3, IDC_PAGES}),
              ids);
    // One more Tab leaves the strip, so Escape is pressed from a control of the page.
    run.Key(VK_TAB);
    run.Key(VK_ESCAPE);
    ChildResult r = run.Finish();
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_FALSE(Exists(inst_));
  }
  {
    // Enter on the first page installs; the Finished page's default is Run,
    // Escape leaves without running
    SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
    ASSERT_TRUE(run.FindForm());
    run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
    ASSERT_TRUE(WaitFor([&] { return run.Focus() == run.Control(IDD_WELCOME, IDC_NOWBTN1); }, 5000));
    run.Key(VK_RETURN);
    ASSERT_TRUE(run.WaitVisible(IDD_FINISHED));
    EXPECT_TRUE(WaitFor([&] { return run.Focus() == run.Control(IDD_FINISHED, IDC_RUNBTN); }, 5000));
    run.Key(VK_ESCAPE);
    ChildResult r = run.Finish();
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(Exists(inst_ + "\\Pegqust.exe"));
    // Only the started game writes this log, so its absence shows that Escape did not run it.
    EXPECT_FALSE(Exists(inst_ + "\\pegstub.log"));
  }
}

namespace {

// Neither the pages' background (white and the light face colour it is
// dithered with) nor nothing.
bool Ink(const Shot &shot, int x, int y) {
  // Reads three colour bytes without checking the position, so callers must stay within the
  // capture.
  const uint8_t *p = shot.At(x, y);
  return !(p[0] == 255 && p[1] == 255 && p[2] == 255) && !(p[0] == 255 && p[1] == 251 && p[2] == 240);
}

// In screen pixels, the coordinates that the captures use too.
RECT ScreenRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// Edges may touch: a control as large as its page is still inside.
bool Inside(const RECT &in, const RECT &out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}

std::string Describe(const RECT &r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The size a text needs in the pages' font, measured by a second run of this
// driver (SetupMeasure below), which, started now, sees the fonts setup sees.
struct TextNeed {
  // The first four fields describe the text, with width as the room for wrapping in pixels. need
  // is filled in by MeasureTexts. A button's text is measured as one line, a label's is wrapped.
  bool bold, button;
  int width;
  std::string text;
  SIZE need = {0, 0};
};

// Sends one line per text to the child and reads one line per result, matched by position alone.
// The text stands last in its line, so tabs in it do no harm, but a newline would end the record
// early.
bool MeasureTexts(const std::string &dir, std::vector<TextNeed> &texts) {
  std::string in, inPath = dir + "\\measure-in.txt", outPath = dir + "\\measure-out.txt";
  for (const TextNeed &t : texts)
    in += std::to_string(t.bold) + "\t" + std::to_string(t.button) + "\t" + std::to_string(t.width) + "\t" + t.text + "\n";
  if (!WriteBytes(inPath, Bytes(in.begin(), in.end()))) return false;
  // An old result must not be taken for a new one if the child fails to write.
  DeleteFileA(outPath.c_str());
  // The child inherits both paths through the environment. Its filter picks the one disabled test
  // that does the measuring.
  SetEnvironmentVariableA("KX_MEASURE_IN", inPath.c_str());
  SetEnvironmentVariableA("KX_MEASURE_OUT", outPath.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  ChildResult r = RunChild(std::string("\"") + self +
                               "\" --gtest_also_run_disabled_tests --gtest_filter=SetupMeasure.DISABLED_Texts",
                           dir, 30000, IDOK);
  if (r.exitCode != 0) return false;
  std::string out = ReadText(outPath);
  size_t pos = 0;
  for (TextNeed &t : texts) {
    if (sscanf(out.c_str() + pos, "%ld %ld", &t.need.cx, &t.need.cy) != 2) return false;
    pos = out.find('\n', pos);
    if (pos == std::string::npos) return false;
    ++pos;
  }
  return true;
}

}  // namespace

// Run only as the child of MeasureTexts.
TEST(SetupMeasure, DISABLED_Texts) {
  std::string in = ReadText(Env("KX_MEASURE_IN")), out;
  HDC dc = GetDC(nullptr);
  // Eight points in pixels: at 96 dots per inch 8 * 96 / 72 is 10.67, rounded to 11. The minus
  // sign asks for the height of the characters without the space above them.
  int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  HFONT fonts[2] = {
      CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE,
                  "MS Sans Serif"),
      CreateFontA(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE,
                  "MS Sans Serif")};
  size_t pos = 0, nl;
  while ((nl = in.find('\n', pos)) != std::string::npos) {
    std::string line = in.substr(pos, nl - pos);
    pos = nl + 1;
    int bold = 0, button = 0, width = 0, consumed = 0;
    // The %n stores how many characters the three numbers took and does not count as a field,
    // hence 3. The text begins there.
    ASSERT_EQ(3, sscanf(line.c_str(), "%d\t%d\t%d\t%n", &bold, &button, &width, &consumed));
    std::string text = line.substr(static_cast<size_t>(consumed));
    HGDIOBJ old = SelectObject(dc, fonts[bold ? 1 : 0]);
    RECT r = {0, 0, width, 0};
    // DT_CALCRECT draws nothing and sets the rectangle to the size needed. A label is wrapped at
    // the given width, but a single word that is too long still widens the rectangle, which is how
    // the caller notices it.
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | (button ? DT_SINGLELINE : DT_WORDBREAK | DT_EXPANDTABS));
    SelectObject(dc, old);
    out += std::to_string(r.right) + " " + std::to_string(r.bottom) + "\n";
  }
  ReleaseDC(nullptr, dc);
  ASSERT_TRUE(WriteBytes(Env("KX_MEASURE_OUT"), Bytes(out.begin(), out.end())));
}

// Every page as the user sees it, with Wine's own fonts and with a wider font
// in place of "MS Sans Serif" (as when Wine's fonts are not installed): the
// form on the screen, every control inside its page, every text inside its
// control; in the captures, the tab captions drawn and every visible label and
// button drawn whole.
TEST_F(SetupE2E, PagesFitWithAnyFont) {
  const char kSubstitutes[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
  struct Mode {
    const char *what;
    const char *font;  // in place of "MS Sans Serif", or none
  } modes[] = {{"Wine's fonts", nullptr}, {"a wider font", "DejaVu Sans"}};
  std::string work = Env("KX_SETUP_WORK");
  // Carries a width from the first mode to the second, so the plain font has to come first.
  long plainWidth = 0;
  for (const Mode &mode : modes) {
    SCOPED_TRACE(mode.what);
    HKEY subst;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSubstitutes, 0, KEY_ALL_ACCESS, &subst));
    // The first mode deletes the value, so a substitute left by an interrupted run can't stand in
    // for the plain font.
    if (mode.font)
      RegSetValueExA(subst, "MS Sans Serif", 0, REG_SZ, reinterpret_cast<const BYTE *>(mode.font),
                     static_cast<DWORD>(strlen(mode.font) + 1));
    else
      RegDeleteValueA(subst, "MS Sans Serif");
    // Takes the substitute out at the end of each mode and also when an assertion leaves the test.
    // It is declared before the runs, so it acts after each SetupRun has been destroyed.
    struct Restore {
      HKEY key;
      ~Restore() {
        RegDeleteValueA(key, "MS Sans Serif");
        RegCloseKey(key);
      }
    } restore{subst};

    // two runs: a fresh install (Welcome, Install, then Finished) and an
    // installed copy (Update, Uninstall); Busy is checked without its capture
    for (int installed = 0; installed < 2; ++installed) {
      CleanRegistry();
      RemoveTree(dir_ + "\\inst");
      if (installed) InstalledCopy("1.0", "Games");
      WritePackage(Package("2.0"));
      SetupRun run(dir_ + "\\setup.exe", dir_, IDOK);
      ASSERT_TRUE(run.FindForm());
      Sleep(500);
      HWND form = run.Form(), tabs = GetDlgItem(form, IDC_PAGES);
      RECT client;
      GetClientRect(form, &client);
      // Turns the client area into screen coordinates, treating the rectangle as its two corner
      // points, so it can be compared with the window rectangles.
      MapWindowPoints(form, nullptr, reinterpret_cast<POINT *>(&client), 2);
      RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      EXPECT_TRUE(Inside(ScreenRect(form), screen)) << Describe(ScreenRect(form));

      // geometry and texts of every page
      std::vector<TextNeed> texts;
      // Goes with texts entry by entry; both lists grow together.
      std::vector<std::pair<HWND, RECT>> textControls;
      // The page ids follow one another from Welcome to Finished. Pages that are not showing are
      // checked too, since their controls have positions and texts all the same.
      for (int page = IDD_WELCOME; page <= IDD_FINISHED; ++page) {
        HWND sheet = run.Sheet(page);
        RECT sheetRect = ScreenRect(sheet);
        EXPECT_TRUE(Inside(sheetRect, client)) << page << " " << Describe(sheetRect) << " in " << Describe(client);
        for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          RECT r = ScreenRect(c);
          int id = GetDlgCtrlID(c);
          EXPECT_TRUE(Inside(r, sheetRect)) << "control " << id << " " << Describe(r) << " in " << Describe(sheetRect);
          char cls[32] = "";
          GetClassNameA(c, cls, sizeof cls);
          LONG style = GetWindowLongA(c, GWL_STYLE);
          bool button = lstrcmpiA(cls, "Button") == 0;
          // The types up to SS_RIGHT are the left, centred and right aligned texts; icons, frames
          // and other kinds of static control are left out.
          bool label = lstrcmpiA(cls, "Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
          std::string text = run.Text(page, id);
          if ((!button && !label) || text.empty()) continue;
          RECT inner;
          // A client rectangle starts at 0, so its right and bottom are the width and height that
          // the text may use.
          GetClientRect(c, &inner);
          bool bold = id == IDC_LABEL11 || id == IDC_LABELINSTALLING;
          texts.push_back({bold, button, inner.right, text});
          textControls.push_back({c, inner});
        }
      }
      ASSERT_TRUE(MeasureTexts(dir_, texts));
      for (size_t i = 0; i < texts.size(); ++i) {
        const RECT &inner = textControls[i].second;
        int margin = texts[i].button ? 8 : 0;  // a button's edges and focus frame
        // A button needs 8 pixels beside its text and 4 above and below together: text 60 wide
        // fits a button of 75, as 68 is less, but not one of 66.
        EXPECT_LE(texts[i].need.cx + margin, inner.right) << texts[i].text;
        EXPECT_LE(texts[i].need.cy + margin / 2, inner.bottom) << texts[i].text;
        if (texts[i].text == "Install Pegquest now!!!") {
          // the wide font is really in use, or this run proves nothing
          if (!mode.font) {
            plainWidth = texts[i].need.cx;
          } else {
            // The wider font must exceed the plain one by more than a tenth: from 120 pixels
            // plain, at least 133.
            EXPECT_GT(texts[i].need.cx, plainWidth * 11 / 10);
          }
        }
      }

      // what the screen shows of the visible pages; a loaded machine may
      // paint them late, so the screen is captured again until it shows them
      // whole, for about 10 s
      auto faults = [&](int page, const Shot &shot) {
        std::vector<std::string> found;
        // The checks below read pixels by screen position, so a form that reaches past the capture
        // is reported and nothing else is looked at.
        if (!Inside(ScreenRect(form), RECT{0, 0, shot.w, shot.h})) {
          found.push_back("the form is off the screen: " + Describe(ScreenRect(form)));
          return found;
        }
        // the tab strip: captions, no black box (a solid dark block of 16 x 6)
        RECT strip = ScreenRect(tabs);
        // The strip's window may reach down behind the page, so it is cut at the page's upper edge
        // and only the captions are searched.
        strip.bottom = ScreenRect(run.Sheet(page)).top;
        bool block = false;
        for (int y = strip.top; y + 6 <= strip.bottom && !block; ++y)
          for (int x = strip.left; x + 16 <= strip.right && !block; ++x) {
            bool all = true;
            for (int dy = 0; dy < 6 && all; ++dy)
              for (int dx = 0; dx < 16 && all; ++dx) all = shot.Dark(x + dx, y + dy);
            block = all;
          }
        if (block) found.push_back("a black box in the tab strip");
        for (HWND c = GetWindow(run.Sheet(page), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          // Controls that are hidden or have no text need not show any ink.
          if (!IsWindowVisible(c) || GetWindowTextLengthA(c) == 0) continue;
          char cls[32] = "";
          GetClassNameA(c, cls, sizeof cls);
          RECT r = ScreenRect(c);
          int ink = 0;
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) ink += Ink(shot, x, y);
          const std::string id = std::to_string(GetDlgCtrlID(c));
          if (ink < 5) found.push_back("no text drawn in control " + id);
          if (lstrcmpiA(cls, "Button") == 0) {
            // its right edge: the shadow from top to bottom
            int edge = 0;
            // Looks at the two rightmost columns and leaves out three rows at each end. At least
            // half of the rows must show ink: a button 25 high has 19 rows, so 9 are too few and
            // 10 will do.
            for (int y = r.top + 3; y < r.bottom - 3; ++y)
              edge += Ink(shot, r.right - 1, y) || Ink(shot, r.right - 2, y);
            if (edge * 2 < r.bottom - r.top - 6) found.push_back("button " + id + " not drawn whole");
          }
        }
        return found;
      };
      // The assertion inside leaves only this lambda; the test goes on with the next page.
      auto look = [&](int page, const char *name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(run.WaitVisible(page, 10000));
        std::string file = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" +
                           name + (mode.font ? "-wide" : "") + ".ppm";
        auto drawn = [&](const Shot &shot) { return faults(page, shot); };
        // 14 captures 700 ms apart make up the ten seconds. Only the faults that remain at the end
        // are reported.
        for (const std::string &f : CaptureUntilDrawn(work, file, drawn, 14, 700)) ADD_FAILURE() << f;
      };
      if (!installed) {
        look(IDD_WELCOME, "welcome");
        run.Key(VK_TAB);
        run.Key(VK_TAB);
        run.Key(VK_RIGHT);
        look(IDD_INSTALL, "install");
        run.SetText(IDD_INSTALL, IDC_EDITINSTALLDIR, inst_);
        // The focus is still on the strip. Tab moves it into the page, where Enter presses that
        // page's default button and starts the install.
        run.Key(VK_TAB);  // the edit
        run.Key(VK_RETURN);
        look(IDD_FINISHED, "finished");
      } else {
        look(IDD_UPDATE, "update");
        // Update has the same walk as Welcome: two Tabs lead to the strip and the arrow picks the
        // next page.
        run.Key(VK_TAB);
        run.Key(VK_TAB);
        run.Key(VK_RIGHT);
        look(IDD_UNINSTALL, "uninstall");
      }
      // No install is under way at this point, so Escape ends setup without a question, and the
      // list of boxes must be empty.
      run.Key(VK_ESCAPE);
      ChildResult r = run.Finish();
      EXPECT_FALSE(r.timedOut);
      EXPECT_TRUE(r.boxes.empty());
    }
  }
}
