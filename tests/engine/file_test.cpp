// Library files and paths: the library directory, upper-cased opens, counted
// opens and closes, whole-file loads into the arena, copies and existence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kx_testlib.h"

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

// Gives the current directory in the library's own form: no drive letter, '>' for each separator
// and none at the end. C:\WORK\T becomes >WORK>T, so a test can append ">IMM>" to it; a drive root
// becomes an empty string and takes the same suffix.
std::string LibraryCwd() {
  std::string cwd = fs::current_path().string();
  if (cwd.size() >= 2 && cwd[1] == ':') cwd = cwd.substr(2);
  std::replace(cwd.begin(), cwd.end(), SEP, '>');
  if (!cwd.empty() && cwd.back() == '>') cwd.pop_back();
  return cwd;
}

std::string Real(std::string path) {
  std::replace(path.begin(), path.end(), '/', SEP);
  return path;
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::ResetLibrary();
    KX_Flags_Var = FL_ERROR;
    // The 100000-byte file of the load test fits in this arena and the 500000-byte one does not;
    // another size could undo either case.
    KX_MemAsked_Var = 400000;
    ASSERT_EQ(0, KX_InitMemManager());
  }
  void TearDown() override {
    // The counters are checked before the arena is shut and the library reset, while they still
    // tell what the test itself left behind.
    EXPECT_EQ(0, KX_NbFile_Var) << "a file was left open";
    EXPECT_EQ(0, KX_NbAlloc_Var) << "a block was left in the arena";
    KX_ShutMemManager();
    kxtest::ResetLibrary();
  }
  kxtest::TempDir dir;
};

TEST_F(Files, SetDirectoryTakesRelativePathsFromTheCurrentDirectory) {
  std::string cwd = LibraryCwd();
  struct Case {
    const char *path;
    std::string expected;
  } cases[] = {
      {"IMM", cwd + ">IMM>"},
      {"IMM>", cwd + ">IMM>"},
      {"DATA>SUB", cwd + ">DATA>SUB>"},
      {">GAMES>DATA", ">GAMES>DATA>"},
      {">GAMES>DATA>", ">GAMES>DATA>"},
      {"FONT", cwd + ">FONT>"},  // not below the IMM set before
  };
  for (const Case &c : cases) {
    // Each case starts from IMM, so a relative path joined to the previous directory would show:
    // FONT would come out ending in >IMM>FONT>.
    KX_SetDirectory("IMM");
    KX_SetDirectory(c.path);
    EXPECT_EQ(c.expected, KX_Directory_Var) << c.path;
  }
  // The directory itself as the argument.
  KX_SetDirectory("IMM");
  // Source and destination are the same buffer here. The stored path already starts and ends with
  // '>', so it must come back unchanged.
  KX_SetDirectory(KX_Directory_Var);
  EXPECT_EQ(cwd + ">IMM>", KX_Directory_Var);
  // An overlong path is cut, never overrun.
  std::string longPath(400, 'L');
  KX_SetDirectory(longPath.c_str());
  EXPECT_EQ(259u, strlen(KX_Directory_Var));
}

TEST_F(Files, OpenUpperCasesTheNameAndCountsOpenFiles) {
  fs::create_directory("IMM");
  WriteString(Real("IMM/LV.IMM"), "upper");
  KX_SetDirectory("IMM");
  // A writable array, because KX_Open upper-cases the name in place.
  char name[] = "lv.imm";
  u16 h = KX_Open(name, 0);
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_STREQ("LV.IMM", name);
  EXPECT_STREQ("LV.IMM", KX_FileTmp_Var);
  EXPECT_EQ(1, KX_NbFile_Var);
  char buffer[8] = {};
  // Eight bytes are asked for and the file holds five, so the result is the count really read. The
  // zeroed buffer supplies the terminator the comparison below needs.
  EXPECT_EQ(5, KX_Read(h, buffer, sizeof buffer));
  EXPECT_STREQ("upper", buffer);
  KX_Close(h);
  EXPECT_EQ(0, KX_NbFile_Var);
  KX_Close(KX_BADHANDLE);
  EXPECT_EQ(0, KX_NbFile_Var);
}

TEST_F(Files, FileTraceFlagReportsOpensClosesAndFailures) {
  WriteString("A.BIN", "a");
  KX_Flags_Var = FL_FILE;
  char name[] = "A.BIN";
  u16 h = KX_Open(name, 0);
  ASSERT_NE(KX_BADHANDLE, h);
  // The open message carries the count from before this file is added, hence 0 and not 1. The
  // close message carries it after the file is taken off, 0 again.
  EXPECT_EQ("OPEN-KX_NbFile_Var:   0 >>> " + std::to_string(h), KX_Sys_Error_Message);
  KX_Close(h);
  EXPECT_STREQ("CLOSE-KX_NbFile_Var:   0 >>> 0", KX_Sys_Error_Message);
  char missing[] = "none.bin";
  EXPECT_EQ(KX_BADHANDLE, KX_Open(missing, 0));
  EXPECT_STREQ("Error : Open NONE.BIN", KX_Sys_Error_Message);
  KX_Flags_Var = FL_ERROR;
}

TEST_F(Files, WholeFileLoads) {
  std::vector<unsigned char> data = Pattern(100000);
  WriteBytes("BIG.BIN", data);
  WriteBytes("EMPTY.BIN", {});
  EXPECT_EQ(100000u, KX_FileSize("BIG.BIN"));
  EXPECT_EQ(0u, KX_FileSize("EMPTY.BIN"));
  EXPECT_EQ(0u, KX_FileSize("NONE.BIN"));

  u32 size = 1;
  u8 *image = static_cast<u8 *>(KX_FileLoadSized("big.bin", &size));
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(100000u, size);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), image));
  EXPECT_EQ(1, KX_NbAlloc_Var);
  KX_Release(image);

  // Loads that fail must not keep a block, so KX_MaxMem gives the same figure before and after
  // them.
  u32 freeBefore = KX_MaxMem();
  EXPECT_EQ(nullptr, KX_FileLoad("EMPTY.BIN"));
  EXPECT_EQ(nullptr, KX_FileLoad("NONE.BIN"));
  EXPECT_EQ(freeBefore, KX_MaxMem());

  std::vector<u8> destination(100000);
  // No size is passed, so the caller's buffer must have room for the whole file.
  EXPECT_EQ(1, KX_FileLoadAt("BIG.BIN", destination.data()));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), destination.begin()));
  EXPECT_EQ(0, KX_FileLoadAt("EMPTY.BIN", destination.data()));
  EXPECT_EQ(0, KX_FileLoadAt("NONE.BIN", destination.data()));
}

TEST_F(Files, LoadsTakeTheSelectedStack) {
  WriteBytes("SMALL.BIN", Pattern(300));
  KX_SelectMemUp();
  u8 *top = static_cast<u8 *>(KX_FileLoad("SMALL.BIN"));
  KX_SelectMemDown();
  ASSERT_NE(nullptr, top);
  // An upper-stack block ends 300 bytes above its start, exactly where KX_LastAlloc_Var points.
  EXPECT_EQ(reinterpret_cast<u8 *>(KX_LastAlloc_Var), top + 300);
  KX_Release(top);
  // A file larger than the arena is not loaded and leaves nothing behind.
  WriteBytes("HUGE.BIN", Pattern(500000));
  EXPECT_EQ(nullptr, KX_FileLoad("HUGE.BIN"));
}

TEST_F(Files, ReadAndWriteReturnTrueCountsAboveSixteenBits) {
  std::vector<unsigned char> data = Pattern(40000);
  char name[] = "W.BIN";
  u16 h = KX_Open(name, KX_CREATE);
  ASSERT_NE(KX_BADHANDLE, h);
  // As a signed 16-bit value 40000 would be -25536, and the result must stay signed because a
  // failed write gives -1.
  EXPECT_EQ(40000, KX_Write(h, data.data(), 40000));
  EXPECT_EQ(0u, KX_Seek(h, 0, 0));
  std::vector<unsigned char> back(40000);
  EXPECT_EQ(40000, KX_Read(h, back.data(), 40000));
  EXPECT_EQ(data, back);
  EXPECT_EQ(40000u, KX_Seek(h, 0, 2));
  KX_Close(h);
  h = KX_Open(name, 0);
  ASSERT_NE(KX_BADHANDLE, h);
  EXPECT_EQ(-1, KX_Write(h, data.data(), 40000));  // read-only handle
  KX_Close(h);
}

TEST_F(Files, CopyReplacesTheWholeDestination) {
  WriteBytes("SRC.BIN", Pattern(100));
  WriteBytes("DST.BIN", std::vector<unsigned char>(5000, 0xEE));
  // The destination shrinks from 5000 bytes to 100: none of the old 0xEE tail may remain.
  EXPECT_EQ(0, KX_Copy("SRC.BIN", "DST.BIN"));
  EXPECT_EQ(Pattern(100), ReadBytes("DST.BIN"));
  EXPECT_EQ(1, KX_Copy("SRC.BIN", "NEW.BIN"));  // the destination must exist
  EXPECT_FALSE(fs::exists("NEW.BIN"));
  // A missing source has to be noticed before the destination is emptied; the earlier copy is
  // still whole afterwards.
  EXPECT_EQ(1, KX_Copy("NONE.BIN", "DST.BIN"));
  EXPECT_EQ(Pattern(100), ReadBytes("DST.BIN"));
  WriteBytes("BIG.BIN", Pattern(70000));
  EXPECT_EQ(0, KX_Copy("BIG.BIN", "DST.BIN"));
  EXPECT_EQ(Pattern(70000), ReadBytes("DST.BIN"));
}

TEST_F(Files, ExistenceCountsReadOnlyFiles) {
  WriteString("RO.BIN", "fixed");
  kxtest::MakeReadOnly("RO.BIN");
  fs::create_directory("SUB");
  WriteString(Real("SUB/IN.BIN"), "in");
  EXPECT_EQ(1, KX_Exist("RO.BIN"));
  EXPECT_EQ(0, KX_Exist("NONE.BIN"));
  KX_SetDirectory("SUB");
  EXPECT_EQ(1, KX_Exist("IN.BIN"));
  EXPECT_EQ(0, KX_Exist("RO.BIN"));
  EXPECT_EQ(0, KX_NbFile_Var);
}

TEST_F(Files, DeleteRenameAndDate) {
  WriteString("A.BIN", "a");
  EXPECT_EQ(0, KX_Rename("A.BIN", "B.BIN"));
  EXPECT_EQ(1, KX_Exist("B.BIN"));
  EXPECT_EQ(0u, KX_GetFileDate("B.BIN"));
  EXPECT_EQ(0, KX_Delete("B.BIN"));
  EXPECT_EQ(0, KX_Exist("B.BIN"));
  // Delete gives 0 for success and 1 for failure, the reverse of KX_Exist, where 1 means found.
  EXPECT_EQ(1, KX_Delete("B.BIN"));
}

}  // namespace
