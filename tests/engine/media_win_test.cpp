// The real winmm services on a machine without joystick, MIDI output or CD
// drive: every path fails cleanly and nothing waits; the calibration goes
// through a real initialisation file.
#include <gtest/gtest.h>

#include <string>

#include "kx_arena.h"
#include "kx_lib.h"
#include "kx_music.h"
#include "kx_sys_joystick.h"
#include "kx_sys_mci.h"
#include "kx_testlib.h"

namespace {

int cdCalls;
void CdCallback(u16, const char *text) {
  cdCalls++;
  EXPECT_NE('\0', text[0]) << "the error has a text";
}

TEST(MediaWin, JoystickWithoutSticks) {
  u16 here = KX_Sys_JoyIsHere();
  EXPECT_EQ(0, here) << "no joystick is attached here";
  u16 x = 1, y = 2;
  u16 r = KX_Sys_GetJoyPosition(0, &x, &y);
  EXPECT_TRUE(r == 0 || r == 0xFFFF) << r;
  EXPECT_EQ(1, x);
  EXPECT_EQ(0, KX_Sys_JoyTest());
  // Calibration on an absent stick returns instead of waiting for a button.
  KX_Sys_JoyCalUpLeft(0);
  KX_Sys_JoyCalDownRight(0);
  KX_Sys_JoyCalCenter(0);
}

TEST(MediaWin, CalibrationThroughAnInitialisationFile) {
  kxtest::TempDir dir;
  std::string path = (dir.path() / "F1.INI").string();
  KX_Sys_SetCalibration(0, 100, 200, 60000, 61000);
  WIN_Joy[0].centreX = 30000;
  WIN_Joy[0].centreY = 31000;
  KX_Sys_SetCalibration(1, 10, 10, 50000, 50000);
  WIN_Joy[1].centreX = WIN_Joy[1].centreY = 25000;
  KX_Sys_SaveCalibration(path.c_str());
  std::string text;
  for (unsigned char c : kxtest::ReadBytes(path)) text += char(c);
  EXPECT_NE(std::string::npos, text.find("[Joystick]")) << text;
  EXPECT_NE(std::string::npos, text.find("JOY1=100 200 60000 61000 30000 31000")) << text;
  WIN_Joy[0] = WIN_JoyCal{};
  EXPECT_EQ(1, KX_Sys_LoadCalibration(path.c_str()));
  EXPECT_EQ(1, WIN_Joy[0].calibrated);
  EXPECT_EQ(59900u, WIN_Joy[0].rangeX);
  EXPECT_EQ(29000, WIN_Joy[0].deadLowY);
  kxtest::WriteString(path, "[Joystick]\r\nJOY1=1 2 5 6 3 4\r\n");
  EXPECT_EQ(0, KX_Sys_LoadCalibration(path.c_str())) << "no JOY2";
  EXPECT_EQ(1, WIN_Joy[0].calibrated);
  EXPECT_EQ(0, WIN_Joy[1].calibrated);
  EXPECT_EQ(0, KX_Sys_LoadCalibration((dir.path() / "NONE.INI").string().c_str()));
  EXPECT_EQ(0, WIN_Joy[0].calibrated);
}

TEST(MediaWin, MusicWithoutDevices) {
  kxtest::ResetLibrary();
  KX_Flags_Var = FL_ERROR;
  KX_MemAsked_Var = 100000;
  ASSERT_EQ(0, KX_InitMemManager());
  KX_InitMidiSystem();
  // Whether or not the system offers a MIDI output, a missing file gives no record.
  EXPECT_EQ(nullptr, KX_LoadMidiFile("NOSUCH.MID"));
  EXPECT_EQ(0, KX_NbMidi_Var);
  cdCalls = 0;
  if (KX_InitCD(CdCallback)) {
    // A device without a disc: the play fails through the callback.
    EXPECT_EQ(0, KX_PlayCD(2, 1));
    EXPECT_EQ(1, cdCalls);
  } else {
    EXPECT_EQ(0, cdCalls);
    EXPECT_EQ(0, KX_PlayCD(2, 1));
  }
  EXPECT_EQ(1, KX_CloseCD());
  char text[256];
  KX_Sys_MciPort.errorText(263, text, sizeof text);
  EXPECT_NE('\0', text[0]);
  EXPECT_EQ(0, KX_NbAlloc_Var);
  KX_ShutMemManager();
  kxtest::ResetLibrary();
}

}  // namespace
