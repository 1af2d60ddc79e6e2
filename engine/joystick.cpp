// Joystick driver logic over the platform's joystick port: detection, scaled
// reads with a dead zone, the direction bits, the three calibration steps and
// the JOY1/JOY2 entries of the initialisation file.
#include <cstdio>

#include "kx_input.h"
#include "kx_sys_error.h"
#include "kx_sys_input.h"
#include "kx_sys_joystick.h"

WIN_JoyCal WIN_Joy[2];
static u8 WIN_JoyCount;  // devices the driver reports
u32 WIN_JoyStick[2] = {WIN_JOY_ABSENT, WIN_JOY_ABSENT};
const KX_Sys_JoyPort *KX_JoyPort_Var = &KX_Sys_Joystick;

namespace {

const u16 READ_FAILED = 0xFFFF;
const u32 DEAD_ZONE = 2000;
const u16 CENTRE = 32767;
const char SECTION[] = "Joystick";
const char *const KEYS[2] = {"JOY1", "JOY2"};

u16 Scale(u32 v, u16 min, u16 max, u16 deadLow, u16 deadHigh, u32 range) {
  if (v <= min)
    v = min;
  else if (v >= max)
    v = u32(max) - 1;
  if (deadLow < v && v < deadHigh) return CENTRE;
  return u16((v - min) * 65535u / (range ? range : 1));
}

// Read of a stick without its calibration.
u16 ReadRaw(u16 stick, u16 *x, u16 *y) {
  if (WIN_JoyCount == 0) return 0;
  if (stick > 1 || WIN_JoyStick[stick] == WIN_JOY_ABSENT) return READ_FAILED;
  u32 rx, ry, buttons;
  if (!KX_JoyPort_Var->position(WIN_JoyStick[stick], &rx, &ry, &buttons)) return READ_FAILED;
  *x = u16(rx);
  *y = u16(ry);
  return u16(buttons);
}

// Waits for a button, then (when asked) for its release; x and y keep the
// last position read. A stick that cannot be read ends the wait at once (a
// machine without one would wait for ever); window messages go on being
// handled meanwhile.
void WaitButton(u16 stick, u16 *x, u16 *y, bool release) {
  u16 r;
  for (;;) {
    if (WIN_JoyCount == 0) return;
    r = ReadRaw(stick, x, y);
    if (r != 0) break;
    KX_Sys_PumpEvents();
  }
  if (r == READ_FAILED || !release) return;
  u16 ox, oy;
  for (;;) {
    r = ReadRaw(stick, &ox, &oy);
    if (r == 0 || r == READ_FAILED) return;
    KX_Sys_PumpEvents();
  }
}

void Complete(WIN_JoyCal &c) {
  c.rangeX = u32(c.maxX) - c.minX;
  c.rangeY = u32(c.maxY) - c.minY;
  if (c.rangeX == 0) c.rangeX = 1;
  if (c.rangeY == 0) c.rangeY = 1;
  c.deadLowX = u16(c.centreX - DEAD_ZONE);
  c.deadLowY = u16(c.centreY - DEAD_ZONE);
  c.deadHighX = u16(c.centreX + DEAD_ZONE);
  c.deadHighY = u16(c.centreY + DEAD_ZONE);
}

}  // namespace

u16 KX_Sys_JoyIsHere() {
  u32 devices = KX_JoyPort_Var->devices();
  WIN_JoyCount = u8(devices > 255 ? 255 : devices);
  WIN_JoyStick[0] = WIN_JoyStick[1] = WIN_JOY_ABSENT;
  if (WIN_JoyCount == 0) return 0;
  for (u32 id = 0; id < 2; id++) {
    u32 x, y, buttons;
    if (KX_JoyPort_Var->position(id, &x, &y, &buttons)) WIN_JoyStick[id] = id;
  }
  return WIN_JoyStick[0] == WIN_JOY_ABSENT && WIN_JoyStick[1] == WIN_JOY_ABSENT ? 0 : 1;
}

void KX_Sys_JoyCalibre() {}

u16 KX_Sys_GetJoyPosition(u16 stick, u16 *x, u16 *y) {
  u16 rx = 0, ry = 0;
  u16 r = ReadRaw(stick, &rx, &ry);
  if (WIN_JoyCount == 0 || r == READ_FAILED) return r;
  const WIN_JoyCal &c = WIN_Joy[stick];
  if (c.calibrated) {
    rx = Scale(rx, c.minX, c.maxX, c.deadLowX, c.deadHighX, c.rangeX);
    ry = Scale(ry, c.minY, c.maxY, c.deadLowY, c.deadHighY, c.rangeY);
  }
  *x = rx;
  *y = ry;
  return r;
}

u16 KX_Sys_JoyTest() {
  if (WIN_JoyCount == 0 || WIN_JoyStick[0] == WIN_JOY_ABSENT || !WIN_Joy[0].calibrated) return 0;
  u16 x = 0, y = 0;
  u16 buttons = KX_Sys_GetJoyPosition(0, &x, &y);
  if (buttons == READ_FAILED) return 0;
  u16 bits = 0;
  if (x > 45000) bits |= KX_JOY_RIGHT;
  if (x < 17000) bits |= KX_JOY_LEFT;
  if (y > 45000) bits |= KX_JOY_DOWN;
  if (y < 17000) bits |= KX_JOY_UP;
  if (buttons == 1) bits |= KX_JOY_BUTTON1;
  if (buttons == 2) bits |= KX_JOY_BUTTON2;
  return bits;
}

void KX_Sys_JoyCalUpLeft(u16 stick) {
  if (stick > 1) return;
  WIN_JoyCal &c = WIN_Joy[stick];
  c.calibrated = 0;
  c.minX = c.minY = 0;
  WaitButton(stick, &c.minX, &c.minY, true);
  KX_Printf("cal up-left : %d %d\n", c.minX, c.minY);
}

void KX_Sys_JoyCalDownRight(u16 stick) {
  if (stick > 1) return;
  WIN_JoyCal &c = WIN_Joy[stick];
  c.maxX = c.maxY = 0;
  WaitButton(stick, &c.maxX, &c.maxY, true);
  KX_Printf("cal down-right : %d %d\n", c.maxX, c.maxY);
}

void KX_Sys_JoyCalCenter(u16 stick) {
  if (stick > 1) return;
  WIN_JoyCal &c = WIN_Joy[stick];
  u16 x = 0, y = 0;
  WaitButton(stick, &x, &y, false);
  c.centreX = x;
  c.centreY = y;
  c.calibrated = 1;
}

void KX_Sys_SetCalibration(u16 stick, u16 minX, u16 minY, u16 maxX, u16 maxY) {
  if (stick > 1) return;
  WIN_Joy[stick].minX = minX;
  WIN_Joy[stick].minY = minY;
  WIN_Joy[stick].maxX = maxX;
  WIN_Joy[stick].maxY = maxY;
}

void KX_Sys_SaveCalibration(const char *path) {
  for (int stick = 0; stick < 2; stick++) {
    WIN_JoyCal &c = WIN_Joy[stick];
    char text[80];
    snprintf(text, sizeof text, "%d %d %d %d %d %d", c.minX, c.minY, c.maxX, c.maxY,
             int(c.centreX), int(c.centreY));
    Complete(c);
    if (path) KX_JoyPort_Var->writeString(SECTION, KEYS[stick], text, path);
  }
}

u8 KX_Sys_LoadCalibration(const char *path) {
  WIN_Joy[0].calibrated = WIN_Joy[1].calibrated = 0;
  for (int stick = 0; stick < 2; stick++) {
    char text[255];
    KX_JoyPort_Var->readString(SECTION, KEYS[stick], "FALSE", text, sizeof text, path);
    int v[6];
    // "FALSE", anything that is not six numbers, and a centre that does not
    // lie between the extremes, leave the stick uncalibrated.
    if (sscanf(text, "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return 0;
    for (int i = 0; i < 6; ++i)
      if (v[i] < 0 || v[i] > 65535) return 0;
    if (!(v[0] < v[4] && v[4] < v[2]) || !(v[1] < v[5] && v[5] < v[3])) return 0;
    WIN_JoyCal &c = WIN_Joy[stick];
    c.minX = u16(v[0]);
    c.minY = u16(v[1]);
    c.maxX = u16(v[2]);
    c.maxY = u16(v[3]);
    c.centreX = u32(v[4]);
    c.centreY = u32(v[5]);
    Complete(c);
    c.calibrated = 1;
  }
  return 1;
}
