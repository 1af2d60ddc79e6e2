// Control assignment: the capture of the next input for one driving control
// (a named key, a typed letter or digit, a joystick direction or button, a
// mouse button or mouse steering), its refusals, and the names shown on the
// options screen's control rows.
#pragma once
#include "cursor.h"

const u16 kModeWaiting = 33536;  // nothing captured yet

// Special-key slot of each control of the record (gear down ... steer left).
extern const i16 kControlSlot[7];
// The record's control of a special-key slot, or -1.
i32 F1_ControlOfSlot(i16 slot);
// The mode global of a control of the record.
u16 *F1_ControlModeGlobal(i32 control);

// Whether another control of the record already has this assignment; only
// the two steering controls may share mouse steering.
bool F1_ControlConflict(i32 control, u16 key, u16 mode);
// What an accepted input becomes for a slot: false when the slot refuses it
// (the right mouse button for steering); the left button steers there.
bool F1_ControlAccepts(i16 slot, u16 *key, u16 *mode);

// Waits for one acceptable input for slot, writes its mode into *mode and
// the special-key slot and returns its key word.
// refused, when given, is called for each input refused meanwhile.
u16 WaitForEntryCTRL(i16 slot, u16 *mode, void (*refused)() = nullptr);

// The name of an assignment in the current language (bounded copy).
void F1_KeyName(u16 key, u16 mode, char *out, u32 size);
// Writes the name into the button: face in both copies, name into the clean
// copy, then the button shown.
void DisplayKey(u16 key, u16 mode, const MRect &button);
// The same with a text of its own (the mark of a button waiting for a key).
void DisplayKeyText(const char *text, const MRect &button);
