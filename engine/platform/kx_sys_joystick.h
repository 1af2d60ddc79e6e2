// Joystick driver: detection of up to two analogue sticks, the three-step
// calibration, scaled reads (0..65535, 32767 in the dead zone around the
// centre), the direction bits of stick 0 and the calibration's storage as
// JOY1 and JOY2 in the [Joystick] section of the game's initialisation file.
#pragma once
#include "kx_joycal.h"

struct WIN_JoyCal {
  u16 minX, minY;            // raw position at the top-left corner
  u16 maxX, maxY;            // raw position at the bottom-right corner
  u16 deadLowX, deadLowY;    // centre - 2000, wrapping
  u16 deadHighX, deadHighY;  // centre + 2000, wrapping
  u32 rangeX, rangeY;        // max - min, at least 1
  u32 centreX, centreY;      // raw position at the centre
  u8 calibrated;             // 1 when the record is complete
};

const u32 WIN_JOY_ABSENT = 0xFFFF;  // id of a stick that did not answer
extern WIN_JoyCal WIN_Joy[2];
extern u32 WIN_JoyStick[2];         // 0 and 1, or WIN_JOY_ABSENT

// What the driver needs of the system.
struct KX_Sys_JoyPort {
  u32 (*devices)();  // joystick devices the driver reports
  // Raw position and button bits of joystick id; 1 done, 0 failed.
  u8 (*position)(u32 id, u32 *x, u32 *y, u32 *buttons);
  // Profile string of [section] key into out (size bytes, terminated), def
  // when missing.
  void (*readString)(const char *section, const char *key, const char *def, char *out, u32 size,
                     const char *path);
  u8 (*writeString)(const char *section, const char *key, const char *value,
                    const char *path);  // 1 done
};
extern const KX_Sys_JoyPort KX_Sys_Joystick;  // the platform's own
extern const KX_Sys_JoyPort *KX_JoyPort_Var;
