// The joystick calibration box over the options screen: the live position of
// the first stick, the three calibration steps, the choice between
// proportional (-4) and digital (-7) steering, OK and cancel.
#pragma once
#include "cursor.h"

// Box elements, relative to the box's top left corner.
enum CalibrateButton { CB_OK, CB_CANCEL, CB_STICK, CB_TYPE, CB_CALIBRATE, CB_POSITION, CB_MESSAGE, CB_COUNT };

// The position field's dot for a stick position (0 to 65535 on each axis).
MPoint F1_JoyDot(u16 x, u16 y);

void F1_CalibrateJoystick();
void F1_LoopCalibrate(i16 dx, i16 dy);
void F1_Calibrate(u16 stick, i16 dx, i16 dy);
void F1_DrawIncrustBox(const MRect &r);
void F1_RestoreBox(const MRect &r);
void F1_DrawJoyButtons(i16 x, i16 y, u16 bits);
void F1_DrawTexte(const MRect &r, i16 dx, i16 dy, i16 line, i16 text);
