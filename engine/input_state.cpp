// The key map, typed-character buffer and mouse buttons that the window
// procedure fills through the WIN_ entry points. Plain state with no system
// calls, shared by the Windows platform and the host stand-in.
#include <cstring>

#include "kx_input.h"
#include "kx_sys_input.h"

u8 KX_SpecialKeyFlag_Var;
u8 KX_SpecialKey_Var[16][2];

namespace {

const int kKeys = 256;
const int kTyped = 16;

u8 keyMap[kKeys];
u8 lastKeyState;
u16 typed[kTyped];
u16 typedCount;
u16 mouseButtons;

// Keypad keys also answer as the character they type.
u16 FoldKeypad(u16 key) {
  if (key >= 96 && key <= 105) return u16(key - 96 + '0');
  switch (key) {
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    default: return key;
  }
}

}  // namespace

void WIN_SetKeyMap(u16 key, u16 down) {
  if (key >= kKeys) return;
  u8 value = down ? 1 : 0;
  lastKeyState = value;
  keyMap[key] = value;
  u16 folded = FoldKeypad(key);
  keyMap[folded] = value;
  if (!KX_SpecialKeyFlag_Var) return;
  for (int i = 0; i < 16; ++i) {
    if (KX_SpecialKey_Var[i][0] == folded || KX_SpecialKey_Var[i][1] == folded) {
      keyMap[KX_SPECIALKEY_BASE + i] = value;
      break;
    }
  }
}

void WIN_PutKeyBuffer(u16 character) {
  if (typedCount < kTyped) typed[typedCount++] = character;
}

void WIN_ClearKeyMap() { memset(keyMap, 0, sizeof keyMap); }

void WIN_ClickMouseEvent(u32, u32 wParam) { mouseButtons = u16(wParam & 3); }

u16 WIN_GetClickMouse() { return mouseButtons; }

void WIN_SetClickMouse(u16 buttons) { mouseButtons = buttons; }

u8 KX_KeyState(u16 key) { return key < kKeys ? keyMap[key] : 0; }

u8 KX_LastKeyState() { return lastKeyState; }

u16 KX_TakeTypedChar() {
  if (typedCount == 0) return 0;
  u16 c = typed[0];
  memmove(typed, typed + 1, (typedCount - 1) * sizeof typed[0]);
  --typedCount;
  return c;
}

void KX_Sys_InstallKbd() { typedCount = 0; }
