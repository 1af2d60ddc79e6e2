// Joystick driver against a scripted port: detection, scaled reads and the
// dead zone, the direction bits, the calibration steps and JOY1/JOY2.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "kx_input.h"
#include "kx_sys_joystick.h"

namespace {

struct Sample {
  u32 x, y, buttons;
};

struct FakeJoy {
  u32 devices = 16;
  bool answers[2] = {true, true};
  Sample now[2] = {};
  std::deque<Sample> script;  // consumed by reads of stick 0 before `now`
  int reads = 0;
  std::map<std::string, std::string> profile;  // key -> value
  std::string lastPath;
};
// The port's callbacks are plain function pointers and cannot capture, so they reach the current
// test's FakeJoy through this pointer. SetUp sets it, and it is null between tests.
FakeJoy *fake;

const KX_Sys_JoyPort kFakePort = {
    []() -> u32 { return fake->devices; },
    [](u32 id, u32 *x, u32 *y, u32 *buttons) -> u8 {
      fake->reads++;
      // Like an unplugged stick, a failed read leaves the outputs untouched. Identifiers above 1
      // fail even though 16 devices are reported.
      if (id > 1 || !fake->answers[id]) return 0;
      Sample s = fake->now[id];
      // Each read of stick 0 takes one scripted sample; once the script is empty, reads repeat
      // `now`.
      if (id == 0 && !fake->script.empty()) {
        s = fake->script.front();
        fake->script.pop_front();
      }
      *x = s.x;
      *y = s.y;
      *buttons = s.buttons;
      return 1;
    },
    [](const char *section, const char *key, const char *def, char *out, u32 size,
       const char *path) {
      EXPECT_STREQ("Joystick", section);
      fake->lastPath = path ? path : "";
      // A missing key yields the caller's default, as the Windows profile functions do.
      auto it = fake->profile.find(key);
      snprintf(out, size, "%s", it == fake->profile.end() ? def : it->second.c_str());
    },
    [](const char *section, const char *key, const char *value, const char *path) -> u8 {
      EXPECT_STREQ("Joystick", section);
      // The path must not be null here, as a std::string cannot be assigned from a null pointer. A
      // save without a path has to stop before this call.
      fake->lastPath = path;
      fake->profile[key] = value;
      return 1;
    },
};

class Joystick : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &joy;
    KX_JoyPort_Var = &kFakePort;
    for (auto &c : WIN_Joy) c = WIN_JoyCal{};
  }
  void TearDown() override {
    // The real port goes back first and detection runs again, so the stick identifiers no longer
    // come from the fake. Only then can `fake` be cleared.
    KX_JoyPort_Var = &KX_Sys_Joystick;
    KX_Sys_JoyIsHere();
    fake = nullptr;
  }
  // Stick 0 calibrated with min 1000, max 60000 and centre 30000 on both axes.
  void Calibrate() {
    KX_Sys_SetCalibration(0, 1000, 1000, 60000, 60000);
    WIN_Joy[0].centreX = WIN_Joy[0].centreY = 30000;
    // Saving without a path writes nothing but still derives the range, 59000, and the dead zone,
    // 28000 to 32000, from the limits and centre set above.
    KX_Sys_SaveCalibration(nullptr);
    WIN_Joy[0].calibrated = 1;
  }
  FakeJoy joy;
};

TEST_F(Joystick, Detection) {
  struct Case {
    u32 devices;
    bool a0, a1;
    u16 result;
    u32 id0, id1;
  } cases[] = {
      {0, true, true, 0, WIN_JOY_ABSENT, WIN_JOY_ABSENT},
      {16, false, false, 0, WIN_JOY_ABSENT, WIN_JOY_ABSENT},
      {2, true, true, 1, 0, 1},
      {16, false, true, 1, WIN_JOY_ABSENT, 1},
  };
  // The result says whether a stick was found and is not a count: it is 1 with both sticks and
  // also when stick 1 alone answers.
  for (const Case &c : cases) {
    joy.devices = c.devices;
    joy.answers[0] = c.a0;
    joy.answers[1] = c.a1;
    EXPECT_EQ(c.result, KX_Sys_JoyIsHere()) << c.devices << c.a0 << c.a1;
    EXPECT_EQ(c.id0, WIN_JoyStick[0]);
    EXPECT_EQ(c.id1, WIN_JoyStick[1]);
  }
  // Stick 0 absent: its reads fail and it gives no direction bits.
  u16 x = 5, y = 6;
  // An absent stick gives 0xFFFF while another is present, and the caller's x and y keep their
  // values. With no device at all the result is 0, the same as no button pressed.
  EXPECT_EQ(0xFFFF, KX_Sys_GetJoyPosition(0, &x, &y));
  EXPECT_EQ(5, x);
  EXPECT_EQ(6, y);
  WIN_Joy[0].calibrated = 1;
  EXPECT_EQ(0, KX_Sys_JoyTest());
  joy.devices = 0;
  KX_Sys_JoyIsHere();
  EXPECT_EQ(0, KX_Sys_GetJoyPosition(0, &x, &y)) << "no device at all";
}

TEST_F(Joystick, CalibratedReadsAreScaledWithADeadZone) {
  ASSERT_EQ(1, KX_Sys_JoyIsHere());
  joy.now[0] = {12345, 54321, 2};
  u16 x = 0, y = 0;
  EXPECT_EQ(2, KX_Sys_GetJoyPosition(0, &x, &y));
  EXPECT_EQ(12345, x) << "uncalibrated: raw";
  EXPECT_EQ(54321, y);
  Calibrate();
  struct Case {
    u32 raw;
    u16 scaled;
  } cases[] = {
      {29000, 32767}, {31999, 32767}, {28001, 32767},
      {28000, u16(27000u * 65535u / 59000u)}, {32000, u16(31000u * 65535u / 59000u)},
      {1000, 0}, {10, 0}, {60000, u16(58999u * 65535u / 59000u)}, {65535, u16(58999u * 65535u / 59000u)},
  };
  // The dead zone excludes its edges: 28001 to 31999 read as the middle, 32767, while 28000 is
  // scaled to 27000 * 65535 / 59000 = 29990. Values below the minimum give 0. Values from the
  // maximum up count as 58999, one less than the range, so the top result is 65533.
  for (const Case &c : cases) {
    joy.now[0] = {c.raw, c.raw, 0};
    ASSERT_EQ(0, KX_Sys_GetJoyPosition(0, &x, &y));
    EXPECT_EQ(c.scaled, x) << c.raw;
    EXPECT_EQ(c.scaled, y) << c.raw;
  }
  // A centre below 2000 wraps the low edge: no dead zone on that axis.
  KX_Sys_SetCalibration(0, 0, 0, 4000, 4000);
  WIN_Joy[0].centreX = WIN_Joy[0].centreY = 1000;
  KX_Sys_SaveCalibration(nullptr);
  // 1000 - 2000 wraps to 64536, above the high edge of 3000. No value lies between the two, so
  // even the centre is scaled: 1000 * 65535 / 4000 = 16383.
  EXPECT_EQ(u16(1000 - 2000), WIN_Joy[0].deadLowX);
  joy.now[0] = {1000, 1000, 0};
  KX_Sys_GetJoyPosition(0, &x, &y);
  EXPECT_EQ(u16(1000u * 65535u / 4000u), x);
}

TEST_F(Joystick, DirectionAndButtonBits) {
  KX_Sys_JoyIsHere();
  joy.now[0] = {59000, 1000, 1};
  EXPECT_EQ(0, KX_Sys_JoyTest()) << "uncalibrated";
  Calibrate();
  struct Case {
    u32 x, y, buttons;
    u16 bits;
  } cases[] = {
      {30000, 30000, 0, 0},
      {59000, 30000, 0, KX_JOY_RIGHT},
      {1000, 59000, 0, KX_JOY_LEFT | KX_JOY_DOWN},
      {30000, 1000, 1, KX_JOY_UP | KX_JOY_BUTTON1},
      {30000, 30000, 2, KX_JOY_BUTTON2},
      {59000, 59000, 3, KX_JOY_RIGHT | KX_JOY_DOWN},
  };
  // Raw 59000 scales to 64424, far enough for right or down, and 1000 scales to 0 for left or up.
  // A button bit is given for exactly 1 or 2; both buttons together, 3, give none.
  for (const Case &c : cases) {
    joy.now[0] = {c.x, c.y, c.buttons};
    EXPECT_EQ(c.bits, KX_Sys_JoyTest()) << c.x << " " << c.y << " " << c.buttons;
  }
  // Through the library's reader, which adds nothing while no key is down.
  KX_InitJoystick();
  EXPECT_EQ(1, KX_JoystickPresent_Var);
  joy.now[0] = {59000, 30000, 2};
  EXPECT_EQ(KX_JOY_RIGHT | KX_JOY_BUTTON2, KX_ReadJoystick(4));
  // This flag is global and would otherwise make later tests read a stick.
  KX_JoystickPresent_Var = 0;
}

TEST_F(Joystick, ThreeStepCalibration) {
  KX_Sys_JoyIsHere();
  WIN_Joy[1].calibrated = 1;
  // Each corner step skips samples until a button is down, takes that first one and then reads on
  // to the release. The first step thus stores 700, 800 and not 710, 810; the second accepts
  // button 2 as well. The last sample is the centre.
  joy.script = {{500, 600, 0}, {700, 800, 1}, {710, 810, 1}, {0, 0, 0},
                {64000, 63000, 0}, {64100, 63100, 2}, {0, 0, 0},
                {32000, 31000, 1}};
  KX_Sys_JoyCalUpLeft(0);
  EXPECT_EQ(0, WIN_Joy[0].calibrated);
  EXPECT_EQ(700, WIN_Joy[0].minX);
  EXPECT_EQ(800, WIN_Joy[0].minY);
  KX_Sys_JoyCalDownRight(0);
  EXPECT_EQ(64100, WIN_Joy[0].maxX);
  EXPECT_EQ(63100, WIN_Joy[0].maxY);
  KX_Sys_JoyCalCenter(0);
  EXPECT_TRUE(joy.script.empty()) << "the centre does not wait for the release";
  EXPECT_EQ(1, WIN_Joy[0].calibrated);
  EXPECT_EQ(32000u, WIN_Joy[0].centreX);
  KX_Sys_SaveCalibration(nullptr);
  EXPECT_TRUE(joy.profile.empty()) << "no path: nothing written";
  EXPECT_EQ(64100u - 700u, WIN_Joy[0].rangeX);
  // The dead zone reaches 2000 to each side of the centre, 32000.
  EXPECT_EQ(30000, WIN_Joy[0].deadLowX);
  EXPECT_EQ(34000, WIN_Joy[0].deadHighX);

  // A stick that cannot be read ends each wait instead of hanging.
  joy.answers[0] = false;
  KX_Sys_JoyCalUpLeft(0);
  KX_Sys_JoyCalDownRight(0);
  KX_Sys_JoyCalCenter(0);
  joy.devices = 0;
  KX_Sys_JoyIsHere();
  KX_Sys_JoyCalUpLeft(1);
  KX_Sys_JoyCalCenter(1);
  EXPECT_EQ(0, WIN_Joy[1].minX);
}

TEST_F(Joystick, CalibrationInTheInitialisationFile) {
  KX_Sys_SetCalibration(0, 10, 20, 30, 40);
  WIN_Joy[0].centreX = 25;
  WIN_Joy[0].centreY = 35;
  KX_Sys_SaveCalibration("C:\\GAME\\F1.INI");
  // The order is minimum x and y, maximum x and y, then centre x and y. Both sticks are written,
  // so the untouched one is stored as zeros.
  EXPECT_EQ("10 20 30 40 25 35", joy.profile["JOY1"]);
  EXPECT_EQ("0 0 0 0 0 0", joy.profile["JOY2"]);
  EXPECT_EQ("C:\\GAME\\F1.INI", joy.lastPath);
  // Scaling divides by the range, so it must not be 0.
  EXPECT_EQ(1u, WIN_Joy[1].rangeX) << "a zero range counts as 1";

  struct Case {
    const char *joy1, *joy2;
    u8 result, cal0, cal1;
  } cases[] = {
      {nullptr, nullptr, 0, 0, 0},
      {"1000 1100 60000 61000 30000 31000", nullptr, 0, 1, 0},
      {"1000 1100 60000 61000 30000 31000", "FALSE", 0, 1, 0},
      {"1000 1100 60000 61000 30000 31000", "5 5 9 9 7 7", 1, 1, 1},
      {"1 2 3", "5 5 9 9 7 7", 0, 0, 0},
      // The centre must lie strictly between the extremes on both axes.
      {"1000 1100 60000 61000 30000 31000", "5 5 5 5 5 5", 0, 1, 0},
      {"1000 1100 60000 61000 60000 31000", "5 5 9 9 7 7", 0, 0, 0},
      {"1000 1100 60000 61000 30000 1100", "5 5 9 9 7 7", 0, 0, 0},
      {"60000 1100 1000 61000 30000 31000", "5 5 9 9 7 7", 0, 0, 0},
      {"-1 1100 60000 61000 30000 31000", "5 5 9 9 7 7", 0, 0, 0},
      {"1000 1100 70000 61000 30000 31000", "5 5 9 9 7 7", 0, 0, 0},
  };
  for (const Case &c : cases) {
    joy.profile.clear();
    if (c.joy1) joy.profile["JOY1"] = c.joy1;
    if (c.joy2) joy.profile["JOY2"] = c.joy2;
    // Both flags start at 1, so a 0 afterwards shows that the load itself cleared them. The result
    // is 1 only when both entries are valid, and a bad JOY1 also keeps a good JOY2 from being
    // taken. Numbers outside 0 to 65535, such as -1 and 70000, are refused.
    WIN_Joy[0].calibrated = WIN_Joy[1].calibrated = 1;
    EXPECT_EQ(c.result, KX_Sys_LoadCalibration("F1.INI")) << (c.joy1 ? c.joy1 : "-");
    EXPECT_EQ(c.cal0, WIN_Joy[0].calibrated);
    EXPECT_EQ(c.cal1, WIN_Joy[1].calibrated);
  }
  // 9 - 5 = 4 from the one accepted JOY2; the refused "5 5 5 5 5 5" after it did not replace the
  // range.
  EXPECT_EQ(4, WIN_Joy[1].rangeX) << "the last valid JOY2";
  joy.profile["JOY1"] = "1000 1100 60000 61000 30000 31000";
  KX_Sys_LoadCalibration("F1.INI");
  EXPECT_EQ(59000u, WIN_Joy[0].rangeX);
  EXPECT_EQ(59900u, WIN_Joy[0].rangeY);
  // The centre y of 31000 less and plus 2000 gives 29000 and 33000.
  EXPECT_EQ(29000, WIN_Joy[0].deadLowY);
  EXPECT_EQ(33000, WIN_Joy[0].deadHighY);
}

}  // namespace
