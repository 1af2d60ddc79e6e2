// Platform services: path forms, directories and listings, file access in
// pieces with true byte counts, existence checks, the trace switch and drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "kx_sys_file.h"
#include "kx_sys_machine.h"
#include "kx_sys_mem.h"
#include "kx_testlib.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using kxtest::Pattern;
using kxtest::ReadBytes;
using kxtest::WriteBytes;
using kxtest::WriteString;

#ifdef _WIN32
const char SEP = '\\';
#else
const char SEP = '/';
#endif

// The tests spell real paths with '/', and this turns them into the platform's own form. Where SEP
// is '/' nothing changes.
std::string Real(std::string path) {
  std::replace(path.begin(), path.end(), '/', SEP);
  return path;
}

// The current directory as the library writes it: no drive, '>' separators.
std::string LibraryCwd() {
  std::string cwd = fs::current_path().string();
  if (cwd.size() >= 2 && cwd[1] == ':') cwd = cwd.substr(2);
  std::replace(cwd.begin(), cwd.end(), SEP, '>');
  // At the root the path is a lone separator, which becomes the empty string here, just as the
  // library's own conversion gives.
  if (!cwd.empty() && cwd.back() == '>') cwd.pop_back();
  return cwd;
}

// The superuser (and Wine run by it) may open read-only files for writing.
bool CanWriteReadOnly(const char *name) {
  // "r+b" opens an existing file for update without emptying or creating it, so the probe leaves
  // the contents alone.
  FILE *f = fopen(name, "r+b");
  if (f) fclose(f);
  return f != nullptr;
}

class Platform : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::ResetLibrary(); }
  void TearDown() override {
    // The count is read before the reset below, so an open handle is charged to the test that left
    // it.
    EXPECT_EQ(0, KX_NbFile_Var) << "a file was left open";
    kxtest::ResetLibrary();
  }
  kxtest::TempDir dir;
};

TEST(PlatformPaths, ConversionsBetweenLibraryAndRealForms) {
  struct Case {
    std::string real, library;
  } toLibrary[] = {
      {Real("/GAMES/DATA"), ">GAMES>DATA"},
      {Real("/GAMES/DATA/"), ">GAMES>DATA"},
      {Real("/"), ""},
      {"IMM", "IMM"},
      {"", ""},
  };
  for (const Case &c : toLibrary) {
    char buffer[64];
    strcpy(buffer, c.real.c_str());
    // The conversion works in place and so needs a writable copy. A trailing separator is dropped,
    // the root becomes empty, and a relative name stays as it is.
    KX_Sys_Real2KXPath(buffer);
    EXPECT_EQ(c.library, buffer) << c.real;
  }
  char path[] = ">GAMES>DATA>IMM>LV.IMM";
  KX_Sys_KX2RealPath(path);
  EXPECT_EQ(Real("/GAMES/DATA/IMM/LV.IMM"), path);
}

TEST_F(Platform, CurrentDirectoryInLibraryForm) {
  char out[260];
  KX_Sys_GetPath(0, out);
  EXPECT_EQ(LibraryCwd(), out);
  EXPECT_EQ('>', out[0]);
  EXPECT_NE('>', out[strlen(out) - 1]);
}

TEST_F(Platform, DirectoriesAreMadeEnteredAndRemoved) {
  char start[260];
  KX_Sys_GetPath(0, start);
  EXPECT_EQ(0, KX_Sys_MakePath("SUB"));
  // These calls answer 0 for success and 1 for failure, which is due here because SUB already
  // exists.
  EXPECT_EQ(1, KX_Sys_MakePath("SUB"));
  EXPECT_EQ(0, KX_Sys_MakePath("SUB>INNER"));
  EXPECT_EQ(0, KX_Sys_SetPath("SUB>INNER"));
  char now[260];
  KX_Sys_GetPath(0, now);
  EXPECT_EQ(std::string(start) + ">SUB>INNER", now);
  // The working directory has to be back at the start before the removals, since they name SUB
  // relative to it.
  EXPECT_EQ(0, KX_Sys_SetPath(start));  // an absolute library path
  EXPECT_EQ(1, KX_Sys_SetPath("NOWHERE"));
  EXPECT_EQ(1, KX_Sys_DelPath("SUB"));  // not empty
  EXPECT_EQ(0, KX_Sys_DelPath("SUB>INNER"));
  EXPECT_EQ(0, KX_Sys_DelPath("SUB"));
  // SUB is already gone, and the call answers 0 all the same.
  EXPECT_EQ(0, KX_Sys_DelTreePath("SUB"));
}

TEST_F(Platform, ListingsSeparateFilesFromDirectories) {
  WriteString("A.TXT", "a");
  WriteString("B.DAT", "b");
  fs::create_directory("D");
  std::set<std::string> files, dirs;
  char name[260];
  for (u8 found = KX_Sys_GetFirstFile(name); found; found = KX_Sys_GetNextFile(name))
    files.insert(name);
  for (u8 found = KX_Sys_GetFirstDir(name); found; found = KX_Sys_GetNextDir(name))
    dirs.insert(name);
  EXPECT_EQ((std::set<std::string>{"A.TXT", "B.DAT"}), files);
  // The directory listing includes "." and "..", so a caller that walks a tree has to skip them.
  EXPECT_EQ((std::set<std::string>{".", "..", "D"}), dirs);
  EXPECT_EQ(0, KX_Sys_GetNextFile(name));
}

TEST_F(Platform, OpenModesAndCounting) {
  WriteString("OLD.BIN", "old contents");
  // Create empties an existing file.
  u16 h = KX_Sys_Open("OLD.BIN", KX_CREATE);
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(1, KX_NbFile_Var);
  // A seek returns the new position, so 0 at the end of the file proves that the twelve old bytes
  // are gone.
  EXPECT_EQ(0, KX_Sys_Seek(h, 0, 2));
  EXPECT_EQ(3, KX_Sys_Write(h, "new", 3));
  EXPECT_EQ(0, KX_Sys_Close(h));
  EXPECT_EQ(0, KX_NbFile_Var);
  std::vector<unsigned char> contents = ReadBytes("OLD.BIN");
  EXPECT_EQ("new", std::string(contents.begin(), contents.end()));

  // A missing file does not open and is not counted; a failed close is not uncounted.
  EXPECT_EQ(KX_BADHANDLE, KX_Sys_Open("MISSING.BIN", 0));
  EXPECT_EQ(KX_BADHANDLE, KX_Sys_Open("MISSING.BIN", 2));
  EXPECT_EQ(0, KX_NbFile_Var);
  EXPECT_EQ(-1, KX_Sys_Close(KX_BADHANDLE));
  EXPECT_EQ(0, KX_NbFile_Var);

  char buffer[16];
  h = KX_Sys_Open("OLD.BIN", 0);  // read only
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(-1, KX_Sys_Write(h, "x", 1));
  EXPECT_EQ(3, KX_Sys_Read(h, buffer, sizeof buffer));
  KX_Sys_Close(h);
  h = KX_Sys_Open("OLD.BIN", 1);  // write only
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(-1, KX_Sys_Read(h, buffer, sizeof buffer));
  // Mode 1 overwrites from the start without emptying the file: NE on top of "new" leaves "NEw",
  // which is read back below.
  EXPECT_EQ(2, KX_Sys_Write(h, "NE", 2));
  KX_Sys_Close(h);
  h = KX_Sys_Open("OLD.BIN", 2);
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(3, KX_Sys_Read(h, buffer, sizeof buffer));
  EXPECT_EQ(0, memcmp("NEw", buffer, 3));
  // The last argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
  // In this file of 3 bytes, -2 from the end is 1, and 1 further on is 2.
  EXPECT_EQ(1, KX_Sys_Seek(h, -2, 2));
  EXPECT_EQ(2, KX_Sys_Seek(h, 1, 1));
  EXPECT_EQ(0, KX_Sys_Seek(h, 0, 0));
  KX_Sys_Close(h);
}

TEST_F(Platform, LibraryDirectoryIsPrefixed) {
  fs::create_directories("GAMES/DATA/IMM");
  WriteString(Real("GAMES/DATA/IMM/LV.IMM"), "picture");
  // File names are joined straight on to this text, so it ends in '>': LV.IMM becomes a path
  // ending in >DATA>IMM>LV.IMM.
  snprintf(KX_Directory_Var, sizeof KX_Directory_Var, "%s>GAMES>DATA>IMM>", LibraryCwd().c_str());
  EXPECT_EQ(1, KX_Sys_Exist("LV.IMM"));
  EXPECT_EQ(0, KX_Sys_Exist("LV.PAM"));
  u16 h = KX_Sys_Open("LV.IMM", 0);
  ASSERT_NE(KX_BADHANDLE, h);
  char buffer[16] = {};
  EXPECT_EQ(7, KX_Sys_Read(h, buffer, sizeof buffer));
  EXPECT_STREQ("picture", buffer);
  KX_Sys_Close(h);
  // A library path below the directory.
  fs::create_directory(Real("GAMES/DATA/IMM/SUB"));
  WriteString(Real("GAMES/DATA/IMM/SUB/X.IMM"), "x");
  EXPECT_EQ(1, KX_Sys_Exist("SUB>X.IMM"));
  // Without a directory the name is taken from the current directory as it stands.
  KX_Directory_Var[0] = '\0';
  EXPECT_EQ(0, KX_Sys_Exist("LV.IMM"));
  EXPECT_EQ(1, KX_Sys_Exist(Real("GAMES/DATA/IMM/LV.IMM").c_str()));
}

TEST_F(Platform, ReadsAndWritesReturnTrueCountsAcrossPieces) {
  // 100000 is more than a 16-bit count can hold, so the returned totals are put to the test as
  // well as the data.
  std::vector<unsigned char> data = Pattern(100000);
  u16 h = KX_Sys_Open("BIG.BIN", KX_CREATE);
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(100000, KX_Sys_Write(h, data.data(), 100000));
  EXPECT_EQ(0, KX_Sys_Write(h, data.data(), 0));
  EXPECT_EQ(0, KX_Sys_Seek(h, 0, 0));
  std::vector<unsigned char> back(100000);
  EXPECT_EQ(100000, KX_Sys_Read(h, back.data(), 100000));
  EXPECT_EQ(data, back);
  // Near the end a read returns what is left.
  EXPECT_EQ(50000, KX_Sys_Seek(h, 50000, 0));
  EXPECT_EQ(50000, KX_Sys_Read(h, back.data(), 70000));
  EXPECT_EQ(0, memcmp(data.data() + 50000, back.data(), 50000));
  // At the end of the file a read gives 0, while -1 stands for a failure such as the bad handle
  // below.
  EXPECT_EQ(0, KX_Sys_Read(h, back.data(), 10));
  KX_Sys_Close(h);
  EXPECT_EQ(-1, KX_Sys_Read(KX_BADHANDLE, back.data(), 10));
  EXPECT_EQ(-1, KX_Sys_Write(KX_BADHANDLE, back.data(), 10));
}

TEST_F(Platform, ExistenceOfReadOnlyFilesAndDirectories) {
  WriteString("RO.BIN", "fixed");
  kxtest::MakeReadOnly("RO.BIN");
  fs::create_directory("DIR");
  EXPECT_EQ(1, KX_Sys_Exist("RO.BIN"));
  EXPECT_EQ(0, KX_Sys_Exist("DIR"));
  EXPECT_EQ(0, KX_Sys_Exist("NONE.BIN"));
  u16 h = KX_Sys_Open("RO.BIN", 0);
  EXPECT_NE(KX_BADHANDLE, h);
  KX_Sys_Close(h);
  // Permission bits do not bind the superuser, so the two refusals below cannot be expected for
  // such a user. The checks above have already run by then.
  if (CanWriteReadOnly("RO.BIN")) GTEST_SKIP() << "this user may write read-only files";
  EXPECT_EQ(KX_BADHANDLE, KX_Sys_Open("RO.BIN", 1));
  EXPECT_EQ(KX_BADHANDLE, KX_Sys_Open("RO.BIN", 2));
}

TEST_F(Platform, DeleteAndRenameTakeRealNames) {
  WriteString("A.BIN", "a");
  EXPECT_EQ(0, KX_Sys_Rename("A.BIN", "B.BIN"));
  EXPECT_EQ(1, KX_Sys_Rename("A.BIN", "C.BIN"));
  EXPECT_EQ(0, KX_Sys_Delete("B.BIN"));
  EXPECT_EQ(1, KX_Sys_Delete("B.BIN"));
  EXPECT_EQ(0u, KX_Sys_GetFileDate("B.BIN"));
}

TEST(PlatformMachine, DrivesAndFixedAnswers) {
  char name[3];
  EXPECT_EQ(1, KX_Sys_GetDriveName(3, name));
  EXPECT_STREQ("C:", name);
  EXPECT_EQ(1, KX_Sys_GetTypeDrive(KX_Sys_GetDrive()));
  EXPECT_EQ(0, KX_Sys_GetTypeDrive(26));  // no Z: in the test environment
  EXPECT_EQ(0u, KX_Sys_GetDriveSize(3));
  EXPECT_EQ(1, KX_Sys_GetMachineType());
  EXPECT_EQ(0u, KX_Sys_GetTime());
  u32 a = KX_Sys_ReadTimer();
  u32 b = KX_Sys_ReadTimer();
  // Unsigned subtraction stays right if the timer wraps between the two readings. A timer that ran
  // backwards would give a huge difference and fail.
  EXPECT_LE(b - a, 1000u);
}

#ifndef _WIN32
// The number of read and write system calls this process has made.
struct IoCalls {
  long reads, writes;
};
IoCalls CountIo() {
  IoCalls c{-1, -1};
  int fd = open("/proc/self/io", O_RDONLY);
  if (fd < 0) return c;
  char text[512] = {};
  // One byte is held back, so the zero-filled text still ends in a null for strstr.
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return c;
  const char *r = strstr(text, "syscr:");
  const char *w = strstr(text, "syscw:");
  if (r && w) c = {atol(r + 6), atol(w + 6)};
  return c;
}

TEST_F(Platform, TransfersGoInPiecesOf32000Bytes) {
  IoCalls a = CountIo(), b = CountIo();
  if (a.reads < 0) GTEST_SKIP() << "no /proc/self/io";
  long overhead = b.reads - a.reads;  // the counting's own read
  std::vector<unsigned char> data = Pattern(100000);
  u16 h = KX_Sys_Open("P.BIN", KX_CREATE);
  ASSERT_NE(KX_BADHANDLE, h);
  IoCalls before = CountIo();
  EXPECT_EQ(100000, KX_Sys_Write(h, data.data(), 100000));
  IoCalls after = CountIo();
  // No overhead is taken off here, since the counting itself writes nothing.
  EXPECT_EQ(4, after.writes - before.writes);  // 32000, 32000, 32000, 4000
  KX_Sys_Seek(h, 0, 0);
  // 70000 goes as 32000, 32000 and 6000. Exactly 32000 takes one call, so no extra read is made to
  // look for the end, and one byte more takes a second call.
  struct Case {
    u32 length;
    long calls;
  } cases[] = {{100000, 4}, {70000, 3}, {32000, 1}, {32001, 2}};
  for (const Case &c : cases) {
    KX_Sys_Seek(h, 0, 0);
    before = CountIo();
    EXPECT_EQ(i32(c.length), KX_Sys_Read(h, data.data(), c.length));
    after = CountIo();
    EXPECT_EQ(c.calls, after.reads - before.reads - overhead) << c.length;
  }
  KX_Sys_Close(h);
}

// Run as a user without the right to write it (the superuser drops to
// nobody in a child), a read-only file exists but does not open for writing.
TEST_F(Platform, ReadOnlyFileExistsForAnyUserButDoesNotOpenForWriting) {
  WriteString("RO.BIN", "fixed");
  kxtest::MakeReadOnly("RO.BIN");
  // EXPECT_EXIT runs this in a child process, so giving up the superuser's rights does not touch
  // the tests that follow. The exit code is 2 if that step failed, 1 for a wrong answer and 0 when
  // all answers were right.
  auto check = [] {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    bool ok = KX_Sys_Exist("RO.BIN") == 1 && KX_Exist("RO.BIN") == 1 &&
              KX_Sys_Open("RO.BIN", 1) == KX_BADHANDLE && KX_Sys_Open("RO.BIN", 2) == KX_BADHANDLE &&
              KX_Sys_Open("RO.BIN", 0) != KX_BADHANDLE;
    _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
}

TEST_F(Platform, FailedAndShortWritesAreFailures) {
  // /dev/full opens normally but fails writes as a full disk would. Library handles are plain file
  // descriptors here; this one is closed with close because the library did not open it and has
  // not counted it.
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(-1, KX_Sys_Write(u16(fd), "data", 4));
  close(fd);

  // A file size limit makes the third piece come out short.
  std::vector<unsigned char> data = Pattern(100000);
  u16 h = KX_Sys_Open("LIMIT.BIN", KX_CREATE);
  ASSERT_NE(KX_BADHANDLE, h);
  rlimit old;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit returns
  // to the caller instead.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so an ordinary user can raise it again. 70000 lets two pieces
  // of 32000 through whole and 6000 bytes of the third.
  small.rlim_cur = 70000;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  i32 result = KX_Sys_Write(h, data.data(), 100000);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(-1, result);
  KX_Sys_Close(h);
  // The bytes written before the failure stay in the file, so -1 does not mean that nothing was
  // written.
  EXPECT_EQ(70000u, ReadBytes("LIMIT.BIN").size());
}

TEST(PlatformTrace, EnvironmentSwitchesTracesOn) {
  // Traces are off when the variable is unset or exactly FALSE. The comparison minds case, and an
  // empty value counts as on. The answer follows each change of the environment within one
  // process, so it must not be remembered from an earlier call.
  struct Case {
    const char *value;  // null: unset
    bool on;
  } cases[] = {{nullptr, false}, {"FALSE", false}, {"false", true}, {"1", true}, {"", true}};
  for (const Case &c : cases) {
    if (c.value)
      setenv("KORVEX_DEBUG", c.value, 1);
    else
      unsetenv("KORVEX_DEBUG");
    testing::internal::CaptureStderr();
    // The "%s" given as an argument has to come out as text, which shows that the finished line is
    // not formatted a second time. The result is 0 with traces on or off.
    EXPECT_EQ(0, KX_Printf("line %d %s\n", 7, "%s"));
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.on ? "line 7 %s\n" : "", out) << (c.value ? c.value : "unset");
    EXPECT_EQ(c.on ? 1 : 0, KX_Sys_TraceOn());
  }
  setenv("KORVEX_DEBUG", "1", 1);
  std::string longText(1000, 't');
  testing::internal::CaptureStderr();
  KX_Printf("%s", longText.c_str());
  EXPECT_EQ(255u, testing::internal::GetCapturedStderr().size());
  unsetenv("KORVEX_DEBUG");
}
#else
TEST(PlatformTrace, ProfileEntrySwitchesTracesOn) {
  struct Case {
    const char *value;  // null: no entry
    bool on;
  } cases[] = {{nullptr, false}, {"FALSE", false}, {"false", true}, {"TRUE", true}};
  for (const Case &c : cases) {
    // A null value deletes the entry, which sets up the first case. The call after the loop clears
    // it the same way, because the profile outlives this process.
    ASSERT_TRUE(WriteProfileStringA("KORVEX", "Debug", c.value));
    EXPECT_EQ(c.on ? 1 : 0, KX_Sys_TraceOn()) << (c.value ? c.value : "none");
    std::string longText(1000, 't');
    EXPECT_EQ(0, KX_Printf("%s", longText.c_str()));
  }
  WriteProfileStringA("KORVEX", "Debug", nullptr);
}
#endif

TEST(PlatformMemory, PoolIsRoundedZeroFilledAndGivenBack) {
  kxtest::ResetLibrary();
  u32 size = 100;
  // The size goes in as the amount wanted and comes back as the amount in use: 100 is rounded up
  // to 128.
  KX_Sys_Mem(&size);
  EXPECT_EQ(128u, size);
  ASSERT_NE(nullptr, KX_BasePtr_Var);
  EXPECT_TRUE(std::all_of(KX_BasePtr_Var, KX_BasePtr_Var + 128, [](u8 b) { return b == 0; }));
  KX_Sys_MemFree();
  EXPECT_EQ(nullptr, KX_BasePtr_Var);
  // Rounding this up as above would pass the 32-bit range and wrap to 0. The expected outcome is
  // no pool at all, and freeing is still allowed afterwards.
  size = 0xFFFFFFF0u;
  KX_Sys_Mem(&size);
  EXPECT_EQ(nullptr, KX_BasePtr_Var);
  KX_Sys_MemFree();
}

}  // namespace
