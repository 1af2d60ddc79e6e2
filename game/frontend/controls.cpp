// Control assignment: the capture of one input for a driving control with
// its refusals, and the names of the assignments.
#include "controls.h"

#include <cctype>
#include <cstdio>

#include "bitmap_slots.h"
#include "circprm.h"
#include "kx_input.h"
#include "language.h"
#include "menu.h"
#include "race_hooks.h"
#include "race_setup.h"
#include "shell.h"

// Captures the next input for a driving control as a pair of words, key and mode, and gives such
// pairs their names. WaitForEntryCTRL polls through PollInput, lets F1_ControlAccepts refuse or
// rewrite the mode, and then has F1_ControlConflict compare the pair with the assignments in
// CircPrm, looping until one passes. It sets the special-key slot but leaves CircPrm to its
// caller. The mode decides how the key word is read, so neither means much without the other.
const i16 kControlSlot[7] = {3, 4, 5, 6, 7, 9, 10};

i32 F1_ControlOfSlot(i16 slot) {
  for (i32 c = 0; c < kControls; ++c)
    if (kControlSlot[c] == slot) return c;
  return -1;
}

u16 *F1_ControlModeGlobal(i32 control) {
  // Same order as kControlSlot and as the keys and modes of CircPrm, since one control number
  // indexes them all.
  static u16 *const kGlobals[7] = {&Sts_KEY_RAPM, &Sts_KEY_RAPP, &Sts_KEY_CENTRAGE, &Sts_KEY_FREIN,
                                   &Sts_KEY_ACCL, &Sts_KEY_VOLANTD, &Sts_KEY_VOLANTG};
  return control >= 0 && control < kControls ? kGlobals[control] : nullptr;
}

static bool Steering(i32 control) { return control == CTL_LEFT || control == CTL_RIGHT; }

bool F1_ControlConflict(i32 control, u16 key, u16 mode) {
  // The centring control is exempt both ways: it may repeat another assignment, and others may
  // repeat it. An unknown slot arrives here as -1 and never conflicts.
  if (!CircPrm || control == CTL_CENTRE || control < 0 || control >= kControls) return false;
  for (i32 c = 0; c < kControls; ++c) {
    if (c == control || c == CTL_CENTRE) continue;
    // Both words must match. The mouse buttons all carry key 0, so only the mode tells them apart.
    if (CircPrm->keys[c] != key || CircPrm->modes[c] != mode) continue;
    if (mode == MODE_MOUSESTEER && Steering(c) && Steering(control)) continue;
    return true;
  }
  return false;
}

bool F1_ControlAccepts(i16 slot, u16 *key, u16 *mode) {
  if (slot == 9 || slot == 10) {
    if (*mode == MODE_MOUSERIGHT) return false;
    // The rewrite has to come before the conflict check, which allows sharing between the steering
    // controls only for MODE_MOUSESTEER.
    if (*mode == MODE_MOUSELEFT) *mode = MODE_MOUSESTEER;
  } else if (*mode == MODE_MOUSESTEER) {
    return false;
  }
  (void)key;
  return true;
}

namespace {

// The named keys in the order they are tested.
const u16 kNamedKeys[] = {27, 32, 13, 16, 17, 37, 39, 38, 40, 33, 34, 36, 35, 8};

// One poll of the inputs; true when one was taken.
bool PollInput(u16 *key, u16 *mode, bool *refused) {
  *refused = false;
  u16 joy = F1_RaceHooks.ReadJoystick();
  // A direction counts only while a button is held. Directions are tested first, so left with
  // button 1 down gives left, and button 1 alone gives the button.
  if (joy & (KX_JOY_BUTTON1 | KX_JOY_BUTTON2)) {
    static const u16 kOrder[] = {KX_JOY_LEFT, KX_JOY_RIGHT, KX_JOY_UP, KX_JOY_DOWN, KX_JOY_BUTTON1,
                                 KX_JOY_BUTTON2};
    for (u16 bit : kOrder)
      if (joy & bit) {
        *mode = MODE_JOYSTICK;
        *key = bit;
        return true;
      }
  }
  // Tested before typed characters, because the letter-or-digit rule below would refuse space or
  // escape. A named key uses its own code as the mode too.
  for (u16 k : kNamedKeys)
    if (KX_KeyMap(k)) {
      *mode = *key = k;
      return true;
    }
  u16 c = KX_ReadKey();
  if (c) {
    // Both letter cases become the same assignment, so the conflict check sees them as equal.
    c = u16(toupper(c & 0xFF));
    bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Q, P and 1 are the race's own keys.
    if (!letterOrDigit || c == 'Q' || c == 'P' || c == '1') {
      *refused = true;
      return false;
    }
    *mode = MODE_TYPED;
    *key = c;
    return true;
  }
  MPoint p;
  u16 buttons = GetMouseCoordinates(&p);
  if (buttons) {
    // Waits for the release so that one click is not taken again by the next poll. With both
    // buttons down the right one wins.
    F1_WaitNoButton();
    *mode = buttons & KX_MOUSE_RIGHT ? MODE_MOUSERIGHT : MODE_MOUSELEFT;
    *key = 0;
    return true;
  }
  return false;
}

}  // namespace

u16 WaitForEntryCTRL(i16 slot, u16 *mode, void (*refused)()) {
  i32 control = F1_ControlOfSlot(slot);
  *mode = kModeWaiting;
  // The click that opened the capture must be let go first, or it would be taken as the answer.
  F1_WaitNoButton();
  u16 key = 0;
  bool quiet = true;  // nothing came since the last refusal: a new one beeps
  for (;;) {
    // Typed characters left over from a refused round are dropped, so they are not judged twice.
    KX_FlushKbd();
    *mode = kModeWaiting;
    bool taken = false, refusedChar = false;
    for (;;) {
      // A game that is quitting keeps the assignment it had.
      if (F1_ExitApp) {
        if (CircPrm && control >= 0) {
          *mode = CircPrm->modes[control];
          return CircPrm->keys[control];
        }
        *mode = 0;
        return 0;
      }
      taken = PollInput(&key, mode, &refusedChar);
      if (taken || refusedChar) break;
      quiet = true;
      F1_PollPause(5);
    }
    // F1_ControlAccepts must run first: it may change the mode that the conflict check then
    // compares.
    if (taken && F1_ControlAccepts(slot, &key, mode) && !F1_ControlConflict(control, key, *mode))
      break;
    // A refused key still held is no new refusal; a typed character is.
    if (refused && (quiet || refusedChar)) refused();
    quiet = false;
  }
  // Both letter cases go into the slot; a mouse assignment has key 0 and so sets both to 0.
  KX_SetSpecialKey(slot, u8(toupper(key & 0xFF)), u8(tolower(key & 0xFF)));
  return key;
}

void F1_KeyName(u16 key, u16 mode, char *out, u32 size) {
  auto text = [](i16 n) { return ML_Message(LangueParm, n); };
  // The mode is looked at before the key, because the same number can be a joystick bit, a key
  // code or a character.
  if (mode == MODE_JOYSTICK) {
    switch (key) {
      case KX_JOY_LEFT: snprintf(out, size, "%s", text(6)); return;
      case KX_JOY_RIGHT: snprintf(out, size, "%s", text(7)); return;
      case KX_JOY_UP: snprintf(out, size, "%s", text(8)); return;
      case KX_JOY_DOWN: snprintf(out, size, "%s", text(9)); return;
      case KX_JOY_BUTTON1: snprintf(out, size, "%s1", text(15)); return;
      case KX_JOY_BUTTON2: snprintf(out, size, "%s2", text(15)); return;
      default: snprintf(out, size, "%s", text(8)); return;
    }
  }
  if (mode == MODE_MOUSESTEER) return void(snprintf(out, size, "%s", text(56)));
  if (mode == MODE_MOUSELEFT) return void(snprintf(out, size, "%s1", text(56)));
  if (mode == MODE_MOUSERIGHT) return void(snprintf(out, size, "%s2", text(56)));
  if (mode == MODE_TYPED) return void(snprintf(out, size, "%c", char(key & 0xFF)));
  static const struct {
    u16 key;
    i16 text;
  } kNames[] = {{32, 0},  {27, 1},  {13, 17}, {16, 2},  {17, 5},  {37, 6},  {39, 7},
                {38, 8},  {40, 9},  {33, 10}, {34, 11}, {36, 12}, {35, 13}, {8, 14}};
  for (const auto &n : kNames)
    if (n.key == key) return void(snprintf(out, size, "%s", text(n.text)));
  snprintf(out, size, "%s", text(8));
}

void DisplayKey(u16 key, u16 mode, const MRect &b) {
  char name[64];
  F1_KeyName(key, mode, name, sizeof name);
  DisplayKeyText(name, b);
}

void DisplayKeyText(const char *name, const MRect &b) {
  // The inset of 2 pixels leaves the button's frame intact while its face is cleared.
  i16 l = i16(b.left + 2), t = i16(b.top + 2), r = i16(b.right - 2), bt = i16(b.bottom - 2);
  if (KX_BMap0) KX_RectFill(KX_BMap0, l, t, r, bt, 13);
  if (KX_BMap1) KX_RectFill(KX_BMap1, l, t, r, bt, 13);
  if (KX_Screen_Var) KX_RectFill(KX_Screen_Var, l, t, r, bt, 13);
  // The text goes into the clean copy alone; RestoreRect then copies it to the picture and the
  // screen with the cursor out of the way.
  F1_DrawCentred(KX_BMap1, name, i16((b.left + b.right) / 2), i16(b.top + 5));
  RestoreRect(b);
}
