// Buttons, the software cursor and the three button marks of the menu
// screens, and the shell's waits and mouse reads that the screens poll with.
#include "cursor.h"

#include "bitmap_slots.h"
#include "kx_bmap.h"
#include "kx_input.h"
#include "shell.h"

// Draws a cursor by hand in display mode 0 and gives the screens their button marks, mouse reads
// and waits. KX_BMap1 is the clean picture, KX_BMap0 the working one with the cursor on it,
// KX_BMap2 the source of the cursor's image and KX_Screen_Var what is shown. UpdateMouse erases at
// the drawn position and draws at the read one, so code that changes the picture puts HideCurs
// before and ShowCurs after. In other modes the cursor functions return at once, while marks,
// reads and waits still work.
CursorState F1_Cursor;

// The edges do not count: a button from 310 to 401 reacts to x from 311 to 400.
bool SPtInMRect(MPoint p, const MRect &r) {
  return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

MRect MovedMRect(const MRect &r, i16 dx, i16 dy) {
  return {i16(r.left + dx), i16(r.top + dy), i16(r.right + dx), i16(r.bottom + dy)};
}

// The pointer on the picture; the buttons only when asked, since reading
// them takes a latched click.
static void ReadPointer(MPoint *p, u16 *buttons) {
  u16 x = 0, y = 0;
  KX_ReadMouse(&x, &y, buttons);
  i16 ox = 0, oy = 0;
  F1_WorldPictureOffset(&ox, &oy);
  // The picture may be offset on the display, so a pointer left of it or above it gives negative
  // values; UpdateMouse clamps them.
  p->x = i16(i16(x) - ox);
  p->y = i16(i16(y) - oy);
}

static bool SoftCursor() { return F1_WorldDisplayMode() == 0; }

static i16 ClampTo(i16 v, i16 hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// Copies a rectangle of one bitmap to the same place of another, when both
// exist.
static void CopyRect(KX_Bmap *from, KX_Bmap *to, i16 x1, i16 y1, i16 x2, i16 y2) {
  if (from && to) KX_BitMove(from, to, x1, y1, x2, y2, x1, y1, 0);
}

static void CopySquare(KX_Bmap *from, KX_Bmap *to, i16 x, i16 y) {
  CopyRect(from, to, x, y, i16(x + kCursorSize - 1), i16(y + kCursorSize - 1));
}

void InitMouse() {
  if (!SoftCursor()) return;
  MPoint p;
  GetMouseCoordinates(&p);
  F1_Cursor.readX = F1_Cursor.drawnX = p.x;
  F1_Cursor.readY = F1_Cursor.drawnY = p.y;
  // Makes the drawn position differ from the read one, so that UpdateMouse draws the cursor even
  // if the mouse has not moved.
  ++F1_Cursor.drawnX;
  F1_Cursor.active = 1;
}

void UpdateMouse() {
  if (!SoftCursor() || !F1_Cursor.active) return;
  MPoint p;
  ReadPointer(&p, nullptr);  // a click stays for the screen's own read
  F1_Cursor.readX = ClampTo(p.x, kCursorMaxX);
  F1_Cursor.readY = ClampTo(p.y, kCursorMaxY);
  CursorState &c = F1_Cursor;
  if (c.readX == c.drawnX && c.readY == c.drawnY) return;
  // The erase and the new cursor are both finished in KX_BMap0 before either square goes to the
  // screen. Overlapping squares therefore show the final pixels and do not flicker.
  CopySquare(KX_BMap1, KX_BMap0, c.drawnX, c.drawnY);
  if (KX_BMap2 && KX_BMap0)
    KX_BitMove(KX_BMap2, KX_BMap0, 0, 0, kCursorSize - 1, kCursorSize - 1, c.readX, c.readY, 1);
  CopySquare(KX_BMap0, KX_Screen_Var, c.drawnX, c.drawnY);
  CopySquare(KX_BMap0, KX_Screen_Var, c.readX, c.readY);
  c.drawnX = c.readX;
  c.drawnY = c.readY;
}

void HideCurs() {
  if (!SoftCursor()) return;
  F1_Cursor.active = 1;
  CopySquare(KX_BMap1, KX_BMap0, F1_Cursor.drawnX, F1_Cursor.drawnY);
  CopySquare(KX_BMap0, KX_Screen_Var, F1_Cursor.drawnX, F1_Cursor.drawnY);
}

void ShowCurs(i16 refresh) {
  if (!SoftCursor()) return;
  F1_Cursor.active = 1;
  // Forces a redraw at the next UpdateMouse. HideCurs must have run before, because the next erase
  // is one pixel off and would leave part of a visible cursor behind.
  ++F1_Cursor.drawnX;
  // The refresh makes the working picture the clean one, so a cursor still drawn in it would
  // become part of the background.
  if (refresh && KX_BMap0 && KX_BMap1)
    KX_BitMoveWhole(KX_BMap0, KX_BMap1, 0, 0, 0);
}

static void Line(i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  if (KX_BMap0) KX_DrawLine(KX_BMap0, x1, y1, x2, y2, colour);
}

static void ShowRect(const MRect &r) { CopyRect(KX_BMap0, KX_Screen_Var, r.left, r.top, r.right, r.bottom); }

// The mark goes into KX_BMap0 and the screen but not KX_BMap1, so RestoreRect can take it off
// again.
void Hilite_Rect(const MRect &r) {
  HideCurs();
  Line(r.left, r.top, r.right, r.top, 0);
  Line(i16(r.left + 1), i16(r.top + 1), i16(r.right - 1), i16(r.top + 1), 0);
  Line(r.left, r.top, r.left, r.bottom, 0);
  Line(i16(r.left + 1), i16(r.top + 1), i16(r.left + 1), i16(r.bottom - 1), 0);
  Line(r.right, r.top, r.right, r.bottom, 24);
  Line(r.right, r.bottom, r.left, r.bottom, 24);
  ShowRect(r);
  ShowCurs(0);
}

void Hilite_Rect_Bis(const MRect &r) {
  HideCurs();
  Line(r.left, r.top, r.right, r.top, 24);
  Line(r.left, r.top, r.left, r.bottom, 0);
  Line(r.right, r.top, r.right, r.bottom, 0);
  Line(r.left, r.bottom, r.right, r.bottom, 0);
  i16 l = i16(r.left + 1), t = i16(r.top + 1), rr = i16(r.right - 1), b = i16(r.bottom - 1);
  Line(l, t, rr, t, 0);
  Line(l, t, l, b, 0);
  Line(rr, t, rr, b, 0);
  Line(l, b, rr, b, 0);
  ShowRect(r);
  ShowCurs(0);
}

void RestoreRect(const MRect &r) {
  HideCurs();
  CopyRect(KX_BMap1, KX_BMap0, r.left, r.top, r.right, r.bottom);
  ShowRect(r);
  ShowCurs(0);
}

u16 GetMouseCoordinates(MPoint *p) {
  u16 buttons = 0;
  ReadPointer(p, &buttons);
  return buttons;
}

// Not zero when a key or mouse button is down. Reading the buttons uses up a latched click, so a
// later read will not see it.
u8 F1_Event() {
  u16 buttons = 0;
  KX_ReadMouse(nullptr, nullptr, &buttons);
  return u8((KX_IsKeyPressed() & 0xFF) + buttons);
}

i16 F1_Delay(i16 ms) {
  u32 start = KX_ReadTimer();
  KX_FlushKbd();
  for (;;) {
    // Returns 1 when the time is up or the application is quitting, and 0 on input. The unsigned
    // difference stays right when the timer wraps; a negative ms becomes a huge limit, leaving
    // input or exit to end the wait.
    if (KX_ReadTimer() - start >= u32(ms) || F1_ExitApp) return 1;
    KX_ReadKey();
    if (F1_Event()) return 0;
    F1_PollPause(5);
  }
}

void F1_WaitNoButton() {
  for (;;) {
    u16 buttons = 0;
    KX_ReadMouse(nullptr, nullptr, &buttons);
    // The exit test keeps a held button from blocking the application's shutdown.
    if (!buttons || F1_ExitApp) return;
    F1_PollPause(5);
  }
}

void F1_PollPause(u32 ms) { KX_WaitPumping(ms); }
