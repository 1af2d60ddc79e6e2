// The joystick driver's detection, raw reads and three-step calibration, for
// the game's calibration screen; the records themselves stay in the platform
// layer (kx_sys_joystick.h).
#pragma once
#include "kx_types.h"

u16 KX_Sys_JoyIsHere();   // detection; 1 when a stick answered
void KX_Sys_JoyCalibre(); // nothing
// Button bits (1 first, 2 second); 0 when the driver has no device, 0xFFFF
// when the stick is absent or the read fails (x and y untouched).
u16 KX_Sys_GetJoyPosition(u16 stick, u16 *x, u16 *y);
u16 KX_Sys_JoyTest();     // direction and button bits of stick 0 (kx_input.h)
// Calibration steps: each busy-waits for a button on the raw stick.
void KX_Sys_JoyCalUpLeft(u16 stick);
void KX_Sys_JoyCalDownRight(u16 stick);
void KX_Sys_JoyCalCenter(u16 stick);
void KX_Sys_SetCalibration(u16 stick, u16 minX, u16 minY, u16 maxX, u16 maxY);
void KX_Sys_SaveCalibration(const char *path);  // null: completes the records only
u8 KX_Sys_LoadCalibration(const char *path);    // 1 when both sticks were read
