// Start-up and shutdown, the error-text file and its reader, the fatal text,
// messages and the small utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "kx_sys_machine.h"
#include "kx_testlib.h"

namespace {

using kxtest::WriteBytes;
using kxtest::WriteString;

// Building a std::string makes EXPECT_EQ compare characters instead of pointers. The index is a
// position in the table, not an error code, and must stay below KX_ErrNum_Var.
std::string Text(u16 i) { return KX_ErrTxt_Var[i]; }

class ErrorFile : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::ResetLibrary();
    KX_Flags_Var = FL_ERROR;
    KX_MemAsked_Var = 200000;
    ASSERT_EQ(0, KX_InitMemManager());
  }
  // The table goes first, so the block count must be back at 0 while the memory manager still
  // runs. A test that has already freed its table reaches KX_FreeErrorFile a second time here, so
  // that call has to accept an empty table.
  void TearDown() override {
    KX_FreeErrorFile();
    EXPECT_EQ(0, KX_NbAlloc_Var) << "the table or the file image was not released";
    KX_ShutMemManager();
    kxtest::ResetLibrary();
  }
  // Every load must also leave memory type 0 selected, whether or not the text was usable.
  void Load(const std::string &text) {
    WriteString("T.ERM", text);
    KX_LoadErrorFile("T.ERM");
    EXPECT_EQ(0u, KX_SelectedMem_Var);
  }
  kxtest::TempDir dir;
};

TEST_F(ErrorFile, BlankAfterTheNumberBelongsToTheTextTabDoesNot) {
  // The leading 3 is only the capacity. The -1 ends the list after two entries, so KX_ErrNum_Var
  // is 2 while KX_MaxErrNum_Var stays 3.
  Load("3\r\n1 First\r\n2\tSecond\r\n-1\r\n");
  ASSERT_EQ(2, KX_ErrNum_Var);
  EXPECT_EQ(3, KX_MaxErrNum_Var);
  EXPECT_EQ(1, KX_ErrNbr_Var[0]);
  EXPECT_EQ(" First", Text(0));
  EXPECT_EQ(2, KX_ErrNbr_Var[1]);
  EXPECT_EQ("Second", Text(1));
  EXPECT_EQ(4, KX_NbAlloc_Var);  // two arrays, two texts; the image is gone
}

TEST_F(ErrorFile, CapacityLimitsTheEntries) {
  Load("2\n10\tTen\n20\tTwenty\n30\tThirty\n-1\n");
  ASSERT_EQ(2, KX_ErrNum_Var);
  EXPECT_EQ("Twenty", Text(1));
}

TEST_F(ErrorFile, TextEndsAtBytesOutsideThePrintableRange) {
  // The literals are split after \x7f and \xe9 because a hex escape takes in every hex digit that
  // follows, and the "a" of "after" is one. The brace ends a text as well, and "here" is then
  // skipped on the way to the next number.
  Load("4\n5\tbrace{here\n6\tdel\x7f" "after\n7\thigh\xe9" "after\n8\tlast");
  ASSERT_EQ(4, KX_ErrNum_Var);
  EXPECT_EQ("brace", Text(0));
  EXPECT_EQ("del", Text(1));
  EXPECT_EQ("high", Text(2));
  EXPECT_EQ("last", Text(3));  // the end of the file ends the text
}

TEST_F(ErrorFile, LongTextIsCutAndItsDigitsAreNotReadAsTheNextCode) {
  std::string longText(120, 'x');
  // The cut leaves 79 characters, so the digits at offsets 90 to 92 lie in the part dropped. A
  // reader that went on straight after the cut would take 777 as the second code instead of 2.
  longText.replace(90, 3, "777");
  Load("2\n1\t" + longText + "\n2\tNext\n");
  ASSERT_EQ(2, KX_ErrNum_Var);
  EXPECT_EQ(std::string(79, 'x'), Text(0));
  EXPECT_EQ(2, KX_ErrNbr_Var[1]);
  EXPECT_EQ("Next", Text(1));
}

TEST_F(ErrorFile, MissingOrEmptyFileLeavesTheTableEmpty) {
  KX_LoadErrorFile("NONE.ERM");
  EXPECT_EQ(nullptr, KX_ErrTxt_Var);
  EXPECT_EQ(0, KX_ErrNum_Var);
  Load("");
  EXPECT_EQ(nullptr, KX_ErrTxt_Var);
  EXPECT_EQ(0, KX_ErrNum_Var);
  EXPECT_EQ(0, KX_NbAlloc_Var);
}

TEST_F(ErrorFile, DamagedFilesNeverCrashTheReader) {
  const char *cases[] = {
      "junk without numbers",
      "-5\n1\tA\n",
      "32767\n1\tA\n",
      "3\n1",
      "3\n1\t",
      "99999999999999999999999999999999999999\n1\tA\n",
      "2\n--\tdash\n-\tdash2\n",
      "\x80\x81\xff\n\t\t\t",
      "1\n\n\n\n",
  };
  // No particular entries are expected from these inputs, only the limits: no more entries than
  // the capacity, texts under 80 characters and no block left. Freeing inside the loop ties a leak
  // to the input that caused it.
  for (const char *c : cases) {
    Load(c);
    EXPECT_LE(KX_ErrNum_Var, KX_MaxErrNum_Var) << c;
    // With no entries the loop body never runs, so a null KX_ErrTxt_Var is not read.
    for (u16 i = 0; i < KX_ErrNum_Var; i++) EXPECT_LT(strlen(KX_ErrTxt_Var[i]), 80u) << c;
    KX_FreeErrorFile();
    EXPECT_EQ(0, KX_NbAlloc_Var) << c;
  }
  // A fixed seed gives the same 50 files on every run, so a failing round can be repeated.
  const unsigned seed = 7771;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 50; round++) {
    std::vector<unsigned char> junk(rng() % 600);
    // About one byte in four is forced to be a digit, since purely random bytes would rarely form
    // numbers. The first byte is then set to 1 to 9, so a file that is not empty opens with a
    // number to read as its capacity.
    for (auto &b : junk) b = static_cast<unsigned char>(rng() % 4 == 0 ? '0' + rng() % 10 : rng());
    if (!junk.empty()) junk[0] = static_cast<unsigned char>('1' + rng() % 9);
    WriteBytes("T.ERM", junk);
    KX_LoadErrorFile("T.ERM");
    EXPECT_LE(KX_ErrNum_Var, KX_MaxErrNum_Var);
    KX_FreeErrorFile();
    EXPECT_EQ(0, KX_NbAlloc_Var) << "round " << round;
  }
}

TEST_F(ErrorFile, FatalTextIsFormattedFromTheTable) {
  Load("5\n13\tNot enough memory\n15\tExactly twenty chars\n"
       "19\tA text that is longer than twenty\n65535\tColour\n-1\n");
  char out[KX_SYS_MESSAGE_SIZE];
  // Texts are right-aligned in 20 columns: "Not enough memory" has 17 characters and gets 3 more
  // blanks, a 20-character text gets none, and a longer one is printed whole. A null detail also
  // drops the blank before it. A code without a text gives the bare detail, or just the number
  // when there is no detail either.
  struct Case {
    u16 code;
    const char *detail;
    const char *expected;
  } cases[] = {
      {13, "Size:5000", "< ERROR: 13    Not enough memory Size:5000 >\n"},
      {13, nullptr, "< ERROR: 13    Not enough memory >\n"},
      {15, "Ptr:0x10", "< ERROR: 15 Exactly twenty chars Ptr:0x10 >\n"},
      {19, "Korvex Error:", "< ERROR: 19 A text that is longer than twenty Korvex Error: >\n"},
      {65535, "Display depth", "Display depth"},  // never found: the detail alone
      {77, "Only the detail", "Only the detail"},
      {77, nullptr, "< ERROR: 77 >\n"},
  };
  for (const Case &c : cases) {
    KX_ErrorText(c.code, c.detail, out, sizeof out);
    EXPECT_STREQ(c.expected, out) << c.code;
  }
  // An oversized detail loses its tail, closing bracket included, while the start with the code
  // survives. The limit of 254 characters is the one KX_Message keeps too.
  std::string longDetail(600, 'd');
  KX_ErrorText(13, longDetail.c_str(), out, sizeof out);
  EXPECT_EQ(254u, strlen(out));
  EXPECT_EQ(0, strncmp(out, "< ERROR: 13", 11));
}

// The data kit's KORVEX.ERM has a text for every code the library raises.
TEST_F(ErrorFile, DataKitErrorFileCoversEveryCode) {
#ifdef _WIN32
  const char *data = getenv("KX_WIN_DATA");
  const char sep = '\\';
#else
  const char *data = getenv("KX_DATA_DIR");
  const char sep = '/';
#endif
  // This must stop the test, because building a std::string from a null pointer is undefined. An
  // unset variable therefore fails the test instead of skipping it.
  ASSERT_NE(nullptr, data);
  // Opens upper-case their names: load a copy from the current directory.
  std::vector<unsigned char> erm = kxtest::ReadBytes(std::string(data) + sep + "KORVEX.ERM");
  ASSERT_FALSE(erm.empty());
  WriteBytes("KORVEX.ERM", erm);
  KX_LoadErrorFile("KORVEX.ERM");
  const u16 codes[] = {0,   1,   3,   6,   13,  15,  18,  19,  20,  21,  22,  100, 101,
                       102, 109, 118, 119, 120, 121, 122, 123, 130, 131, 132, 133};
  for (u16 code : codes) {
    char out[KX_SYS_MESSAGE_SIZE];
    KX_ErrorText(code, "d", out, sizeof out);
    // A code missing from the table would give the detail "d" alone, so the prefix shows that the
    // code was found.
    EXPECT_EQ(0, strncmp(out, "< ERROR: ", 9)) << code;
    // A text starting with a blank means the file has a blank instead of a tab after the number.
    // One good entry is enough if a code occurs twice.
    bool found = false;
    for (u16 i = 0; i < KX_ErrNum_Var; i++)
      if (KX_ErrNbr_Var[i] == code) found = found || (KX_ErrTxt_Var[i][0] != ' ' && strlen(KX_ErrTxt_Var[i]) > 3);
    EXPECT_TRUE(found) << code;
  }
}

TEST(TextReader, NumbersAndTextsStopAtTheEndOfTheImage) {
  const char image[] = "ab12cd -7 x-3-4 12345678901234567890123456789012345";
  // The reader keeps one current image and position, which the calls below share and advance. The
  // size leaves out the terminating zero of the array.
  KX_InitReader(image, sizeof image - 1);
  EXPECT_EQ(12, KX_ReadNum());
  char text[KX_READSTR_SIZE];
  KX_ReadStr(text);
  EXPECT_STREQ("cd -7 x-3-4 12345678901234567890123456789012345", text);
  // KX_ReadStr has consumed the rest of the image, so the reader is set up again to start from the
  // beginning.
  KX_InitReader(image, sizeof image - 1);
  EXPECT_EQ(12, KX_ReadNumL());
  EXPECT_EQ(-7, KX_ReadNumL());
  // The whole run "-3-4" is consumed although only -3 is converted; otherwise the next read would
  // return -4.
  EXPECT_EQ(-3, KX_ReadNumL());  // "-3-4" converts as -3
  // 31 characters at most; the rest is the next number.
  EXPECT_EQ(0x7FFFFFFF, KX_ReadNumL());
  // Of the 35 digits the first 31 overflow to the largest 32-bit value, and the remaining four,
  // 2345, form a number of their own.
  EXPECT_EQ(2345, KX_ReadNumL());
  // The end of the image gives -1, which a caller can't tell from a -1 written in the text.
  EXPECT_EQ(-1, KX_ReadNumL());
  KX_ReadStr(text);
  EXPECT_STREQ("", text);
  // Only the given size is read, whatever follows it in memory.
  KX_InitReader("5 and 6", 3);
  // Three bytes cover just "5 a", so the 6 is out of reach and the last read finds no number.
  EXPECT_EQ(5, KX_ReadNum());
  KX_ReadStr(text);
  EXPECT_STREQ(" a", text);
  EXPECT_EQ(-1, KX_ReadNum());
}

class Library : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::ResetLibrary(); }
  void TearDown() override { kxtest::ResetLibrary(); }
  kxtest::TempDir dir;
};

TEST_F(Library, StartupLoadsTheErrorFileAndShutdownReportsNothingWhenClean) {
  WriteString("KORVEX.ERM", "2\n13\tNot enough memory\n15\tBad release\n-1\n");
  // Stale values are planted in two counters and the directory to see which of them start-up
  // clears.
  KX_NbZone_Var = 5;
  KX_NbPal_Var = 3;
  KX_SetDirectory("ELSEWHERE");
  EXPECT_EQ(1, KX_Startup(50000, FL_FILE | FL_NOSTRETCH));
  EXPECT_EQ(0, KX_NbPal_Var);
  EXPECT_EQ(5, KX_NbZone_Var);  // the one counter start-up leaves alone
  EXPECT_EQ('\0', KX_Directory_Var[0]);
  EXPECT_EQ(FL_FILE | FL_NOSTRETCH, KX_Flags_Var);
  EXPECT_EQ(1, KX_MachineType_Var);
  // 50000 is already a multiple of 16 (3125 * 16), so the total is exactly 16 bytes above the size
  // asked for.
  EXPECT_EQ(50016u, KX_TotalMem_Var);
  ASSERT_EQ(2, KX_ErrNum_Var);
  EXPECT_EQ("Bad release", Text(1));
  EXPECT_EQ(0u, KX_SelectedMem_Var);
  // Shutdown reports counters that are not zero, so the 5 that start-up kept is removed first. The
  // message buffer is emptied as well, so whatever it holds afterwards came from shutdown.
  KX_NbZone_Var = 0;
  KX_Sys_Error_Message[0] = '\0';
  KX_Flags_Var = 0;
  EXPECT_EQ(1, KX_ShutDown());
  EXPECT_STREQ("", KX_Sys_Error_Message);
  EXPECT_EQ(nullptr, KX_BasePtr_Var);
  EXPECT_EQ(nullptr, KX_ErrTxt_Var);
}

TEST_F(Library, ShutdownReportsEveryCounterLeftInOrder) {
  EXPECT_EQ(1, KX_Startup(50000, FL_NOSTRETCH));
  ASSERT_NE(nullptr, KX_GetMem(10));
  ASSERT_NE(nullptr, KX_GetMem(10));
  // No bitmap or module exists; the counters are simply set. The -1 checks that a count below zero
  // is reported like one above it.
  KX_NbBmap_Var = 1;
  KX_NbDmaMod_Var = -1;
#ifndef _WIN32
  // The message buffer keeps only the last report, so the order of all three is checked through
  // the trace that KORVEX_DEBUG sends to stderr.
  setenv("KORVEX_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
#endif
  KX_ShutDown();
#ifndef _WIN32
  std::string trace = testing::internal::GetCapturedStderr();
  unsetenv("KORVEX_DEBUG");
  EXPECT_EQ(
      "Message : KX_NbBmap_Var: 1\nMessage : KX_NbAlloc_Var: 2\n"
      "Message : KX_NbDmaMod_Var: -1\n",
      trace);
#endif
  EXPECT_STREQ("KX_NbDmaMod_Var: -1", KX_Sys_Error_Message);
  KX_NbDmaMod_Var = 0;
}

TEST_F(Library, MessagesAreKeptBoundedAndSwitchedOffByFlError) {
  KX_Message("Disk ready");
  EXPECT_STREQ("Disk ready", KX_Sys_Error_Message);
  std::string longText(1000, 'm');
  KX_Message(longText.c_str());
  EXPECT_EQ(254u, strlen(KX_Sys_Error_Message));
  KX_Message("%s%s%n");  // a text, never a format
  EXPECT_STREQ("%s%s%n", KX_Sys_Error_Message);
  // With FL_ERROR set both calls must leave the previous text in the buffer, which is why the last
  // check expects the old string.
  KX_Flags_Var = FL_ERROR;
  KX_Message("ignored");
  KX_Error(13, "ignored too");
  EXPECT_STREQ("%s%s%n", KX_Sys_Error_Message);
}

TEST(Utilities, RandomFollowsTheFixedGenerator) {
  KX_Sys_RandSeed_Var = 1;
  // n = 32767 gives the raw draws of the generator.
  const u16 draws[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415};
  for (u16 d : draws) EXPECT_EQ(d, KX_Random(32767));
  KX_Sys_RandSeed_Var = 1;
  // A limit of 0 still uses up a draw: the next call works with the second draw, 130, and gives
  // 1000 * 130 / 32767 = 3.
  EXPECT_EQ(0, KX_Random(0));
  EXPECT_EQ(u16(1000u * 130 / 32767), KX_Random(1000));
  // A limit above 32767 must be handled as unsigned: 60000 * 10982 / 32767 gives 20109.
  EXPECT_EQ(u16(60000u * 10982 / 32767), KX_Random(60000));
  // Find the seed before a draw of 32767: s * 22695477 + 1 = 0x7FFF0000 (mod 2^32).
  u32 inverse = 22695477;
  // Newton's step for the inverse modulo 2^32. An odd number times itself is 1 modulo 8, so 3 bits
  // are right at the start and each round doubles them: 6, 12, 24, 48. Five rounds are more than
  // enough for 32 bits.
  for (int i = 0; i < 5; i++) inverse *= 2 - 22695477u * inverse;
  u32 beforeTop = (0x7FFF0000u - 1) * inverse;
  u32 beforeNext = (0x7FFE0000u - 1) * inverse;
  // The draw is bits 16 to 30 of the new seed, here 32767, the one draw at which the result
  // reaches the limit itself. One draw lower, 4 * 32766 / 32767 is cut to 3. Each call moves the
  // seed, so it is set again before every check.
  KX_Sys_RandSeed_Var = beforeTop;
  EXPECT_EQ(1, KX_Random(1));
  KX_Sys_RandSeed_Var = beforeTop;
  EXPECT_EQ(4, KX_Sys_Random(4));
  KX_Sys_RandSeed_Var = beforeNext;
  EXPECT_EQ(0, KX_Random(1));
  KX_Sys_RandSeed_Var = beforeNext;
  EXPECT_EQ(3, KX_Sys_Random(4));
  KX_Sys_RandSeed_Var = 1;
}

// An 80-bit extended value: sign, 15-bit biased exponent, 64-bit mantissa.
std::vector<u8> Extended(double value) {
  std::vector<u8> b(10, 0);
  if (value == 0) return b;
  bool negative = value < 0;
  if (negative) value = -value;
  // The loops bring the value into the range from 1 up to 2 and count the power of two in e. For
  // 11000, e is 13 and the field is 16396 (0x400C), so the bytes begin 40 0C AB E0.
  int e = 0;
  while (value >= 2) value /= 2, e++;
  while (value < 1) value *= 2, e--;
  // Scaling by 2^63 puts the leading 1 in the top bit, because this format stores that bit
  // explicitly.
  unsigned long long mantissa = static_cast<unsigned long long>(std::ldexp(value, 63));
  int field = e + 16383;
  // The sign shares the first byte with the upper 7 bits of the exponent; everything is stored
  // high byte first.
  b[0] = u8((negative ? 0x80 : 0) | (field >> 8));
  b[1] = u8(field);
  for (int i = 0; i < 8; i++) b[2 + i] = u8(mantissa >> (56 - 8 * i));
  return b;
}

TEST(Utilities, ExtendedToLongTakesTheIntegerPart) {
  struct Case {
    double value;
    i32 expected;
  } cases[] = {{11000, 11000}, {-11000, -11000}, {44100, 44100}, {22050, 22050},
               {1, 1},         {0, 0},           {0.5, 0},       {65535.75, 65535},
               {8000.9, 8000}};
  for (const Case &c : cases) EXPECT_EQ(c.expected, KX_ExtToLong(Extended(c.value).data())) << c.value;
}

TEST(Utilities, GiveExtensionAndUpperCase) {
  // A name that already has a dot, or an empty one, is left alone; a ">" does not count as a dot.
  struct Case {
    const char *name, *expected;
  } cases[] = {{"PAUSE", "PAUSE.IMM"}, {"A.B", "A.B"}, {"", ""}, {"DIR>FILE", "DIR>FILE.IMM"}};
  for (const Case &c : cases) {
    // The extension is appended in place, so the buffer needs room beyond the name.
    char name[32];
    strcpy(name, c.name);
    KX_GiveExtension(name, ".IMM");
    EXPECT_STREQ(c.expected, name);
  }
  // "{" comes right after "z" in ASCII and checks the upper end of the range, while the \xe9 bytes
  // must pass unchanged.
  char text[] = "abc XYZ 09 \xe9t\xe9 z{";
  KX_StrUpper(text);
  EXPECT_STREQ("ABC XYZ 09 \xe9T\xe9 Z{", text);
}

TEST(Utilities, ByteOrderReaders) {
  const u8 bytes[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(0x1234, KX_ReadMLWord(bytes));
  EXPECT_EQ(0x3412, KX_ReadLMWord(bytes));
  EXPECT_EQ(0x12345678u, KX_ReadMLLong(bytes));
  EXPECT_EQ(0x78563412u, KX_ReadLMLong(bytes));
  // Bytes of 0x80 and above would spoil the result if they were sign-extended before being
  // combined.
  const u8 high[] = {0xFF, 0xFE, 0x80, 0x01};
  EXPECT_EQ(0xFFFE, KX_ReadMLWord(high));
  EXPECT_EQ(0x0180FEFFu, KX_ReadLMLong(high));
}

}  // namespace
