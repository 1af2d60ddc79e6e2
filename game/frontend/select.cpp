// The car, circuit and championship entry screens. Each shows one picture
// with the software cursor; a button is pressed, released, then acted on.
#include "select.h"

#include <cstring>
#include <initializer_list>

#include "bitmap_slots.h"
#include "champ.h"
#include "circprm.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_palette.h"
#include "kx_sound.h"
#include "kx_lib.h"
#include "language.h"
#include "menu.h"
#include "net_format.h"
#include "network.h"
#include "race_hooks.h"
#include "selection.h"
#include "shell.h"

u16 (*F1_ScreenMouse)(MPoint *p) = GetMouseCoordinates;

void F1_WaitRelease() {
  MPoint p;
  while (!F1_ExitApp && F1_ScreenMouse(&p) != 0) F1_PollPause(5);
}

bool F1_WaitPress(MPoint *p) {
  while (!F1_ExitApp) {
    if (F1_ScreenMouse(p)) return true;
    UpdateMouse();
    F1_PollPause(5);
  }
  return false;
}

namespace {

const u32 kPollMs = 5;
const u16 kNameColour = 13;
const i16 kTextBack = 21, kTextDefaultName = 16;

void Show(const MRect &r) {
  if (KX_BMap0 && KX_Screen_Var)
    KX_BitMove(KX_BMap0, KX_Screen_Var, r.left, r.top, r.right, r.bottom, r.left, r.top, 0);
}

void ShowAll() { Show(MRect{0, 0, 639, 479}); }

// The picture again once its palette is in: on a palette display what was
// copied while the palette was black may have kept black.
void FadeIn(KX_Palette *pal) {
  KX_GradiantPalette(pal, 500);
  ShowAll();
}

// A language text centred on a rectangle at y = top + dy, in both copies.
void Label(const MRect &r, i16 text, i16 dy) {
  const char *t = ML_Message(LangueParm, text);
  i16 centre = i16((r.left + r.right) / 2);
  F1_DrawCentred(KX_BMap0, t, centre, i16(r.top + dy));
  F1_DrawCentred(KX_BMap1, t, centre, i16(r.top + dy));
}

// The usual press: marked, released, and left marked (start and back) or
// restored.
void Press(const MRect &r, bool restore) {
  Hilite_Rect(r);
  F1_WaitRelease();
  if (restore) RestoreRect(r);
}

void DrawCar(i16 car) {
  car = Clamp(car, 0, 9);
  i16 top = i16(car * kCarImageHeight);
  for (KX_Bmap *b : {KX_BMap0, KX_BMap1})
    if (KX_BMap3 && b)
      KX_BitMove(KX_BMap3, b, 0, top, kCarImageWidth - 1, i16(top + kCarImageHeight - 1),
                 kCarImageX, kCarImageY, 0);
  Show(MRect{kCarImageX, kCarImageY, i16(kCarImageX + kCarImageWidth - 1),
             i16(kCarImageY + kCarImageHeight - 1)});
}

// A click in the car grid: the cell stays pressed until the release.
i16 ChooseCar(MPoint p) {
  i16 car = F1_CarCellAt(p);
  MRect cell = F1_CarCell(car);
  Press(cell, true);
  DrawCar(car);
  return car;
}

void LoadSlots(const char *picture, const char *second) {
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_BMap0 = F1_LoadScreenPicture(picture, KX_BMAP_MASKED);
  KX_BMap1 = F1_LoadScreenPicture(picture, KX_BMAP_MASKED);
  KX_BMap2 = F1_LoadScreenPicture("UTILS", KX_BMAP_MASKED);
  if (second) KX_BMap3 = F1_LoadScreenPicture(second, KX_BMAP_MEMORY);
}

void Leave(KX_Palette *pal) {
  if (pal) KX_FreePalette(pal);
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
}

// A failed write is reported by the writer and leaves the old file whole.
void SaveRecord() {
  if (CircPrm) saveCircParam(CircPrm, "CPrm", 128, kCircParamSize);
}

void DrawName(const MRect &f) {
  MRect in = {i16(f.left + 2), i16(f.top + 2), i16(f.right - 2), i16(f.bottom - 2)};
  for (KX_Bmap *b : {KX_BMap0, KX_BMap1})
    if (b) KX_RectFill(b, in.left, in.top, in.right, in.bottom, kNameColour);
  i16 centre = i16((f.left + f.right) / 2);
  F1_DrawCentred(KX_BMap0, CurrentChmpnt.name, centre, i16(f.top + 10));
  F1_DrawCentred(KX_BMap1, CurrentChmpnt.name, centre, i16(f.top + 10));
}

void EditName() {
  const MRect &f = kNameField;
  KX_FlushKbd();
  Hilite_Rect(f);
  for (KX_Bmap *b : {KX_BMap0, KX_BMap1, KX_Screen_Var})
    if (b) KX_RectFill(b, i16(f.left + 2), i16(f.top + 2), i16(f.right - 2), i16(f.bottom - 2), kNameColour);
  // The first key typed replaces the name shown; nothing typed keeps it.
  char name[kChampNameMax + 1] = {};
  if (MyFont)
    KX_GetString(MyFont, name, i16(f.left + 16), i16(f.top + 10), kChampNameMax, KX_BMap1,
                 i16(f.left + 16), i16(f.top + 10), 0, 0, KX_GS_CENTRE);
  if (name[0]) {
    std::memset(CurrentChmpnt.name, 0, sizeof CurrentChmpnt.name);
    std::strcpy(CurrentChmpnt.name, name);
  }
  DrawName(f);
  RestoreRect(f);
}

}  // namespace

i16 F1_CircuitCellAt(MPoint p) {
  i16 column = i16((p.x - kCircuitGrid.left) / 121), row = i16((p.y - kCircuitGrid.top) / 129);
  return i16(5 * Clamp(row, 0, 2) + Clamp(column, 0, 4));
}

i16 F1_CarCellAt(MPoint p) {
  i16 column = i16((p.x - kCarGrid.left) / 124), row = i16((p.y - kCarGrid.top) / 63);
  return i16(5 * Clamp(row, 0, 1) + Clamp(column, 0, 4));
}

MRect F1_CircuitCell(i16 circuit) {
  i16 c = i16(circuit % 5), r = i16(circuit / 5);
  return MRect{i16(22 + 121 * c), i16(44 + 129 * r), i16(127 + 121 * c), i16(149 + 129 * r)};
}

MRect F1_CircuitFrame(i16 race) {
  i16 c = i16(race % 5), r = i16(race / 5);
  i16 left = i16(22 + 121 * c - r), top = i16(44 + 129 * r);
  return MRect{left, top, i16(left + 106), i16(top + 106)};
}

MRect F1_CarCell(i16 car) {
  i16 c = i16(car % 5), r = i16(car / 5);
  return MRect{i16(10 + 124 * c), i16(210 + 63 * r), i16(134 + 124 * c), i16(273 + 63 * r)};
}

i16 StartTimeExtendF1Choice() {
  LoadSlots("CARSELCT", "CARS");
  KX_GradiantPalette(nullptr, 500);
  ShowAll();
  Label(kBackButton, kTextBack, 20);
  i16 car = Playing_Mode == PLAY_CHAMPIONSHIP ? CurrentChmpnt.car
                                              : i16(CircPrm ? CircPrm->timeExtdF1Nmr : 0);
  car = Clamp(car, 0, 9);
  TimeExtdF1Nmr = car;
  ShowAll();
  DrawCar(car);
  InitMouse();
  KX_Palette *pal = F1_LoadScreenPalette("CARSELCT");
  FadeIn(pal);
  F1_TraceScreen("car");

  i16 result = 0;
  MPoint p;
  while (F1_WaitPress(&p)) {
    if (SPtInMRect(p, kCarGrid)) {
      car = ChooseCar(p);
      TimeExtdF1Nmr = car;
    } else if (SPtInMRect(p, kStartButton)) {
      Press(kStartButton, false);
      result = 1;
      break;
    } else if (SPtInMRect(p, kBackButton)) {
      Press(kBackButton, false);
      result = 0;
      break;
    } else {
      UpdateMouse();
      F1_PollPause(kPollMs);
    }
  }
  if (F1_ExitApp) result = 0;

  if (pal) KX_FreePalette(pal);
  F1_RaceHooks.ReleaseBitMapDATA();
  // The car is kept whatever the way out.
  if (Playing_Mode == PLAY_CHAMPIONSHIP)
    CurrentChmpnt.car = TimeExtdF1Nmr;
  else if (CircPrm)
    CircPrm->timeExtdF1Nmr = u16(TimeExtdF1Nmr);
  SaveRecord();
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  return result;
}

i16 CircuitSel(i16 kind, i16 race) {
  ChangeCirc = 0;
  LoadSlots("CIRCUIT", nullptr);
  Label(kCircuitBack, kTextBack, 5);
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  ShowAll();
  if (kind == 0) InitMouse();
  KX_Palette *pal = F1_LoadScreenPalette("CIRCUIT");
  FadeIn(pal);
  F1_TraceScreen(kind == 1 ? "coming circuit" : "circuit");

  i16 result = 0;
  if (kind == 1) {
    i16 i = Clamp(race, 0, kLastChampRace);
    MRect frame = F1_CircuitFrame(i);
    for (int blink = 0; blink < 21; ++blink) {
      Hilite_Rect(frame);
      KX_Delay(50);
      RestoreRect(frame);
      KX_Delay(50);
    }
    CircSel = i;
    KX_Printf("Championship: race %d\n", int(i));
    result = 1;
  } else {
    for (;;) {
      if (F1_ExitApp) {
        result = 0;
        break;
      }
      // Only the server chooses; a client closing the session ends the choice.
      if (Playing_Mode == PLAY_NETWORK && F1_WaitClientConnection(nullptr) == netfmt::MSG_CLOSE) {
        result = 0;
        break;
      }
      MPoint p;
      if (!F1_ScreenMouse(&p)) {
        UpdateMouse();
        F1_PollPause(kPollMs);
        continue;
      }
      if (SPtInMRect(p, kCircuitBack)) {
        Press(kCircuitBack, false);
        result = 0;
        break;
      }
      if (!SPtInMRect(p, kCircuitGrid)) {
        UpdateMouse();
        F1_PollPause(kPollMs);
        continue;
      }
      // Framed while the pointer stays in the pressed cell; chosen only when
      // the button is released there.
      i16 cell = F1_CircuitCellAt(p);
      MRect r = F1_CircuitCell(cell);
      bool framed = false, inside = true;
      while (!F1_ExitApp && F1_ScreenMouse(&p) != 0) {
        inside = SPtInMRect(p, r);
        if (inside && !framed) Hilite_Rect_Bis(r);
        if (!inside && framed) RestoreRect(r);
        framed = inside;
        F1_PollPause(kPollMs);
      }
      if (framed) RestoreRect(r);
      if (inside && !F1_ExitApp) {
        CircSel = cell;
        ChangeCirc = 1;
        result = 1;
        break;
      }
    }
  }
  Leave(pal);
  return result;
}

i16 StartChampionnat() {
  InitChampParm();
  KX_SetDirectory("SOUND");
  KX_Sound *bip = KX_LoadSound("BIP");
  LoadSlots("CHAMPIO", "CARS");
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  ShowAll();

  std::strncpy(CurrentChmpnt.name, ML_Message(LangueParm, kTextDefaultName), kChampNameMax);
  CurrentChmpnt.name[kChampNameMax] = 0;
  DrawName(kNameField);
  Label(kBackButton, kTextBack, 20);
  ShowAll();
  DrawCar(0);
  InitMouse();
  KX_Palette *pal = F1_LoadScreenPalette("CARSELCT");
  FadeIn(pal);
  F1_TraceScreen("championship");

  i16 result = 1;
  MPoint p;
  while (F1_WaitPress(&p)) {
    if (SPtInMRect(p, kCarGrid)) {
      CurrentChmpnt.car = ChooseCar(p);
    } else if (SPtInMRect(p, kNameField)) {
      F1_WaitRelease();
      EditName();
    } else if (SPtInMRect(p, kStartButton)) {
      Press(kStartButton, false);
      result = 0;
      break;
    } else if (SPtInMRect(p, kBackButton)) {
      Press(kBackButton, false);
      result = 1;
      break;
    } else if (SPtInMRect(p, kLoadButton)) {
      Hilite_Rect(kLoadButton);
      F1_WaitRelease();
      if (!LoadChampParm()) {
        // Nothing stored, or a damaged record.
        if (bip) KX_SoundExec(bip, 0, 1);
        RestoreRect(kLoadButton);
        continue;
      }
      DrawCar(CurrentChmpnt.car);
      DrawName(kNameField);
      Show(kNameField);
      RestoreRect(kLoadButton);
      // The stored name is shown for two seconds: a wait that keeps handling
      // messages, so that the window gets the drawing now, not after it.
      F1_PollPause(2000);
      result = 0;
      break;
    } else {
      UpdateMouse();
      F1_PollPause(kPollMs);
    }
  }
  if (F1_ExitApp) result = 1;
  // A new championship starts with race 0, a loaded one with the race after
  // the last one stored.
  ++CurrentChmpnt.race;

  if (pal) KX_FreePalette(pal);
  if (bip) KX_FreeSound(bip);
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_GradiantPalette(nullptr, 500);
  F1_ClearScreen();
  return result;
}

void F1_PlugSelection() { F1_RaceHooks.CircuitSel = CircuitSel; }
