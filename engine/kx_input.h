// Korvex input and time: key map reads, typed characters, special keys,
// joystick bits, the mouse, the millisecond timer with its busy-wait delay,
// the frame regulator and a message-pumping wait. Every read passes through
// the input recorder hook so a recording can replay what the game read.
#pragma once
#include "kx_types.h"

// Joystick bits.
enum : u16 { KX_JOY_UP = 1, KX_JOY_DOWN = 2, KX_JOY_LEFT = 4, KX_JOY_RIGHT = 8,
             KX_JOY_BUTTON1 = 16, KX_JOY_BUTTON2 = 32 };
// Mouse buttons.
enum : u16 { KX_MOUSE_LEFT = 1, KX_MOUSE_RIGHT = 2 };
// Key-map entry of special-key pair i (0 to 15).
const u16 KX_SPECIALKEY_BASE = 0xDA;

extern u8 KX_SpecialKeyFlag_Var;      // 1 while special keys are on
extern u8 KX_SpecialKey_Var[16][2];   // virtual-key pairs; 255 = no key
extern u8 KX_JoystickPresent_Var;
extern u8 KX_MousePresent_Var;        // 1 while the library mouse is on
extern u8 KX_SystemMouse_Var;         // 1: the game uses the system cursor
extern u32 KX_RegulePeriod_Var;       // ms per regulated frame
extern u32 KX_ReguleLast_Var;

// The input recorder sees every value read (size 1 byte, 2 word) and returns
// the value the game gets; null passes values through unchanged.
typedef u16 (*KX_InputRecorder)(u16 value, u16 size);
extern KX_InputRecorder KX_InputRecorder_Var;

// The joystick driver: detection, calibration and the current bits. Null
// entries mean no joystick.
struct KX_JoystickDriver {
  u8 (*detect)();
  void (*calibrate)();
  u16 (*read)();  // joystick bits
};
extern KX_JoystickDriver KX_Joystick_Var;

// Keyboard (each read pumps the window messages first).
u8 KX_KeyMap(u16 key);    // 1 while held; keys 0 to 255
u16 KX_ReadKey();         // oldest typed character (OEM), 0 when none
u16 KX_WaitKey();
void KX_FlushKbd();       // also forgets key presses not read yet
u16 KX_IsKeyPressed();    // 1 when the latest key message was a key-down
void KX_WaitNoKey();
u16 KX_KeyPressed();      // always 0 on this platform
void KX_InstallSpecialKey();
void KX_UninstallSpecialKey();
void KX_SetSpecialKey(i16 n, u8 key1, u8 key2);  // n 1 to 16; others ignored

// Joystick.
void KX_InitJoystick();
u16 KX_ReadJoystick(u16 flags);  // flags & 4: the arrow keys, Space and Enter do not count

// Mouse (does nothing, and reads zeros, while the library mouse is off).
void KX_ReadMouse(u16 *x, u16 *y, u16 *buttons);
void KX_MouseMoveRead(i16 *dx, i16 *dy, u16 *buttons);
void KX_WaitNoMouse();
void KX_PosMouse(i16 x, i16 y);
void KX_MouseRange(i16 x1, i16 y1, i16 x2, i16 y2);
void KX_SetMouseSpeed(i16 speed);

// Timer.
u32 KX_ReadTimer();            // ms of the system's multimedia clock
u64 KX_ReadMicros();           // microseconds of the performance counter
u32 KX_Delay(u32 ms);          // busy wait, no messages handled; the last timer value
void KX_InitReguler(u16 framesPerSecond);
i32 KX_Regule();               // ms that were left of the frame (negative: late)
// Waits ms milliseconds while window messages keep being handled.
void KX_WaitPumping(u32 ms);
