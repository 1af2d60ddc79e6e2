// The network screen RESEAU3 and its dialogs: buttons Server, Client,
// Protocol, Start and Leave, the player list with the car icons of ICONE,
// the information panel in GSFONT, and the dialogs DPLAY2 (player name) and
// DPLAY1 (sessions, protocols), each centred on the screen and taken off it
// again. The session logic lives in net_lobby.cpp.
#include "net_menu.h"

#include <cstdio>
#include <cstring>

#include "bitmap_slots.h"
#include "cars.h"
#include "ini.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "kx_picture.h"
#include "language.h"
#include "circprm.h"
#include "net_lobby.h"
#include "net_transport.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "shell.h"

// Runs the network screen from its pictures to its result: 0 leaves and closes the network, 1 goes
// on to a race with the session open. The main loop polls the lobby first and redraws what its
// event names, then handles at most one click, which may open a dialog with its own input loop.
// Drawing goes to KX_BMap0, is copied to KX_BMap1 as the picture to restore from, and then goes to
// the screen. The session names are filled by an enumeration callback, which draws at the position
// stored beside them.
char SessionName[kNetSessions][kNetSessionName];
u16 SessionCount, SessionPosX, SessionPosY;

namespace {

KX_Font *SysFont;
KX_Bmap *BmapIcone, *BmapBackInfo;

const MRect kServer = {25, 39, 179, 77};
const MRect kClient = {182, 42, 334, 77};
const MRect kProtocol = {550, 30, 610, 96};
const MRect kStart = {23, 345, 83, 412};
const MRect kLeave = {534, 350, 617, 410};
const MRect kPlayers = {86, 134, 529, 311};
const MRect kInfo = {90, 350, 290, 450};
const MRect kOk = {193, 194, 338, 219};
const MRect kCancel = {18, 194, 163, 219};
const MRect kList = {51, 62, 307, 171};
const MRect kNameOk = {192, 93, 337, 118};
const MRect kNameCancel = {20, 93, 165, 118};
const MRect kNameField = {53, 44, 309, 69};
const i16 kRowHeight = 16;

// Top left corners of the players' icons in ICONE, 80 x 21 each.
const i16 OtherF1Pos[8][2] = {{162, 459}, {0, 438},   {81, 459}, {81, 438},
                              {0, 459},   {162, 438}, {243, 459}, {243, 438}};

const u8 kChosen = 11, kField = 13, kFace = 14;

const char *Text(i16 n) { return ML_Message(LangueParm, n); }

// Corners are inclusive, so 0 to 639 and 0 to 479 cover the 640 by 480 picture. Without both
// bitmaps nothing is drawn.
void Show() {
  if (KX_BMap0 && KX_Screen_Var) KX_BitMove(KX_BMap0, KX_Screen_Var, 0, 0, 639, 479, 0, 0, 0);
}

void ShowRect(const MRect &r) {
  if (KX_BMap0 && KX_Screen_Var)
    KX_BitMove(KX_BMap0, KX_Screen_Var, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
}

// Press and RestoreList copy back from KX_BMap1, so whatever is drawn in KX_BMap0 without this
// step vanishes at the next restore of its area.
void Keep() {
  if (KX_BMap0 && KX_BMap1) KX_BitMove(KX_BMap0, KX_BMap1, 0, 0, 639, 479, 0, 0, 0);
}

// The border lines do not count: a click at x 25 misses kServer, one at x 26 can hit it.
bool Inside(const MRect &r, i16 x, i16 y) { return x > r.left && x < r.right && y > r.top && y < r.bottom; }

// The press of a button: shown pressed until the buttons are up, then
// shown as before.
void Press(const MRect &r) {
  if (!KX_BMap0) return;
  KX_InvertRect(KX_BMap0, r.left, r.top, r.right, r.bottom);
  ShowRect(r);
  KX_WaitNoMouse();
  // The inversion was made in KX_BMap0 alone, so the copy in KX_BMap1 still has the button's
  // normal look.
  KX_BitMove(KX_BMap1, KX_BMap0, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
  ShowRect(r);
}

// A click: the place of a button going down, false when none.
bool Click(i16 *x, i16 *y) {
  // Kept between calls and shared by the screen and its dialogs, so a button held while a dialog
  // opens is not a second click there.
  static u16 was;
  u16 mx = 0, my = 0, buttons = 0;
  KX_ReadMouse(&mx, &my, &buttons);
  // Only the change from up to down counts: left button readings of 0, 1, 1, 0, 1 give a click at
  // the second and the fifth.
  bool down = (buttons & 1) && !(was & 1);
  was = buttons;
  *x = i16(mx);
  *y = i16(my);
  return down;
}

void Centred(KX_Font *font, const MRect &r, const char *label) {
  if (!font || !KX_BMap0) return;
  i16 cx = i16((r.left + r.right) / 2), cy = i16((r.top + r.bottom) / 2);
  // For kOk the middle is (193 + 338) / 2 = 265, so a label 100 pixels wide starts at 215.
  KX_StringDisplay(font, KX_BMap0, label, i16(cx - KX_TextLen(font, label) / 2),
                   i16(cy - font->cellHeight / 2), 1);
}

KX_Palette *LoadPalette(const char *name) {
  KX_Palette *p = KX_InitPalette();
  // A non-zero result counts as failure and the palette is freed here; otherwise the caller owns
  // it and must free it.
  if (p && KX_AttribPal(p, nullptr, name, 0) != 0) {
    KX_FreePalette(p);
    p = nullptr;
  }
  return p;
}

// Server and client buttons.

void SelectServerOrClient(u16 mode, const MRect &s, const MRect &c) {
  if (!KX_BMap0) return;
  // Mode 1 marks the server button and 2 the client button. Mode 0 leaves both faces as they are
  // and only writes the labels.
  if (mode == 1 || mode == 2) {
    KX_RectFill(KX_BMap0, i16(s.left + 2), i16(s.top + 2), i16(s.right - 2), i16(s.bottom - 1),
                mode == 1 ? kChosen : kFace);
    KX_RectFill(KX_BMap0, c.left, c.top, i16(c.right - 2), i16(c.bottom - 1), mode == 1 ? kFace : kChosen);
  }
  Centred(MyFont, s, Text(30));
  Centred(MyFont, c, Text(31));
  Keep();
  Show();
}

void InitServerOrClient() {
  u16 mode = F1_NetStatus == NET_JOINED ? 2 : F1_NetStatus == NET_SERVER ? 1 : 0;
  SelectServerOrClient(mode, kServer, kClient);
}

// Player list.

void DrawOtherName(u16 p, const char *name) {
  if (!KX_BMap0) return;
  // Rows are 21 pixels apart, the height of an icon: player index 2 is drawn at 134 + 42 = 176.
  i16 y = i16(kPlayers.top + 21 * p);
  char row[64];
  std::snprintf(row, sizeof row, "%d - %s", int(p) + 1, name);
  bool own = i16(p) == MyF1Number;
  // The delta is on only while the own row's text is drawn; left on, it would reach later drawing
  // too.
  if (own) KX_ActivateSourceDelta(26);
  if (MyFont) KX_StringDisplay(MyFont, KX_BMap0, row, 96, y, 1);
  if (own) KX_DesactivateSourceDelta();
  // An index past the icon table draws its name without an icon.
  if (BmapIcone && p < 8)
    KX_BitMove(BmapIcone, KX_BMap0, OtherF1Pos[p][0], OtherF1Pos[p][1], i16(OtherF1Pos[p][0] + 79),
               i16(OtherF1Pos[p][1] + 20), 436, y, 0);
  Keep();
  Show();
}

void DrawNameList() {
  if (!KX_BMap0) return;
  const MRect &r = kPlayers;
  KX_RectFill(KX_BMap0, r.left, r.top, r.right, r.bottom, kFace);
  KX_RectFill(KX_BMap1, r.left, r.top, r.right, r.bottom, kFace);
  // The server has row 0, so the bound is inclusive: 2 clients give rows 0, 1 and 2. The second
  // test stops at four rows.
  for (u16 p = 0; p <= F1_NbClient && p < 4; ++p) DrawOtherName(p, NetListInfoF1[p].name);
}

// Information panel.

void DrawInformation() {
  if (!KX_BMap0) return;
  // The empty panel, saved when the screen opened, wipes the previous text; the new lines would
  // otherwise be drawn over the old ones.
  if (BmapBackInfo) {
    KX_BitMoveWhole(BmapBackInfo, KX_BMap0, kInfo.left, kInfo.top, 0);
    KX_BitMoveWhole(BmapBackInfo, KX_BMap1, kInfo.left, kInfo.top, 0);
  }
  KXNetworkHostName(F1_NetComputerName, sizeof F1_NetComputerName);
  // An index outside the enumerated protocols shows an empty name instead of reading past the
  // table.
  const char *protocol = F1_Protocol >= 0 && F1_Protocol < KXProtocolCount ? KXProtocolEnum[F1_Protocol] : "";
  i16 state = F1_NetStatus == NET_JOINED ? 50 : F1_NetStatus == NET_SERVER ? 52 : F1_NetStatus == NET_FAILED ? 53 : 51;
  char line[4][320];
  std::snprintf(line[0], sizeof line[0], "%s : %s", Text(49), F1_NetComputerName);
  // Player numbers are shown from 1, as in the player list.
  std::snprintf(line[1], sizeof line[1], "%s : %s [%d]", Text(16), F1_NetPlayerName, MyF1Number + 1);
  std::snprintf(line[2], sizeof line[2], "%s : %s ", Text(57), protocol);
  std::snprintf(line[3], sizeof line[3], "%s", Text(state));
  KX_Printf("Network: state %u player %d clients %u\n", unsigned(F1_NetStatus), int(MyF1Number),
            unsigned(F1_NbClient));
  if (SysFont)
    for (int i = 0; i < 4; ++i) KX_StringDisplay(SysFont, KX_BMap0, line[i], 90, i16(350 + 15 * i), 1);
  Keep();
  Show();
}

// Dialogs.

struct Dialog {
  // The dialog owns both bitmaps: its own picture and the pixels it covers. CloseDialog frees
  // them.
  KX_Bmap *picture = nullptr, *saved = nullptr;
  i16 x = 0, y = 0;
};

// On false the picture may already be loaded, so callers run CloseDialog after a failure as well.
bool OpenDialog(Dialog &d, const char *name) {
  KX_SetDirectory("IMM");
  d.picture = KX_LoadIMC(name, KX_BMAP_MEMORY);
  if (!d.picture || !KX_BMap0) return false;
  // On a 640 pixel wide picture a dialog 360 wide is placed at 320 - 180 = 140.
  d.x = i16(KX_BMap0->width / 2 - d.picture->width / 2);
  d.y = i16(KX_BMap0->height / 2 - d.picture->height / 2);
  i16 w = d.picture->width, h = d.picture->height;
  d.saved = KX_InitBmap(u16(w), u16(h), KX_BMAP_MEMORY);
  // The background must be saved before the dialog is painted over it.
  if (d.saved) KX_BitMove(KX_BMap0, d.saved, d.x, d.y, i16(d.x + w - 1), i16(d.y + h - 1), 0, 0, 0);
  KX_BitMove(d.picture, KX_BMap0, 0, 0, i16(w - 1), i16(h - 1), d.x, d.y, 0);
  // The dialog goes into the restore copy as well, so releasing a button or wiping the list brings
  // back the dialog and not the screen behind it.
  KX_BitMove(d.picture, KX_BMap1, 0, 0, i16(w - 1), i16(h - 1), d.x, d.y, 0);
  KX_Printf("Network: dialog %s at %d,%d\n", name, int(d.x), int(d.y));
  return true;
}

void CloseDialog(Dialog &d) {
  if (d.saved) {
    // Both bitmaps get the old pixels back; otherwise a later restore from KX_BMap1 would show
    // pieces of the closed dialog.
    KX_BitMoveWhole(d.saved, KX_BMap0, d.x, d.y, 0);
    KX_BitMoveWhole(d.saved, KX_BMap1, d.x, d.y, 0);
    KX_FreeBmap(d.saved);
  }
  Show();
  if (d.picture) KX_FreeBmap(d.picture);
  // Clears the freed pointers, so closing the same dialog again frees nothing twice.
  d = Dialog();
}

// The rectangle is passed by value, so the constant layouts stay in the dialog's own coordinates.
MRect Moved(MRect r, i16 dx, i16 dy) { return *F1_OffsetRect(&r, dx, dy); }

MRect Row(int i, i16 x, i16 y) {
  // Row 2 runs from 62 + 32 = 94 to 110 before the dialog's offset is added.
  MRect r = {kList.left, i16(kList.top + kRowHeight * i), kList.right, i16(kList.top + kRowHeight * (i + 1))};
  return Moved(r, x, y);
}

void DrawRows(i16 x, i16 y, int count, int chosen, bool protocols) {
  if (!KX_BMap0) return;
  for (int i = 0; i < count; ++i) {
    MRect r = Row(i, x, y);
    if (i == chosen) KX_RectFill(KX_BMap0, r.left, r.top, r.right, r.bottom, kChosen);
    char label[32];
    const char *name = SessionName[i];
    if (protocols) {
      // At most 19 characters, four more for the ending and the zero make 24 bytes, which fit the
      // label.
      F1_ProtocolLabel(KXProtocolEnum[i], label, sizeof label);
      name = label;
    }
    Centred(MyFont, r, name);
  }
}

void RefreshSessionName(i16 x, i16 y, int chosen) { DrawRows(x, y, SessionCount, chosen, false); }
void RefreshProtocol(i16 x, i16 y, int chosen) { DrawRows(x, y, KXProtocolCount, chosen, true); }

// Must run before the rows are drawn again, because DrawRows paints only the chosen bar and the
// text and does not wipe the former choice.
void RestoreList(i16 x, i16 y) {
  MRect r = Moved(kList, x, y);
  KX_BitMove(KX_BMap1, KX_BMap0, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
}

// The list dialogs' input loop: the chosen row, or 255.
u32 LoopList(i16 x, i16 y, bool sessions) {
  // The count is read at each use, not stored, because SessionCount is a global that the
  // enumeration callback raises.
  auto count = [&] { return sessions ? int(SessionCount) : int(KXProtocolCount); };
  auto draw = [&](int chosen) {
    if (sessions)
      RefreshSessionName(x, y, chosen);
    else
      RefreshProtocol(x, y, chosen);
    Show();
  };
  int chosen = 0;
  draw(chosen);
  MRect ok = Moved(kOk, x, y), cancel = Moved(kCancel, x, y), list = Moved(kList, x, y);
  u32 timer = KX_ReadTimer();
  for (;;) {
    if (F1_ExitApp) return 255;
    // Every 3000 timer units the session list is redrawn from the names held; no new enumeration
    // is asked for here.
    if (sessions && KX_ReadTimer() - timer >= 3000) {
      timer = KX_ReadTimer();
      RestoreList(x, y);
      draw(chosen);
    }
    i16 mx, my;
    if (!Click(&mx, &my)) {
      // The wait keeps the loop from spinning while there is no click.
      KX_WaitPumping(16);
      continue;
    }
    if (Inside(list, mx, my)) {
      // A click 40 pixels below the top gives 40 / 16 = row 2. Inside has ruled out a negative
      // distance, and the next test ignores rows without an entry.
      int row = (my - list.top) / kRowHeight;
      if (row < count()) {
        chosen = row;
        RestoreList(x, y);
        draw(chosen);
      }
    } else if (Inside(ok, mx, my)) {
      Press(ok);
      // OK on an empty list acts as Cancel; otherwise row 0 would be joined although no session
      // has it.
      if (sessions && count() == 0) return 255;
      return u32(chosen);
    } else if (Inside(cancel, mx, my)) {
      Press(cancel);
      return 255;
    }
  }
}

void DrawSessionName(i16 x, i16 y) {
  // The position and the zero count must be set before the enumeration, since EnumSession draws
  // with the one and appends at the other.
  SessionPosX = u16(x);
  SessionPosY = u16(y);
  SessionCount = 0;
  KXNetEnumerate(EnumSession);
}

// The session dialog, then the join; 0 when cancelled.
u32 DrawChooseNetWork(u16 join) {
  Dialog d;
  if (!OpenDialog(d, "DPLAY1")) {
    CloseDialog(d);
    return 0;
  }
  F1_DrawString(&kOk, d.x, d.y, 29, nullptr);
  F1_DrawString(&kCancel, d.x, d.y, 24, nullptr);
  Show();
  if (join == 1) DrawSessionName(d.x, d.y);
  KX_Printf("Network: %u sessions\n", unsigned(SessionCount));
  u32 row = LoopList(d.x, d.y, true);
  // The row is a plain number, so the dialog can be taken off the screen before the join is tried.
  CloseDialog(d);
  if (row == 255) return 0;
  if (join == 1) F1_LobbyJoin(u8(row));
  // 1 means that a row was chosen, even when the join failed; the result of the join is in
  // F1_NetStatus, which the information panel shows.
  return 1;
}

void DrawChooseProtocol() {
  Dialog d;
  if (OpenDialog(d, "DPLAY1")) {
    F1_DrawString(&kOk, d.x, d.y, 29, nullptr);
    F1_DrawString(&kCancel, d.x, d.y, 24, nullptr);
    Show();
    u32 row = LoopList(d.x, d.y, false);
    // 255 stands for Cancel or a quitting game and leaves the protocol as it was.
    if (row != 255) F1_LobbyChangeProtocol(u16(row));
  }
  CloseDialog(d);
}

// The player-name dialog: 1 OK, 0 Cancel.
i8 DrawChoosePlayerName() {
  Dialog d;
  if (!OpenDialog(d, "DPLAY2")) {
    CloseDialog(d);
    return 0;
  }
  F1_DrawString(&kNameOk, d.x, d.y, 29, nullptr);
  F1_DrawString(&kNameCancel, d.x, d.y, 24, nullptr);
  F1_DrawString(&kNameField, d.x, d.y, 16, nullptr);
  // The hit areas take the same offset as the labels, so clicks match what is drawn.
  MRect ok = Moved(kNameOk, d.x, d.y), cancel = Moved(kNameCancel, d.x, d.y);
  MRect field = Moved(kNameField, d.x, d.y);
  Show();
  // Stays 0 on Cancel and when the game quits; only OK sets it.
  i8 result = 0;
  for (;;) {
    if (F1_ExitApp) break;
    i16 mx, my;
    if (!Click(&mx, &my)) {
      KX_WaitPumping(16);
      continue;
    }
    if (Inside(field, mx, my)) {
      KX_InvertRect(KX_BMap0, field.left, field.top, field.right, field.bottom);
      ShowRect(field);
      KX_WaitNoMouse();
      F1_ReadName(&field, F1_NetPlayerName, sizeof F1_NetPlayerName);
      // F1_ReadName leaves the finished text in KX_BMap1 alone; this copy brings it into the
      // drawing and also removes the inversion.
      KX_BitMove(KX_BMap1, KX_BMap0, field.left, field.top, field.right, field.bottom, field.left, field.top, 0);
      ShowRect(field);
    } else if (Inside(ok, mx, my)) {
      Press(ok);
      result = 1;
      break;
    } else if (Inside(cancel, mx, my)) {
      Press(cancel);
      break;
    }
  }
  CloseDialog(d);
  return result;
}

// The screen's pictures and font, and their release.
bool OpenScreen() {
  KX_SetDirectory("FONT");
  SysFont = KX_LoadFont("GSFONT");
  KX_GradiantPalette(nullptr, 500);
  KX_SetDirectory("IMM");
  BmapIcone = KX_LoadIMC("ICONE", KX_BMAP_MEMORY);
  // The bitmaps of the screen before are freed here, as both pointers are about to be replaced.
  if (KX_BMap0) KX_FreeBmap(KX_BMap0);
  if (KX_BMap1) KX_FreeBmap(KX_BMap1);
  KX_BMap0 = KX_LoadIMC("RESEAU3", KX_BMAP_MEMORY);
  KX_BMap1 = KX_LoadIMC("RESEAU3", KX_BMAP_MEMORY);
  // What was loaded so far stays allocated on failure; F1_DrawNetWorkDlg calls CloseScreen in both
  // cases.
  if (!KX_BMap0 || !KX_BMap1) return false;
  // The area is 200 by 100 pixels. The copy's far corner is one less each way because it is
  // inclusive, and it is taken before any text is drawn in the panel.
  BmapBackInfo = KX_InitBmap(u16(kInfo.right - kInfo.left), u16(kInfo.bottom - kInfo.top), KX_BMAP_MEMORY);
  if (BmapBackInfo)
    KX_BitMove(KX_BMap1, BmapBackInfo, kInfo.left, kInfo.top, i16(kInfo.right - 1), i16(kInfo.bottom - 1), 0, 0,
               0);
  return true;
}

void CloseScreen() {
  if (KX_BMap0) KX_FreeBmap(KX_BMap0);
  if (KX_BMap1) KX_FreeBmap(KX_BMap1);
  // Other drawing code tests these pointers for null, so they must not keep freed bitmaps.
  KX_BMap0 = KX_BMap1 = nullptr;
  if (BmapIcone) KX_FreeBmap(BmapIcone);
  if (BmapBackInfo) KX_FreeBmap(BmapBackInfo);
  BmapIcone = BmapBackInfo = nullptr;
  KX_GradiantPalette(nullptr, 500);
  if (SysFont) KX_FreeFont(SysFont);
  SysFont = nullptr;
}

// A click on the screen; 0 or 1 ends it, 2 goes on.
u32 OnClick(i16 x, i16 y) {
  // Taken once before the tests: while connected, the server and client buttons do nothing and the
  // protocol button only redraws the panel.
  bool free = !F1_LobbyConnected();
  if (Inside(kServer, x, y) && free) {
    SelectServerOrClient(1, kServer, kClient);
    KX_WaitNoMouse();
    MyF1Number = 0;
    if (DrawChoosePlayerName()) {
      // The own row is drawn only if the session was created; the panel is drawn either way and
      // shows a failure.
      if (F1_LobbyHost()) DrawOtherName(0, F1_NetPlayerName);
      DrawInformation();
    }
  } else if (Inside(kClient, x, y) && free) {
    SelectServerOrClient(2, kServer, kClient);
    KX_WaitNoMouse();
    MyF1Number = NET_NOPLAYER;
    if (DrawChoosePlayerName()) {
      DrawChooseNetWork(1);
      DrawInformation();
    }
  } else if (Inside(kLeave, x, y)) {
    Press(kLeave);
    // The message goes out before the return, because result 0 makes F1_DrawNetWorkDlg close the
    // network.
    F1_SendClose();
    return 0;
  } else if (Inside(kProtocol, x, y)) {
    Press(kProtocol);
    // Changing the protocol would cut the session: only while not connected.
    if (free) DrawChooseProtocol();
    DrawInformation();
  } else if (Inside(kStart, x, y)) {
    KX_Printf("Network: start %s\n", F1_LobbyCanStart() ? "taken" : "refused");
    // A refused start keeps the screen running, without showing the button pressed.
    if (!F1_LobbyCanStart()) return 2;
    Press(kStart);
    return 1;
  }
  return 2;
}

}  // namespace

// Changes the caller's rectangle in place and returns the same pointer, so that the call can be
// used in an expression.
MRect *F1_OffsetRect(MRect *r, i16 dx, i16 dy) {
  r->left = i16(r->left + dx);
  r->right = i16(r->right + dx);
  r->top = i16(r->top + dy);
  r->bottom = i16(r->bottom + dy);
  return r;
}

void F1_DrawString(const MRect *rect, i16 dx, i16 dy, i16 n, const char *text) {
  if (!KX_BMap0) return;
  MRect r = Moved(*rect, dx, dy);
  // Two pixels are left at each edge, which keeps the frame of the button in the picture.
  KX_RectFill(KX_BMap0, i16(r.left + 2), i16(r.top + 2), i16(r.right - 2), i16(r.bottom - 2), kFace);
  // A number of -1 takes the given text, with null drawn as empty; other numbers pick a message in
  // the current language.
  Centred(MyFont, r, n == -1 ? (text ? text : "") : Text(n));
  // The label reaches both bitmaps but not the screen; the caller has to call Show.
  Keep();
}

char *F1_ReadName(const MRect *r, char *buffer, u32 size) {
  if (!buffer || size == 0) return buffer;
  // Drops keys typed before the field was opened, which would otherwise land in the name.
  KX_FlushKbd();
  for (KX_Bmap *b : {KX_BMap1, KX_BMap0})
    if (b) KX_RectFill(b, i16(r->left + 2), i16(r->top + 2), i16(r->right - 2), i16(r->bottom - 2), kField);
  ShowRect(*r);
  char text[64] = "";
  // Counts 13 pixels a character: a field 256 wide takes 19. The limits below leave room for the
  // zero in the caller's buffer and in the local one.
  u32 most = u32((r->right - r->left) / 13);
  if (most > size - 1) most = size - 1;
  if (most > sizeof text - 1) most = sizeof text - 1;
  i16 height = MyFont ? MyFont->cellHeight : 0;
  i16 y = i16((r->top + r->bottom) / 2 - height / 2);
  if (MyFont)
    KX_GetString(MyFont, text, i16(r->left + 16), y, u16(most), KX_BMap0, i16(r->left + 16), y, 0, 0, KX_GS_CENTRE);
  // Clears both copies of the field again, so that the text as it was typed does not remain under
  // the centred one.
  for (KX_Bmap *b : {KX_BMap1, KX_BMap0})
    if (b) KX_RectFill(b, i16(r->left + 2), i16(r->top + 2), i16(r->right - 2), i16(r->bottom - 2), kField);
  if (MyFont && KX_BMap1) {
    i16 cx = i16((r->left + r->right) / 2);
    KX_StringDisplay(MyFont, KX_BMap1, text, i16(cx - KX_TextLen(MyFont, text) / 2), y, 1);
  }
  std::strncpy(buffer, text, size - 1);
  // strncpy writes no zero when the text fills the space, so the last byte is set here.
  buffer[size - 1] = 0;
  return buffer;
}

// Called once per session found. A full table returns 0 and stores nothing; a null name is stored
// as an empty one.
i32 EnumSession(u16, const char *name) {
  if (SessionCount >= kNetSessions) return 0;
  char *slot = SessionName[SessionCount];
  std::snprintf(slot, kNetSessionName, "%s", name ? name : "");
  ++SessionCount;
  // The list is wiped and drawn whole after each session, so it grows on the dialog while the
  // enumeration runs. Row 0 is marked, the choice LoopList starts with.
  RestoreList(i16(SessionPosX), i16(SessionPosY));
  RefreshSessionName(i16(SessionPosX), i16(SessionPosY), 0);
  return 1;
}

void F1_ProtocolLabel(const char *name, char *out, u32 size) {
  if (!out || size == 0) return;
  if (std::strlen(name) > 19)
    std::snprintf(out, size, "%.19s ...", name);
  else
    std::snprintf(out, size, "%s", name);
}

u32 F1_DrawNetWorkDlg(i8 flag) {
  F1_LobbyOpen(flag);
  // Only an opening from the main menu starts the network; after a race it is still open. A
  // failure returns before any picture is loaded, so there is nothing to release.
  if (flag == 1 && !F1_InitNetWork()) return 0;
  u32 result = 2;
  if (OpenScreen()) {
    InitServerOrClient();
    // After a race the players are still connected, so their list is drawn at once and the return
    // is reported to the session.
    if (flag == 0) {
      DrawNameList();
      DrawInformation();
      F1_NetSendEnterNetwork();
    }
    F1_DrawString(&kLeave, 0, 0, 21, nullptr);
    Show();
    DrawInformation();
    KX_SetDirectory("PAM");
    KX_Palette *palette = LoadPalette("OPTIONS");
    if (palette) KX_GradiantPalette(palette, 500);
    // The window's copy takes the colours it had when blitted: again now.
    Show();
    KX_Printf("Screen: network\n");
    while (result == 2) {
      if (F1_ExitApp) {
        result = 0;
        break;
      }
      switch (F1_LobbyPoll()) {
        case LOBBY_LIST:
          KX_Printf("Network: list of %u clients\n", unsigned(F1_NbClient));
          DrawNameList();
          // The panel shows the player's own number, so a client redraws it together with the
          // list.
          if (MyF1Number != 0) DrawInformation();
          break;
        case LOBBY_INFO:
          DrawInformation();
          break;
        case LOBBY_RACE:
          result = 1;
          // Goes straight to the loop's test. Falling through to the click below could let OnClick
          // put 2 back and lose the race.
          continue;
        case LOBBY_END:
          result = 0;
          continue;
        default:
          break;
      }
      i16 x, y;
      if (Click(&x, &y))
        result = OnClick(x, y);
      else
        KX_WaitPumping(16);
    }
    if (palette) KX_FreePalette(palette);
  } else {
    result = 0;
  }
  // Result 1 leaves the network open, since the race that follows uses the session.
  if (result == 0) F1_CloseNetWork();
  CloseScreen();
  return result;
}

// The game reaches this screen through the pointer in F1_NetShell, so this must run before the
// network screen is called for.
void F1_InstallNetMenu() { F1_NetShell.DrawNetWorkDlg = F1_DrawNetWorkDlg; }
