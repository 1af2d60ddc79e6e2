// The options screen: the six driving controls, sound switch and mode, music
// preview and choice, difficulty, gearbox, detail level, language and the way
// into the joystick calibration. Each click changes its setting at once (the
// global and the parameter record); the record file is written on leaving.
#pragma once
#include "cursor.h"

enum OptionButton {
  OB_LEFT, OB_RIGHT, OB_ACCEL, OB_BRAKE, OB_GEARUP, OB_GEARDOWN,
  OB_SWITCH, OB_MODE, OB_PREVIEW, OB_MUSIC, OB_DIFFICULTY, OB_GEARBOX,
  OB_LANGUAGE, OB_DETAIL, OB_CALIBRATE, OB_BACK, OB_COUNT
};
// The button under p, or OB_COUNT.
i32 F1_OptionButtonAt(MPoint p);
// The record's control shown on a control row.
i32 F1_ControlOfRow(i32 button);

// One step of the detail cycle: (buffer mode, simplifie) to the next, with
// its road points; pairs the cycle does not know stay as they are.
void F1_DetailStep(i32 *bufMode, i16 *detail, i16 *points);

// What a click on a button does, after the release (drawing included when
// the screen's bitmaps are loaded). Control rows capture an input.
void F1_OptionClick(i32 button);
// Opening state of the screen's settings (no drawing): remembered sound mode,
// preview off, music buttons in reach or not.
void F1_OptionsBegin();

void Options();
void F1_DrawVolumeButton(i16 value, const MRect &button);
void F1_AfficheDrapeau(const MRect &button);
void DisplayButton(const MRect &button, i16 text, i16 yOffset);
