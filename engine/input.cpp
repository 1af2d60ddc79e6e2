// Portable keyboard, joystick, mouse and timer reads of the library. The
// platform keeps the state (kx_sys_input.h); every value read passes through
// the input recorder hook.
#include "kx_input.h"

#include "kx_sys_input.h"
#include "kx_sys_joystick.h"
#include "kx_sys_machine.h"

// Wraps the platform's input and clock calls so that keyboard, joystick and mouse values go
// through the optional recorder before the game sees them, while timer values go straight through.
// The recorder gets one call per value, in a fixed order within each function, so reordering those
// calls changes the stream a replay depends on. Joystick reads also merge in the keyboard through
// KX_KeyMap. The frame regulator keeps its period and last tick here, set by KX_InitReguler before
// KX_Regule paces the loop.
u8 KX_JoystickPresent_Var;
u8 KX_MousePresent_Var;
u8 KX_SystemMouse_Var;
u32 KX_RegulePeriod_Var;
u32 KX_ReguleLast_Var;
KX_InputRecorder KX_InputRecorder_Var;
// The platform joystick driver.
KX_JoystickDriver KX_Joystick_Var = {[]() -> u8 { return KX_Sys_JoyIsHere() ? 1 : 0; },
                                     KX_Sys_JoyCalibre, KX_Sys_JoyTest};

namespace {

u8 RecByte(u8 v) { return KX_InputRecorder_Var ? u8(KX_InputRecorder_Var(v, 1)) : v; }
u16 RecWord(u16 v) { return KX_InputRecorder_Var ? KX_InputRecorder_Var(v, 2) : v; }

}  // namespace

u8 KX_KeyMap(u16 key) { return RecByte(KX_Sys_KeyMap(key)); }

u16 KX_ReadKey() { return RecWord(KX_Sys_ReadKey()); }

u16 KX_WaitKey() {
  u16 c;
  while ((c = KX_ReadKey()) == 0) {
  }
  return c;
}

// Forgets what was typed and the presses not read yet: a wait that flushes
// first sees no key pressed before it.
void KX_FlushKbd() {
  // Draining goes through KX_ReadKey, so the recorder also sees each discarded character and the
  // final 0.
  while (KX_ReadKey() != 0) {
  }
  KX_DropKeyLatches();
}

void KX_Sys_FlushKbd() { KX_FlushKbd(); }

void KX_Sys_UninstallKbd() { KX_FlushKbd(); }

u16 KX_IsKeyPressed() { return RecWord(KX_Sys_IsKeyPressed()); }

void KX_WaitNoKey() {
  while (KX_IsKeyPressed() == 1) KX_FlushKbd();
}

u16 KX_KeyPressed() { return RecWord(KX_Sys_KeyPressed()); }

void KX_InstallSpecialKey() {
  KX_SpecialKeyFlag_Var = 1;
  // Installing wipes earlier pairs, so KX_SetSpecialKey has to come after it.
  for (auto &pair : KX_SpecialKey_Var) pair[0] = pair[1] = 255;
}

void KX_UninstallSpecialKey() { KX_SpecialKeyFlag_Var = 0; }

void KX_SetSpecialKey(i16 n, u8 key1, u8 key2) {
  // n counts from 1: pair 16 fills row 15, which answers as key-map entry 0xDA + 15 = 233.
  if (n < 1 || n > 16) return;
  KX_SpecialKey_Var[n - 1][0] = key1;
  KX_SpecialKey_Var[n - 1][1] = key2;
}

void KX_InitJoystick() {
  KX_JoystickPresent_Var = KX_Joystick_Var.detect ? KX_Joystick_Var.detect() : 0;
  if (KX_JoystickPresent_Var && KX_Joystick_Var.calibrate) KX_Joystick_Var.calibrate();
}

u16 KX_ReadJoystick(u16 flags) {
  u16 bits = 0;
  if (KX_JoystickPresent_Var && KX_Joystick_Var.read) bits = KX_Joystick_Var.read();
  // With bit 4 clear, the recorder gets six key bytes before the combined word; with it set, only
  // the word.
  if (!(flags & 4)) {
    static const struct {
      u16 key, bit;
    } kKeys[] = {{39, KX_JOY_RIGHT}, {37, KX_JOY_LEFT},    {38, KX_JOY_UP},
                 {40, KX_JOY_DOWN},  {32, KX_JOY_BUTTON1}, {13, KX_JOY_BUTTON2}};
    for (const auto &k : kKeys)
      if (KX_KeyMap(k.key)) bits |= k.bit;
  }
  return RecWord(bits);
}

void KX_ReadMouse(u16 *x, u16 *y, u16 *buttons) {
  u16 b = 0, px = 0, py = 0;
  if (KX_MousePresent_Var) KX_Sys_ReadMouse(&b, &px, &py);
  // A caller that asks only for the position leaves a pending click latched for the next button
  // read.
  if (buttons) KX_TakeClickLatch();
  // All three values are recorded even when the mouse is off or a pointer is null, keeping the
  // stream the same length.
  b = RecWord(b);
  px = RecWord(px);
  py = RecWord(py);
  if (buttons) *buttons = b;
  if (x) *x = px;
  if (y) *y = py;
}

void KX_MouseMoveRead(i16 *dx, i16 *dy, u16 *buttons) {
  u16 mx = 0, my = 0, b = 0;
  if (KX_MousePresent_Var) KX_Sys_MoveRead(&mx, &my, &b);
  if (buttons) KX_TakeClickLatch();
  mx = RecWord(mx);
  my = RecWord(my);
  b = RecWord(b);
  if (dx) *dx = i16(mx);
  if (dy) *dy = i16(my);
  if (buttons) *buttons = b;
}

void KX_WaitNoMouse() {
  u16 b;
  do {
    KX_ReadMouse(nullptr, nullptr, &b);
  } while (b != 0);
}

void KX_PosMouse(i16 x, i16 y) {
  if (KX_MousePresent_Var) KX_Sys_PosMouse(x, y);
}

void KX_MouseRange(i16 x1, i16 y1, i16 x2, i16 y2) {
  if (KX_MousePresent_Var) KX_Sys_MouseRange(x1, y1, x2, y2);
}

void KX_SetMouseSpeed(i16 speed) {
  if (KX_MousePresent_Var) KX_Sys_MouseSpeed(speed);
}

u32 KX_ReadTimer() { return KX_Sys_ReadTimer(); }
u64 KX_ReadMicros() { return KX_Sys_ReadMicros(); }

u32 KX_Delay(u32 ms) {
  u32 start = KX_ReadTimer();
  // Unsigned subtraction survives the timer wrapping: from 0xFFFFFFF0 to 0x10 counts as 32 ms.
  u32 now = start;
  while (now - start < ms) now = KX_ReadTimer();
  return now;
}

void KX_InitReguler(u16 framesPerSecond) {
  // Division truncates: 60 frames give 16 ms; 0 or more than 1000 give 0, so no waiting.
  KX_RegulePeriod_Var = framesPerSecond ? 1000u / framesPerSecond : 0;
  KX_ReguleLast_Var = KX_ReadTimer();
}

i32 KX_Regule() {
  // With a 40 ms period, 25 ms elapsed leaves 15 to wait; 55 gives -15 and no wait.
  i32 remaining = i32(KX_RegulePeriod_Var) - i32(KX_ReadTimer() - KX_ReguleLast_Var);
  if (remaining > 0) KX_Delay(u32(remaining));
  // Restarting from the present means a late frame's debt is not carried into the next.
  KX_ReguleLast_Var = KX_ReadTimer();
  return remaining;
}

void KX_WaitPumping(u32 ms) {
  u32 start = KX_ReadTimer();
  for (;;) {
    KX_Sys_PumpEvents();
    u32 spent = KX_ReadTimer() - start;
    if (spent >= ms) return;
    KX_Sys_IdleWait(ms - spent);
  }
}
