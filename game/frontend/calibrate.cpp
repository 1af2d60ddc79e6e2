// The joystick calibration box of the options screen.
#include "calibrate.h"

#include <initializer_list>

#include "bitmap_slots.h"
#include "ini.h"
#include "kx_bmap.h"
#include "kx_font.h"
#include "kx_joycal.h"
#include "language.h"
#include "circprm.h"
#include "menu.h"
#include "shell.h"

// Runs a modal box over the current picture: F1_CalibrateJoystick probes two sticks, saves the
// pixels under the box, paints it and hands control to F1_LoopCalibrate until OK, cancel or
// application exit. KX_BMap0 is the working picture that is copied to KX_Screen_Var, while
// KX_BMap1 holds the clean copy that pressed buttons are restored from. A lasting change to a
// button therefore has to reach KX_BMap1, or the next F1_RestoreBox wipes it. The steering type is
// stored on OK alone, but a calibration is saved as soon as its three steps end.
static u8 F1_Joy1, F1_Joy2;  // the sticks that answered when the box opened
static i16 JoyTestFlag;      // the stick the box reads and calibrates

// Indexed by CalibrateButton, so the order must follow that enum. The first five entries are the
// clickable ones that F1_LoopCalibrate tests; the position and message fields come after them and
// are drawn to only.
static const MRect kCalibrateRects[CB_COUNT] = {
    {310, 219, 401, 244}, {7, 219, 133, 244}, {159, 37, 341, 65}, {220, 70, 280, 136},
    {159, 140, 341, 168}, {19, 39, 146, 166}, {9, 175, 399, 208},
};

namespace {

// Taken before the proportional picture is drawn over it, so that switching to -7 can bring the
// bare face back.
KX_Bmap *TypeBack;  // the box's own background under the type button

void ToScreen(const MRect &r) {
  if (KX_BMap0 && KX_Screen_Var) KX_BitMove(KX_BMap0, KX_Screen_Var, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
}

void ShowAll() {
  if (KX_BMap0 && KX_Screen_Var)
    KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
}

// A label centred on a box button, into both copies.
void Label(const MRect &r, i16 text) {
  // A negative text number gives an empty label, which is how a stick that did not answer is
  // shown.
  const char *t = text >= 0 ? ML_Message(LangueParm, text) : "";
  for (KX_Bmap *b : {KX_BMap0, KX_BMap1}) F1_DrawCentred(b, t, i16((r.left + r.right) / 2), i16(r.top + 5));
}

// 0xFFFF means no reading. A result of 0 is a present stick with no button down, so it still
// counts as an answer.
bool Answers(u16 stick) {
  u16 x = 0, y = 0;
  return KX_Sys_GetJoyPosition(stick, &x, &y) < 0xFFFF;
}

}  // namespace

// Multiplies before dividing, since the quotient alone would be 0 for anything below 65535. A
// centred 32768 gives 64 and the full 65535 gives 128.
MPoint F1_JoyDot(u16 x, u16 y) { return {i16(u32(x) * 128 / 65535), i16(u32(y) * 128 / 65535)}; }

// Draws the pressed look into KX_BMap0 only; KX_BMap1 stays untouched so that F1_RestoreBox can
// undo it.
void F1_DrawIncrustBox(const MRect &r) {
  if (!KX_BMap0) return;
  KX_RectFill(KX_BMap0, r.left, r.top, r.right, i16(r.top + 1), 1);
  KX_RectFill(KX_BMap0, r.left, r.top, i16(r.left + 1), r.bottom, 1);
  KX_RectFill(KX_BMap0, r.right, r.top, r.right, r.bottom, 24);
  KX_RectFill(KX_BMap0, r.left, r.bottom, r.right, r.bottom, 24);
  ToScreen(r);
}

void F1_RestoreBox(const MRect &r) {
  if (!KX_BMap0 || !KX_BMap1) return;
  KX_BitMove(KX_BMap1, KX_BMap0, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
  ToScreen(r);
}

void F1_DrawJoyButtons(i16 x, i16 y, u16 bits) {
  if (!KX_BMap0) return;
  // The strip is wiped first, so the bar of a released button disappears.
  KX_RectFill(KX_BMap0, x, y, i16(x + 40), i16(y + 4), 14);
  if (bits & 1) KX_RectFill(KX_BMap0, x, y, i16(x + 10), i16(y + 4), 1);
  if (bits & 2) KX_RectFill(KX_BMap0, i16(x + 11), y, i16(x + 21), i16(y + 4), 1);
}

void F1_DrawTexte(const MRect &r, i16 dx, i16 dy, i16 line, i16 text) {
  if (!KX_BMap0) return;
  if (line == 0)
    KX_RectFill(KX_BMap0, i16(r.left + dx + 2), i16(r.top + dy + 2), i16(r.right + dx - 2), i16(r.bottom + dy - 2), 14);
  i16 h = MyFont ? MyFont->cellHeight : 10;
  F1_DrawCentred(KX_BMap0, ML_Message(LangueParm, text), i16((r.left + r.right) / 2 + dx),
                 i16(r.top + dy + (h + 5) * line));
}

void F1_Calibrate(u16 stick, i16 dx, i16 dy) {
  const MRect &m = kCalibrateRects[CB_MESSAGE];
  static const i16 kSteps[3] = {43, 44, 45};
  for (int s = 0; s < 3; ++s) {
    F1_DrawTexte(m, dx, dy, 0, kSteps[s]);
    F1_DrawTexte(m, dx, dy, 1, 46);
    // The prompt must be on the screen before the matching calibration call below runs.
    ShowAll();
    if (s == 0) KX_Sys_JoyCalUpLeft(stick);
    if (s == 1) KX_Sys_JoyCalDownRight(stick);
    if (s == 2) KX_Sys_JoyCalCenter(stick);
  }
  MRect in = MovedMRect(m, dx, dy);
  if (KX_BMap0) KX_RectFill(KX_BMap0, i16(in.left + 2), i16(in.top + 2), i16(in.right - 2), i16(in.bottom - 2), 14);
  ToScreen(in);
  KX_Sys_SaveCalibration(nullptr);
}

void F1_LoopCalibrate(i16 dx, i16 dy) {
  // Any stored type other than -7 is treated as -4. This is a working copy, so cancel leaves
  // F1_JoyType as it was.
  i16 type = F1_JoyType == -7 ? -7 : -4, stick = 0;
  MRect field = MovedMRect(kCalibrateRects[CB_POSITION], dx, dy);
  bool dot = false;
  MPoint last = {0, 0};
  MRect typeRect = MovedMRect(kCalibrateRects[CB_TYPE], dx, dy);
  bool ok = false;
  for (;;) {
    if (F1_ExitApp) break;
    F1_PollPause(10);
    u16 x = 0, y = 0;
    u16 bits = KX_Sys_GetJoyPosition(u16(JoyTestFlag), &x, &y);
    if (bits != 0xFFFF && KX_BMap0) {
      MPoint d = F1_JoyDot(x, y);
      // The old dot goes before the button strip is redrawn, because the two can overlap in the
      // field's top left corner. The dot flag stops the first pass from erasing at the unset
      // position 0, 0.
      if (dot) KX_RectFill(KX_BMap0, i16(last.x - 1), i16(last.y - 1), i16(last.x + 1), i16(last.y + 1), 14);
      F1_DrawJoyButtons(field.left, field.top, bits);
      last = {i16(field.left + d.x), i16(field.top + d.y)};
      KX_RectFill(KX_BMap0, i16(last.x - 1), i16(last.y - 1), i16(last.x + 1), i16(last.y + 1), 1);
      dot = true;
      ToScreen(field);
    }
    MPoint p;
    if (!GetMouseCoordinates(&p)) {
      UpdateMouse();
      continue;
    }
    i32 hit = CB_COUNT;
    for (i32 b = CB_OK; b <= CB_CALIBRATE; ++b)
      if (SPtInMRect(p, MovedMRect(kCalibrateRects[b], dx, dy))) hit = b;
    if (hit == CB_COUNT) {
      UpdateMouse();
      continue;
    }
    MRect r = MovedMRect(kCalibrateRects[hit], dx, dy);
    // The button looks pressed until the mouse is released, and only then does its action run.
    F1_DrawIncrustBox(r);
    F1_WaitNoButton();
    F1_RestoreBox(r);
    if (hit == CB_OK) {
      ok = true;
      break;
    }
    if (hit == CB_CANCEL) break;
    if (hit == CB_STICK) {
      stick = i16(stick ? 0 : 1);
      // The face is cleared in the clean copy first, then copied over, because Label only adds
      // text and the old name would show through.
      KX_RectFill(KX_BMap1, i16(r.left + 2), i16(r.top + 2), i16(r.right - 2), i16(r.bottom - 2), 14);
      KX_BitMove(KX_BMap1, KX_BMap0, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
      Label(r, stick == 0 ? (F1_Joy1 ? 40 : -1) : (F1_Joy2 ? 41 : -1));
      ToScreen(r);
    } else if (hit == CB_TYPE) {
      type = i16(type == -4 ? -7 : -4);
      // The source area 0, 122 to 60, 188 is inclusive, so it is 61 by 67 pixels, the same size as
      // TypeBack. Both branches change KX_BMap1, and F1_RestoreBox then carries the result to the
      // picture and the screen.
      if (KX_BMap3 && KX_BMap1 && type == -4)
        KX_BitMove(KX_BMap3, KX_BMap1, 0, 122, 60, 188, typeRect.left, typeRect.top, 0);
      else if (TypeBack && KX_BMap1)
        KX_BitMove(TypeBack, KX_BMap1, 0, 0, 60, 66, typeRect.left, typeRect.top, 0);
      F1_RestoreBox(typeRect);
    } else if (hit == CB_CALIBRATE) {
      F1_Calibrate(u16(JoyTestFlag), dx, dy);
    }
  }
  if (ok) {
    F1_JoyType = type;
    F1_WriteJoyType(type);
  }
}

void F1_CalibrateJoystick() {
  if (!KX_Sys_JoyIsHere() || !KX_BMap0 || !KX_BMap1) return;
  F1_Joy1 = Answers(0) ? 1 : 0;
  F1_Joy2 = Answers(1) ? 1 : 0;
  KX_Bmap *box = F1_LoadScreenPicture("CALIBRE", KX_BMAP_MEMORY);
  i16 dx = i16(KX_BMap0->width / 2 - box->width / 2), dy = i16(KX_BMap0->height / 2 - box->height / 2);
  // The cursor has to be off the picture before the pixels under the box are saved, or it would be
  // put back with them.
  HideCurs();
  KX_Bmap *under = KX_InitBmap(u16(box->width), u16(box->height), KX_BMAP_MEMORY);
  if (under) KX_BitMove(KX_BMap0, under, dx, dy, i16(dx + box->width - 1), i16(dy + box->height - 1), 0, 0, 0);
  for (KX_Bmap *b : {KX_BMap0, KX_BMap1})
    KX_BitMoveWhole(box, b, dx, dy, 0);
  Label(MovedMRect(kCalibrateRects[CB_OK], dx, dy), 29);
  Label(MovedMRect(kCalibrateRects[CB_CANCEL], dx, dy), 24);
  Label(MovedMRect(kCalibrateRects[CB_STICK], dx, dy), F1_Joy1 ? 40 : -1);
  MRect t = MovedMRect(kCalibrateRects[CB_TYPE], dx, dy);
  // Filled from KX_BMap1 after the box is painted but before the type picture is, so it holds the
  // bare face.
  TypeBack = KX_InitBmap(61, 67, KX_BMAP_MEMORY);
  if (TypeBack) KX_BitMove(KX_BMap1, TypeBack, t.left, t.top, t.right, t.bottom, 0, 0, 0);
  if (F1_JoyType != -7 && KX_BMap3)
    for (KX_Bmap *b : {KX_BMap0, KX_BMap1}) KX_BitMove(KX_BMap3, b, 0, 122, 60, 188, t.left, t.top, 0);
  Label(MovedMRect(kCalibrateRects[CB_CALIBRATE], dx, dy), 42);
  ShowAll();
  ShowCurs(0);

  F1_LoopCalibrate(dx, dy);

  HideCurs();
  if (under)
    for (KX_Bmap *b : {KX_BMap0, KX_BMap1})
      KX_BitMoveWhole(under, b, dx, dy, 0);
  ShowAll();
  KX_FreeBmap(box);
  if (under) KX_FreeBmap(under);
  if (TypeBack) KX_FreeBmap(TypeBack);
  TypeBack = nullptr;
  ShowCurs(0);
}
