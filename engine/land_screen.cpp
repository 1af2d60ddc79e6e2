// Korvex land screen: opening and closing the land with its work and
// background bitmaps, painting the background, and the land cursor moved by
// mouse, arrow keys and joystick within its range.
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_input.h"
#include "kx_land.h"
#include "kx_lib.h"
#include "kx_sys_input.h"
#include "kx_zone.h"

// One land is open at a time, and KX_LandInProcess_Var is the gate: it goes up once the bitmaps
// and the rectangle table exist, and the painting functions do nothing while it is 0. Painting
// goes to the back bitmap and queues the same rectangle through KX_AddRect. The cursor keeps its
// working position in KX_LandMousePosX_Var and KX_LandMousePosY_Var, clamped to the range by
// KX_LandPosMouse. KX_UpdateLandCursor mixes the devices and publishes position and buttons in
// KX_LandMouseX_Var, KX_LandMouseY_Var, KX_LandMouseB_Var and KX_LandMouseBufB_Var.
u8 KX_LandInProcess_Var;
i16 KX_LandPosX_Var, KX_LandPosY_Var;
u16 KX_LandSizeX_Var, KX_LandSizeY_Var;
KX_Bmap *KX_LandWork_Var;
KX_Bmap *KX_LandBack_Var;
KX_Bmap *KX_LandScreen_Var;
u16 KX_LandBmapKind_Var = KX_BMAP_VIRTUAL;

static u16 KX_LandCurType_Var;
static i16 KX_LandMouseX1_Var, KX_LandMouseY1_Var, KX_LandMouseX2_Var, KX_LandMouseY2_Var;
i16 KX_LandMousePosX_Var, KX_LandMousePosY_Var;
static i16 KX_LandOldMouseX_Var, KX_LandOldMouseY_Var;
i16 KX_LandMouseX_Var, KX_LandMouseY_Var;
u16 KX_LandMouseB_Var, KX_LandMouseBufB_Var;
static u16 KX_LandMouseOldB_Var;
u16 KX_LandCurSpeed_Var;
u8 KX_LandManualCurs_Var;

namespace {

// Virtual-key codes of the keys the cursor reads.
enum : u16 { kVkReturn = 13, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40 };
const u16 kMaxSpeed = 15;

// Moves the cursor only if it is outside on either axis, and then recentres both axes. With x
// narrowed from 0..639 to 0..99, a cursor at x 600 goes to x 49, not to the edge at 99.
void CentreWhenOutside() {
  const i16 x = KX_LandMousePosX_Var, y = KX_LandMousePosY_Var;
  if (x < KX_LandMouseX1_Var || x > KX_LandMouseX2_Var || y < KX_LandMouseY1_Var ||
      y > KX_LandMouseY2_Var)
    KX_LandPosMouse(i16((KX_LandMouseX1_Var + KX_LandMouseX2_Var) / 2),
                    i16((KX_LandMouseY1_Var + KX_LandMouseY2_Var) / 2));
}

}  // namespace

// Returns silently when a land is already open, the range is reversed or memory runs out; in the
// last two cases KX_LandInProcess_Var stays 0.
void KX_InitLand(i16 x1, i16 y1, i16 x2, i16 y2, u16 maxRect, i16 maxPeople) {
  if (KX_LandInProcess_Var) return;
  if (x2 < x1 || y2 < y1) return;
  KX_LandPosX_Var = x1;
  KX_LandPosY_Var = y1;
  // Both corners belong to the land, hence the + 1: 0..639 gives 640.
  KX_LandSizeX_Var = u16(x2 - x1 + 1);
  KX_LandSizeY_Var = u16(y2 - y1 + 1);
  KX_LandWork_Var = KX_InitBmap(KX_LandSizeX_Var, KX_LandSizeY_Var, KX_LandBmapKind_Var);
  if (!KX_LandWork_Var) return;
  KX_ClearBmap(KX_LandWork_Var);
  KX_LandBack_Var = KX_BmapCopy(KX_LandWork_Var);
  KX_UpRect_Var = static_cast<KX_Rect *>(KX_GetMem(u32(maxRect) * sizeof(KX_Rect) + 1));
  // Undo whatever was obtained, leaving null pointers and the flag at 0, so that a later call can
  // start afresh.
  if (!KX_LandBack_Var || !KX_UpRect_Var) {
    if (KX_LandBack_Var) KX_FreeBmap(KX_LandBack_Var);
    if (KX_UpRect_Var) KX_Release(KX_UpRect_Var);
    KX_FreeBmap(KX_LandWork_Var);
    KX_LandWork_Var = KX_LandBack_Var = nullptr;
    KX_UpRect_Var = nullptr;
    return;
  }
  KX_LandScreen_Var = KX_Screen_Var;
  KX_MaxRect_Var = maxRect;
  KX_NbRect_Var = 0;
  KX_LandResetPending();
  KX_LandItem_Var = nullptr;
  KX_NbItem_Var = 0;
  // Must follow the allocations: KX_FillBackLand tests this flag alone before it draws into
  // KX_LandBack_Var.
  KX_LandInProcess_Var = 1;
  KX_LandDisplay_Var = 1;
  KX_AddRect(0, 0, i16(KX_LandSizeX_Var - 1), i16(KX_LandSizeY_Var - 1), 2);
  KX_InitPeople(maxPeople);
  KX_InitLandMouse();
  KX_InitZone();
}

void KX_ShutLand() {
  if (!KX_LandInProcess_Var) return;
  KX_ShutPeopleAndItems();
  KX_FreeBmap(KX_LandWork_Var);
  KX_FreeBmap(KX_LandBack_Var);
  KX_Release(KX_UpRect_Var);
  KX_LandWork_Var = KX_LandBack_Var = nullptr;
  KX_UpRect_Var = nullptr;
  KX_MaxRect_Var = KX_NbRect_Var = 0;
  KX_LandInProcess_Var = 0;
}

void KX_SelectLandScreen(KX_Bmap *bitmap) { KX_LandScreen_Var = bitmap; }

// New scene parts copy this value into visible, so a later change does not reach parts already
// added.
void KX_SelectLandDisplay(u8 value) { KX_LandDisplay_Var = value; }

void KX_FillBackLand(i16 x1, i16 y1, i16 x2, i16 y2, u16 colour, u16 style) {
  if (!KX_LandInProcess_Var) return;
  KX_Box(KX_LandBack_Var, x1, y1, x2, y2, colour, style);
  KX_AddRect(x1, y1, x2, y2, 2);
}

void KX_SelectBackLand(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                       u16 transparent) {
  if (!KX_LandInProcess_Var || !source) return;
  KX_BitMove(source, KX_LandBack_Var, x1, y1, x2, y2, dx, dy, transparent);
  // Same size at the target: source x 10..19 moved to dx 100 covers 100..109.
  KX_AddRect(dx, dy, i16(dx + x2 - x1), i16(dy + y2 - y1), 2);
}

// --- cursor ---

void KX_SelectLandCursorType(u16 type, i16 x1, i16 y1, i16 x2, i16 y2) {
  if (type != u16(KX_NONE)) KX_LandCurType_Var = type;
  KX_LandMouseRange(x1, y1, x2, y2);
}

void KX_LandMouseRange(i16 x1, i16 y1, i16 x2, i16 y2) {
  if (x1 != KX_NONE) KX_LandMouseX1_Var = x1;
  if (y1 != KX_NONE) KX_LandMouseY1_Var = y1;
  if (x2 != KX_NONE) KX_LandMouseX2_Var = x2;
  if (y2 != KX_NONE) KX_LandMouseY2_Var = y2;
  CentreWhenOutside();
}

void KX_LandMouseZone(u16 zone) {
  const KX_Zone *z = KX_GetZone(zone);
  if (!z) return;
  KX_LandMouseRange(z->x1, z->y1, z->x2, z->y2);
}

void KX_LandPosMouse(i16 x, i16 y) {
  KX_LandMousePosX_Var = Clamp(x, KX_LandMouseX1_Var, KX_LandMouseX2_Var);
  KX_LandMousePosY_Var = Clamp(y, KX_LandMouseY1_Var, KX_LandMouseY2_Var);
}

void KX_InitLandMouse() {
  KX_LandMouseBufB_Var = 0;
  KX_LandMouseB_Var = KX_LandMouseOldB_Var = 0;
  KX_LandCurSpeed_Var = 0;
  KX_LandManualCurs_Var = 0;
  KX_LandCurType_Var = 0;
  KX_LandMouseX1_Var = KX_LandMouseY1_Var = 0;
  KX_LandMouseX2_Var = i16(KX_LandSizeX_Var - 1);
  KX_LandMouseY2_Var = i16(KX_LandSizeY_Var - 1);
  // The range must be set first, as KX_LandPosMouse clamps to it.
  KX_LandPosMouse(i16(KX_LandMouseX2_Var / 2), i16(KX_LandMouseY2_Var / 2));
  KX_LandMouseX_Var = KX_LandMousePosX_Var;
  KX_LandMouseY_Var = KX_LandMousePosY_Var;
  KX_LandOldMouseX_Var = KX_LandMousePosX_Var;
  KX_LandOldMouseY_Var = KX_LandMousePosY_Var;
}

void KX_ReadLandMouse(i16 *x, i16 *y, u16 *buttons) {
  i16 dx = 0, dy = 0;
  u16 b = 0;
  KX_MouseMoveRead(&dx, &dy, &b);
  // Movement beyond an edge is dropped: at the right edge 639, +50 leaves 639 and a following -10
  // gives 629 at once.
  KX_LandPosMouse(i16(KX_LandMousePosX_Var + dx), i16(KX_LandMousePosY_Var + dy));
  KX_LandOldMouseX_Var = KX_LandMousePosX_Var;
  KX_LandOldMouseY_Var = KX_LandMousePosY_Var;
  if (x) *x = KX_LandMousePosX_Var;
  if (y) *y = KX_LandMousePosY_Var;
  if (buttons) *buttons = b;
}

void KX_SelectManualCurs(u8 flag) { KX_LandManualCurs_Var = flag; }

void KX_UpdateLandCursor() {
  KX_Sys_PumpEvents();
  const u16 type = KX_LandCurType_Var;
  // Events have been pumped by now, but position, buttons and speed keep their last values.
  if (type & KX_CUR_FROZEN) return;
  const bool mouse = !(type & KX_CUR_NOMOUSE), keys = !(type & KX_CUR_NOKEYS),
             joy = !(type & KX_CUR_NOJOY);
  i16 x = KX_LandMouseX_Var, y = KX_LandMouseY_Var;
  u16 mouseButtons = 0;
  if (mouse) KX_ReadLandMouse(&x, &y, &mouseButtons);
  // The arrow keys are read on their own below, so the joystick read leaves them out.
  const u16 stick = KX_ReadJoystick(2 | 4);
  const bool up = KX_KeyMap(kVkUp), down = KX_KeyMap(kVkDown), left = KX_KeyMap(kVkLeft),
             right = KX_KeyMap(kVkRight), enter = KX_KeyMap(kVkReturn);
  const bool keyDir = keys && (up || down || left || right);
  const bool joyDir = joy && (stick & (KX_JOY_UP | KX_JOY_DOWN | KX_JOY_LEFT | KX_JOY_RIGHT));
  if (keyDir || joyDir) {
    // Raised before use, so a held direction moves 1 pixel on the first update, 2 on the next, up
    // to 15; letting go starts again.
    if (KX_LandCurSpeed_Var < kMaxSpeed) ++KX_LandCurSpeed_Var;
  } else {
    KX_LandCurSpeed_Var = 0;
  }
  const i16 speed = i16(KX_LandCurSpeed_Var);
  u16 buttons = 0;
  if ((keys && enter) || (joy && (stick & KX_JOY_BUTTON1))) buttons |= 1;
  if (joy && (stick & KX_JOY_BUTTON2)) buttons |= 2;
  if (mouse) buttons |= mouseButtons;
  auto held = [&](bool key, u16 bit) { return (keys && key) || (joy && (stick & bit)); };
  if (held(up, KX_JOY_UP)) {
    // Up and down are applied in turn: at y 5 with speed 10 and a top of 0, up gives 0 and down
    // then gives 10. Storing through KX_LandPosMouse makes the next mouse read start here.
    y = i16(y - speed < KX_LandMouseY1_Var ? KX_LandMouseY1_Var : y - speed);
    KX_LandPosMouse(x, y);
  }
  if (held(down, KX_JOY_DOWN)) {
    y = i16(y + speed > KX_LandMouseY2_Var ? KX_LandMouseY2_Var : y + speed);
    KX_LandPosMouse(x, y);
  }
  if (held(left, KX_JOY_LEFT)) {
    x = i16(x - speed < KX_LandMouseX1_Var ? KX_LandMouseX1_Var : x - speed);
    KX_LandPosMouse(x, y);
  }
  if (held(right, KX_JOY_RIGHT)) {
    x = i16(x + speed > KX_LandMouseX2_Var ? KX_LandMouseX2_Var : x + speed);
    KX_LandPosMouse(x, y);
  }
  KX_LandMouseX_Var = x;
  KX_LandMouseY_Var = y;
  KX_LandMouseB_Var = buttons;
  // Latches a press: going from 0 to 1 adds bit 1 here, and it stays after KX_LandMouseB_Var
  // returns to 0, so a short click can still be seen later.
  if (buttons != KX_LandMouseOldB_Var) KX_LandMouseBufB_Var |= buttons;
  KX_LandMouseOldB_Var = buttons;
}
