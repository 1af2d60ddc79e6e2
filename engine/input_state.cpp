// The key map, typed-character buffer and mouse buttons that the window
// procedure fills through the WIN_ entry points. Plain state with no system
// calls, shared by the Windows platform and the host stand-in.
//
// A press is latched until it has been read: a key or button pressed and
// released between two reads (a quick tap, both messages handled by one
// pump) still reads as down once. A key's press read through the key map
// also counts as the "key pressed" of KX_LastKeyState, so that the key that
// opened a wait does not end it too.
#include <cstring>

#include "kx_input.h"
#include "kx_sys_input.h"

u8 KX_SpecialKeyFlag_Var;
u8 KX_SpecialKey_Var[16][2];

namespace {

const int kKeys = 256;
const int kTyped = 16;

u8 keyMap[kKeys];
u8 keyLatch[kKeys];    // pressed since the entry was last read
u8 anyKeyFrom[kKeys];  // the entries of the press that anyKeyLatch holds
u8 anyKeyLatch;        // a key went down since KX_LastKeyState was read
u8 lastKeyState;
u16 typed[kTyped];
u16 typedCount;
u16 mouseButtons;
u16 mouseLatch;  // buttons pressed since the buttons were last taken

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
  u16 entries[3] = {key, FoldKeypad(key), kKeys};
  if (KX_SpecialKeyFlag_Var) {
    for (int i = 0; i < 16; ++i) {
      if (KX_SpecialKey_Var[i][0] == entries[1] || KX_SpecialKey_Var[i][1] == entries[1]) {
        entries[2] = u16(KX_SPECIALKEY_BASE + i);
        break;
      }
    }
  }
  // A repeat of a held key is no new press.
  bool press = value && !keyMap[key];
  if (press) {
    anyKeyLatch = 1;
    memset(anyKeyFrom, 0, sizeof anyKeyFrom);
  }
  for (u16 e : entries) {
    if (e >= kKeys) continue;
    if (press) keyLatch[e] = anyKeyFrom[e] = 1;
    keyMap[e] = value;
  }
}

void WIN_PutKeyBuffer(u16 character) {
  if (typedCount < kTyped) typed[typedCount++] = character;
}

void KX_DropKeyLatches() {
  memset(keyLatch, 0, sizeof keyLatch);
  anyKeyLatch = 0;
}

void WIN_ClearKeyMap() {
  memset(keyMap, 0, sizeof keyMap);
  KX_DropKeyLatches();
}

void WIN_ClickMouseEvent(u32, u32 wParam) {
  u16 buttons = u16(wParam & 3);
  mouseLatch = u16(mouseLatch | (buttons & ~mouseButtons));
  mouseButtons = buttons;
}

u16 WIN_GetClickMouse() { return u16(mouseButtons | mouseLatch); }

void WIN_SetClickMouse(u16 buttons) {
  mouseButtons = buttons;
  mouseLatch = 0;
}

void KX_TakeClickLatch() { mouseLatch = 0; }

u8 KX_KeyState(u16 key) {
  if (key >= kKeys) return 0;
  u8 state = u8(keyMap[key] | keyLatch[key]);
  if (state && anyKeyFrom[key]) anyKeyLatch = 0;
  keyLatch[key] = 0;
  return state;
}

u8 KX_LastKeyState() {
  u8 state = u8(lastKeyState | anyKeyLatch);
  anyKeyLatch = 0;
  return state;
}

u16 KX_TakeTypedChar() {
  if (typedCount == 0) return 0;
  u16 c = typed[0];
  memmove(typed, typed + 1, (typedCount - 1) * sizeof typed[0]);
  --typedCount;
  return c;
}

void KX_Sys_InstallKbd() { typedCount = 0; }
