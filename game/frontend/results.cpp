// The results of a championship race, the standings and their storing, the
// alert box, the ranking of a network race and the end pictures.
#include "results.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bitmap_slots.h"
#include "cars.h"
#include "champ.h"
#include "circprm.h"
#include "kx_bmap.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_palette.h"
#include "language.h"
#include "menu.h"
#include "network.h"
#include "pause.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "select.h"
#include "selection.h"
#include "shell.h"
#include "sound_fx.h"

// Shows the screens that follow a race, drawing them in the shared bitmap slots and mostly fading
// them in from black. In a championship, StopRacingAndDClsmt calls DoDisplayClsmt, which shows the
// race table, records the race and offers the standings with their buttons. Its answer leads to
// the next race or ends the racing; after the last race the row kept here picks the end picture.
// KX_BMap0 and KX_BMap1 start as two copies of one picture, so code that draws on one must mind
// the other. F1_PlugRaceScreens connects the screens to the race's hooks.
i16 F1_ChampStandingRow;

namespace {

const u32 kPollMs = 5;
const i16 kRowY = 100, kRowStep = 30, kPlaceX = 95, kNameX = 130, kPointsX = 420;
const i16 kArriveeBottom = 437;
const u16 kFaceColour = 14;
const i16 kTextStore = 22, kTextContinue = 23, kTextMenu = 21, kTextYes = 18, kTextNo = 19,
          kTextAlert1 = 27, kTextAlert2 = 28;

// The alert box's buttons, from its top left corner.
const MRect kAlertYes = {29, 131, 99, 159}, kAlertNo = {207, 132, 277, 160};

void Text(KX_Bmap *b, const char *t, i16 x, i16 y) {
  if (b && MyFont) KX_StringDisplay(MyFont, b, t, x, y, 1);
}

// Waits for the release before returning: F1_WaitPress reports a button that is merely down, so
// the same click would otherwise be taken again by the next loop or screen.
void Press(const MRect &r) {
  Hilite_Rect(r);
  F1_WaitRelease();
  RestoreRect(r);
}

// A negative number stands for the player, whose name is in the championship record. Other numbers
// go through the colour assignment to a car's name, and both remainders keep the indexes within
// their tables.
const char *DriverName(i16 who) {
  if (who < 0) return CurrentChmpnt.name;
  return tabcolorsF1[TabAtribF1Colors[who % BNR_FORMUL] % F1_CARS].name;
}

// Rows count from 0 but places are shown from 1: row 3 is printed as place 4 at y = 100 + 30 * 3 =
// 190.
void DrawRow(KX_Bmap *b, int row, const char *name, const char *value) {
  char place[16];
  std::snprintf(place, sizeof place, "%d", row + 1);
  i16 y = i16(kRowY + kRowStep * row);
  Text(b, place, kPlaceX, y);
  Text(b, name, kNameX, y);
  Text(b, value, kPointsX, y);
}

void DrawRows(KX_Bmap *b, const ChampRow rows[10]) {
  for (int k = 0; k <= BNR_FORMUL; ++k) {
    char points[16];
    std::snprintf(points, sizeof points, "%d", int(rows[k].points));
    DrawRow(b, k, DriverName(rows[k].who), points);
  }
}

// A button face: the inside filled, the language text centred on it; the
// shown picture then becomes the clean copy.
void DrawFace(const MRect &r, i16 dx, i16 dy, i16 text) {
  if (!KX_BMap0) return;
  MRect m = MovedMRect(r, dx, dy);
  // The fill stays two pixels inside the rectangle, so the button's border in the picture
  // survives.
  KX_RectFill(KX_BMap0, i16(m.left + 2), i16(m.top + 2), i16(m.right - 2), i16(m.bottom - 2), kFaceColour);
  if (MyFont) {
    const char *t = ML_Message(LangueParm, text);
    i16 cx = i16((m.left + m.right) / 2), cy = i16((m.top + m.bottom) / 2);
    KX_StringDisplay(MyFont, KX_BMap0, t, i16(cx - KX_TextLen(MyFont, t) / 2),
                     i16(cy - MyFont->cellHeight / 2), 1);
  }
  KX_BitMoveWhole(KX_BMap0, KX_BMap1, 0, 0, 0);
}

void Label(KX_Bmap *b, const MRect &r, i16 text) {
  F1_DrawCentred(b, ML_Message(LangueParm, text), i16((r.left + r.right) / 2), i16(r.top + 5));
}

// The palette goes to black before the old bitmaps are released. Slots 0 and 1 get the same
// picture: tables are drawn on slot 1 while slot 0 stays clean for the next one.
void LoadResultSlots() {
  KX_GradiantPaletteAndTracker(nullptr, 1000);
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_BMap0 = F1_LoadScreenPicture("CLASSMNT", KX_BMAP_MASKED);
  KX_BMap1 = F1_LoadScreenPicture("CLASSMNT", KX_BMAP_MASKED);
  KX_BMap2 = F1_LoadScreenPicture("UTILS", KX_BMAP_MASKED);
  KX_BMap3 = F1_LoadScreenPicture("ARRIVEE", KX_BMAP_MEMORY);
}

// Sets the strip by its bottom edge, whatever its height: a picture 40 high starts at y = 397 and
// ends at 436.
void ShowArrivee() {
  if (KX_BMap3 && KX_Screen_Var)
    KX_BitMove(KX_BMap3, KX_Screen_Var, 0, 0, i16(KX_BMap3->width - 1), i16(KX_BMap3->height - 1),
               0, i16(kArriveeBottom - KX_BMap3->height), 0);
}

void FreeSlot3() {
  if (KX_BMap3) KX_FreeBmap(KX_BMap3);
  KX_BMap3 = nullptr;
}

}  // namespace

void F1_ResultButtons(i16 race, MRect *store, MRect *cont, MRect *menu) {
  *store = kStoreButton;
  *cont = kContinueButton;
  *menu = kMenuButton;
  // The moved rectangles serve both the hit test and the labels. Store goes from 82..215 to
  // 1082..1215, beyond the 640 wide screen, so it can't be clicked and its text is centred at x =
  // 1148.
  if (race >= kLastChampRace) {
    store->left = i16(store->left + kOutOfReach);
    store->right = i16(store->right + kOutOfReach);
    menu->left = i16(menu->left + kOutOfReach);
    menu->right = i16(menu->right + kOutOfReach);
  }
}

i16 DoDisplayClsmt() {
  LoadResultSlots();
  i16 race = CurrentChmpnt.race < 0 ? 0 : CurrentChmpnt.race > kLastChampRace ? kLastChampRace
                                                                                : CurrentChmpnt.race;
  // GetPosition counts the other way round: BNR_FORMUL gives place 1 and 0 gives the last place,
  // BNR_FORMUL + 1. The limits below keep the place within the table's rows.
  i32 place = BNR_FORMUL + 1 - GetPosition();
  if (place < 1) place = 1;
  if (place > BNR_FORMUL + 1) place = BNR_FORMUL + 1;

  ChampRow rows[10];
  F1_ChampRaceTable(place, TabPositions, ChmpBarem, rows);
  DrawRows(KX_BMap1, rows);
  F1_ClearScreen();
  KX_BitMoveWhole(KX_BMap1, KX_Screen_Var, 0, 0, 0);
  ShowArrivee();
  // Must come before F1_ChampStandings below, so that the standings count this race.
  F1_ChampRecordRace(race, place, TabPositions);
  KX_Palette *pal = F1_LoadScreenPalette("CLASSMNT");
  KX_GradiantPalette(pal, 500);
  // Shown again with its palette in (see FadeIn of the selection screens).
  KX_BitMoveWhole(KX_BMap1, KX_Screen_Var, 0, 0, 0);
  ShowArrivee();
  F1_Delay(10000);
  KX_GradiantPalette(nullptr, 500);

  // After the last race the two ends of the strip cover the store and menu buttons painted in the
  // picture. Columns 221 to 389 are left out, which keeps the continue button (253 to 386)
  // visible.
  if (race == kLastChampRace && KX_BMap3 && KX_BMap0) {
    i16 top = i16(kArriveeBottom - KX_BMap3->height), last = i16(KX_BMap3->height - 1);
    KX_BitMove(KX_BMap3, KX_BMap0, 0, 0, 220, last, 0, top, 0);
    KX_BitMove(KX_BMap3, KX_BMap0, 390, 0, i16(KX_BMap3->width - 1), last, 390, top, 0);
  }
  FreeSlot3();
  F1_ClearScreen();

  F1_ChampStandingRow = i16(F1_ChampStandings(CurrentChmpnt, ChmpBarem, rows));
  // The race table was drawn on slot 1 only, so copying slot 0 over it wipes the table before the
  // standings are drawn.
  KX_BitMoveWhole(KX_BMap0, KX_BMap1, 0, 0, 0);
  DrawRows(KX_BMap1, rows);
  MRect store, cont, menu;
  F1_ResultButtons(race, &store, &cont, &menu);
  Label(KX_BMap1, store, kTextStore);
  Label(KX_BMap1, cont, kTextContinue);
  Label(KX_BMap1, menu, kTextMenu);
  // Brings both slots to the finished picture, labels included, so that slot 0 can be shown and
  // slot 1 matches it.
  KX_BitMoveWhole(KX_BMap1, KX_BMap0, 0, 0, 0);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  InitMouse();
  KX_GradiantPalette(pal, 500);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  F1_TraceScreen("results");

  i16 result = 0;
  bool stored = false;
  MPoint p;
  while (F1_WaitPress(&p)) {
    if (SPtInMRect(p, store)) {
      Press(store);
      // Once stored, further clicks on the button neither ask nor write again. After a "no" the
      // question can be asked again.
      if (!stored && DoAlert(180, 120)) {
        // The race number is saved before StopRacingAndDClsmt raises it, and StartChampionnat adds
        // one after loading: stored after race 3, the championship resumes with race 4.
        SaveChampParm();
        stored = true;
      }
    } else if (SPtInMRect(p, cont)) {
      Press(cont);
      result = 1;
      break;
    } else if (SPtInMRect(p, menu)) {
      Press(menu);
      result = 0;
      break;
    } else {
      UpdateMouse();
      F1_PollPause(kPollMs);
    }
  }

  if (pal) KX_FreePalette(pal);
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  if (CircPrm) saveCircParam(CircPrm, "CPrm", 128, kCircParamSize);
  return result;
}

// Returns 1 when the next race is set up, 0 when racing ends: by the menu button, by closing the
// program or after the last race's end picture.
i16 StopRacingAndDClsmt() {
  if (!DoDisplayClsmt()) return 0;
  if (CurrentChmpnt.race < kLastChampRace) {
    ++CurrentChmpnt.race;
    // Shows the coming circuit and sets CircSel without asking. It runs before InstalBuffer and
    // InitForPlay prepare the race, so that CircSel already names the new circuit.
    CircuitSel(1, CurrentChmpnt.race);
    InstalBuffer(1);
    InitForPlay(F1_ChampStartPlace());
    F1_RaceHooks.ChangeBufMode(GraphBufMode);
    return 1;
  }
  if (F1_ChampStandingRow == 0)
    DisplayVictoriScreen();
  else
    DisplayDefaiteScreen();
  F1_RaceHooks.DisplayTravoneScreen();
  return 0;
}

// Draws a yes/no box with its corner at (x, y) over the current screen and returns 1 only for yes;
// closing the program counts as no. At (180, 120) the text is centred at x = (200 + 472) / 2 =
// 336.
i16 DoAlert(i16 x, i16 y) {
  HideCurs();
  const MRect yes = MovedMRect(kAlertYes, x, y), no = MovedMRect(kAlertNo, x, y);
  const MRect area = {i16(x + 20), i16(y + 33), i16(x + 292), i16(y + 117)};
  KX_Bmap *alert = F1_LoadScreenPicture("ALERT", KX_BMAP_MASKED);
  // Both slots are saved because the box is drawn on slot 0 and DrawFace then copies slot 0 over
  // slot 1. Both must be put back for the caller's screen to work as before.
  KX_Bmap *saved0 = KX_InitBmap(640, 438, KX_BMAP_MEMORY);
  KX_Bmap *saved1 = KX_InitBmap(640, 438, KX_BMAP_MEMORY);
  if (saved0 && KX_BMap0) KX_BitMove(KX_BMap0, saved0, 0, 0, 639, 437, 0, 0, 0);
  if (saved1 && KX_BMap1) KX_BitMove(KX_BMap1, saved1, 0, 0, 639, 437, 0, 0, 0);

  KX_BitMoveWhole(alert, KX_BMap0, x, y, 1);
  i16 centre = i16((area.left + area.right) / 2);
  F1_DrawCentred(KX_BMap0, ML_Message(LangueParm, kTextAlert1), centre, i16(area.top + 5));
  F1_DrawCentred(KX_BMap0, ML_Message(LangueParm, kTextAlert2), centre, i16(area.top + 17));
  DrawFace(kAlertYes, x, y, kTextYes);
  DrawFace(kAlertNo, x, y, kTextNo);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  ShowCurs(0);
  F1_TraceScreen("alert");

  i16 result = 0;
  MPoint p;
  while (F1_WaitPress(&p)) {
    if (SPtInMRect(p, yes)) {
      Press(yes);
      result = 1;
      break;
    }
    if (SPtInMRect(p, no)) {
      Press(no);
      result = 0;
      break;
    }
    UpdateMouse();
    F1_PollPause(kPollMs);
  }

  HideCurs();
  if (saved1 && KX_BMap1) KX_BitMove(saved1, KX_BMap1, 0, 0, 639, 437, 0, 0, 0);
  if (saved0 && KX_BMap0) KX_BitMove(saved0, KX_BMap0, 0, 0, 639, 437, 0, 0, 0);
  if (saved0 && KX_Screen_Var) KX_BitMove(saved0, KX_Screen_Var, 0, 0, 639, 437, 0, 0, 0);
  ShowCurs(0);
  if (saved0) KX_FreeBmap(saved0);
  if (saved1) KX_FreeBmap(saved1);
  if (alert) KX_FreeBmap(alert);
  return result;
}

// Lists the cars in TabPositions order with their distances, waits for an input event or the
// program's end, and always returns 1.
i16 F1_NetDisplayClassment() {
  LoadResultSlots();
  for (int k = 0; k < BNR_FORMUL; ++k) {
    u16 car = u16(TabPositions[k] % F1_CARS);
    char distance[16];
    std::snprintf(distance, sizeof distance, "%ld", long(tabf1[car].distance));
    const char *name = car < 9 ? NetListInfoF1[car].name : "";
    // One byte more than the field, zeroed first, so a name that fills the whole field still ends
    // in a null.
    char shown[netfmt::kNameField + 1] = {};
    std::strncpy(shown, name, netfmt::kNameField);
    DrawRow(KX_BMap1, k, shown, distance);
  }
  F1_ClearScreen();
  KX_BitMoveWhole(KX_BMap1, KX_Screen_Var, 0, 0, 0);
  ShowArrivee();
  KX_Palette *pal = F1_LoadScreenPalette("CLASSMNT");
  KX_GradiantPalette(pal, 500);
  KX_BitMoveWhole(KX_BMap1, KX_Screen_Var, 0, 0, 0);
  ShowArrivee();
  F1_TraceScreen("net results");
  while (!F1_ExitApp && !F1_Event()) F1_PollPause(kPollMs);
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  if (pal) KX_FreePalette(pal);
  F1_RaceHooks.ReleaseBitMapDATA();
  return 1;
}

// Kinds other than 1 and 2 count as lost, and F1_EndMusic follows the same rule, so picture and
// music agree.
const char *F1_EndPicture(i16 kind) {
  return kind == 1 ? "WINCOMP" : kind == 2 ? "VICTORI" : "DEFAITE";
}

// The remainder is taken before adding 1, so the suffix starts at 1: kind 2 with car 3 gives
// "VICTORI4". Hexadecimal keeps a tenth car to one character, "a".
void F1_EndPalette(i16 kind, i16 car, char *out, u32 size) {
  std::snprintf(out, size, "%s%x", F1_EndPicture(kind), unsigned(car % F1_CARS + 1));
}

i32 F1_EndMusic(i16 kind) { return kind == 1 ? 4 : kind == 2 ? 6 : 5; }

// The song is loaded while the screen is black but started only after the fade in. The palette is
// freed last, after the fade out.
void F1_DisplayEndGameScreen(i16 kind) {
  KX_GradiantPaletteAndTracker(nullptr, 1000);
  F1_RaceHooks.ReleaseBitMapDATA();
  void *song = F1_LoadModule(F1_EndMusic(kind));
  KX_BMap0 = F1_LoadScreenPicture(F1_EndPicture(kind), KX_BMAP_MASKED);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  // Outside a championship the car comes from the car selection. A negative number is replaced by
  // 0 below, before it forms the palette's name.
  i16 car = Playing_Mode == PLAY_CHAMPIONSHIP ? CurrentChmpnt.car : TimeExtdF1Nmr;
  char name[16];
  F1_EndPalette(kind, i16(car < 0 ? 0 : car), name, sizeof name);
  KX_Palette *pal = F1_LoadScreenPalette(name);
  KX_GradiantPalette(pal, 500);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  F1_StartModule(song);
  F1_TraceScreen(F1_EndPicture(kind));
  F1_Delay(10000);
  if (KX_BMap0) KX_FreeBmap(KX_BMap0);
  KX_BMap0 = nullptr;
  KX_GradiantPaletteAndTracker(nullptr, 1000);
  F1_ClearScreen();
  F1_StopModule();
  if (pal) KX_FreePalette(pal);
}

void DisplayWinRaceScreen() { F1_DisplayEndGameScreen(1); }
void DisplayVictoriScreen() { F1_DisplayEndGameScreen(2); }
void DisplayDefaiteScreen() { F1_DisplayEndGameScreen(3); }

void F1_PlugRaceScreens() {
  F1_PlugSelection();
  F1_PlugPauseHooks();
  F1_RaceHooks.StopRacingAndDClsmt = StopRacingAndDClsmt;
  F1_RaceHooks.DisplayWinRaceScreen = DisplayWinRaceScreen;
  F1_RaceHooks.DisplayDefaiteScreen = DisplayDefaiteScreen;
  // The wrapper drops the ranking's return value.
  F1_RaceHooks.NetDisplayClassment = [] { F1_NetDisplayClassment(); };
}
