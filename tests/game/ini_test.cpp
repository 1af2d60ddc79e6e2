// The initialisation file: defaults, every key, the engine-sound buffering,
// read through the platform's profile reader from a real file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ini.h"

namespace fs = std::filesystem;

namespace {

// Checks how settings in an ini file reach the game's globals, and what those hold when a key or
// the whole file is absent. The fixture makes a fresh temporary directory current, so the relative
// path given to the loader finds the file Write puts there. The buffering globals outlive a test,
// so SetUp presets them before each load.
class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("racer_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::current_path(dir);
    F1_NbBufferEngine = 30;
    kDoubleBufferSize = 200;
  }
  void TearDown() override {
    // Step out first: Windows will not remove a process's current directory.
    fs::current_path(old);
    fs::remove_all(dir);
  }
  void Write(const std::string &text) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(dir / "data" / "Travone.ini") << text;
  }
  fs::path old, dir;
};

TEST_F(IniFile, MissingFileGivesDefaults) {
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  EXPECT_EQ(3, F1_CpuSpeed);
  EXPECT_EQ(3452, F1_NetPort);
  EXPECT_EQ(0, F1_MidiType);
  EXPECT_EQ(0, F1_Protocol);
  EXPECT_EQ(0, F1_MusicType);
  EXPECT_EQ(-4, F1_JoyType);
  EXPECT_EQ(30, F1_NbBufferEngine);
  EXPECT_EQ(200, kDoubleBufferSize);
}

TEST_F(IniFile, EveryKeyIsRead) {
  Write("[Engine]\r\nSpeed=1\r\n[Port]\r\nPort=5000\r\n[Midi]\r\nMidi=2\r\n"
        "[Network]\r\nProtocol=3\r\n[Music]\r\nType=1\r\n[Joystick]\r\nType=-7\r\n");
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  EXPECT_EQ(1, F1_CpuSpeed);
  EXPECT_EQ(5000, F1_NetPort);
  EXPECT_EQ(2, F1_MidiType);
  EXPECT_EQ(3, F1_Protocol);
  EXPECT_EQ(1, F1_MusicType);
  EXPECT_EQ(-7, F1_JoyType);
  // Speed=1 also picks the buffering: 10 and 1000 replace the preset 30 and 200.
  EXPECT_EQ(10, F1_NbBufferEngine);
  EXPECT_EQ(1000, kDoubleBufferSize);
}

TEST_F(IniFile, KeysMissingFromAFileKeepTheirDefaults) {
  Write("[Music]\nType=1\n[Joystick]\nJOY1=FALSE\n");
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  EXPECT_EQ(1, F1_MusicType);
  EXPECT_EQ(-4, F1_JoyType);
  EXPECT_EQ(3452, F1_NetPort);
  EXPECT_EQ(3, F1_CpuSpeed);
}

TEST_F(IniFile, NonNumericValueReadsAsZero) {
  // Leading digits count: "2x" gives 2, while "abc" gives 0 and not the default 3452.
  Write("[Port]\nPort=abc\n[Engine]\nSpeed=2x\n");
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  EXPECT_EQ(0, F1_NetPort);
  EXPECT_EQ(2, F1_CpuSpeed);
}

TEST(IniBuffering, BySpeedClass) {
  struct Case { i32 speed, buffers, bytes; } cases[] = {
      {0, 20, 600}, {1, 10, 1000}, {2, 20, 300}, {3, 30, 200}, {7, 30, 200}, {-1, 30, 200},
  };
  for (auto &c : cases) {
    // Reset each time, so the 20 and 300 of speed 2 cannot carry over into speed 3.
    F1_NbBufferEngine = 30;
    kDoubleBufferSize = 200;
    F1_SetEngineBuffering(c.speed);
    EXPECT_EQ(c.buffers, F1_NbBufferEngine) << c.speed;
    EXPECT_EQ(c.bytes, kDoubleBufferSize) << c.speed;
  }
}

TEST(IniReader, LongValueIsCutToTheBuffer) {
  char out[8];
  // With no such file the default is copied: 8 bytes hold 7 characters and the terminator, which
  // the returned length leaves out.
  u32 n = F1_ReadProfileString("None", "None", "0123456789", out, sizeof(out), "no-such.ini");
  EXPECT_EQ(7u, n);
  EXPECT_STREQ("0123456", out);
}

}  // namespace
