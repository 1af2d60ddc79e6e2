// The options screen and its settings' state machines.
#include "options.h"

#include <cstring>

#include <initializer_list>

#include "bitmap_slots.h"
#include "calibrate.h"
#include "circprm.h"
#include "controls.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_palette.h"
#include "kx_sound.h"
#include "kx_lib.h"
#include "language.h"
#include "menu.h"
#include "race_hooks.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"
#include "sound_fx.h"

// The buttons' places on the picture.
static const MRect kOptButtons[OB_COUNT] = {
    {159, 73, 276, 101},  {159, 130, 276, 158}, {159, 187, 276, 215}, {159, 244, 276, 272},
    {159, 301, 276, 329}, {159, 358, 276, 386}, {385, 54, 468, 114},  {504, 54, 587, 114},
    {385, 122, 468, 147}, {504, 122, 587, 147}, {385, 155, 468, 215}, {504, 155, 587, 215},
    {385, 250, 468, 310}, {503, 250, 587, 311}, {385, 345, 445, 411}, {504, 345, 587, 405},
};
// The buttons as they are hit: the music buttons move out of reach outside
// sound mode 3.
static MRect OptButtons[OB_COUNT];

// The screen's own state.
struct OptionsState {
  // Survives switching the sound off, so that SoundSwitch can bring back the mode that was in use.
  i16 lastMode;  // last non-zero sound mode
  i16 preview;   // the music preview plays
};
static OptionsState F1_Options;

namespace {

const i16 kMenuMusic = 3;
// Loaded by OpenScreen, freed and set to null by Options, so each use tests it first.
KX_Sound *Bip;

// ICONE corners x1, y1, x2, y2 (inclusive).
struct Src {
  i16 x1, y1, x2, y2;
};
// Indexed by SndParm; entry 0 only fills the place, because ModeIcon draws nothing for mode 0.
const Src kModeIcons[4] = {{0, 0, 0, 0}, {420, 0, 503, 60}, {504, 0, 587, 60}, {0, 61, 83, 121}};
const Src kFlags[5] = {{504, 61, 588, 121}, {61, 122, 144, 182}, {145, 122, 228, 182},
                       {168, 250, 251, 310}, {313, 122, 396, 182}};
const Src kMusicFace = {61, 337, 143, 362};
const Src kCalibrateIcon = {0, 122, 60, 188};
// Where the backgrounds under the two music buttons are kept in ICONE.
const i16 kSavedX[2] = {144, 227}, kSavedY = 362;
// The kept patch is 84 by 29 pixels against the face's 83 by 26, so putting it back covers the
// whole face.
const i16 kMusicW = 84, kMusicH = 29;

// The control rows in button order: steer left ... gear down.
const i32 kRowControl[6] = {CTL_LEFT, CTL_RIGHT, CTL_ACCEL, CTL_BRAKE, CTL_GEARUP, CTL_GEARDOWN};

// Without these bitmaps the icon and music button drawing is skipped, while the settings
// themselves still change.
bool Loaded() { return KX_BMap0 && KX_BMap1 && KX_BMap3; }

// An icon of ICONE into the clean copy at the button's corner, then shown.
void Icon(const Src &s, OptionButton b) {
  if (!Loaded()) return;
  const MRect &r = kOptButtons[b];
  // The clean copy must hold the new icon before RestoreRect, otherwise the old one would come
  // back.
  KX_BitMove(KX_BMap3, KX_BMap1, s.x1, s.y1, s.x2, s.y2, r.left, r.top, 0);
  RestoreRect(r);
}

// Mode 0 has no icon, so the last one drawn stays on the button while the sound is off.
void ModeIcon() {
  if (SndParm >= 1 && SndParm <= 3) Icon(kModeIcons[SndParm], OB_MODE);
}

void DifficultyIcon() {
  if (ConcParm < 0 || ConcParm > 2) return;
  // The three icons stand side by side, 84 apart: ConcParm 1 takes x 168 to 251.
  Icon({i16(84 + 84 * ConcParm), 61, i16(167 + 84 * ConcParm), 121}, OB_DIFFICULTY);
}

void GearboxIcon() {
  if (BVParm != 1 && BVParm != 2) return;
  // The gearbox icons stand in reverse order: 2 gives k = 0 and x 336, 1 (automatic) gives k = 84
  // and x 420.
  i16 k = i16(84 * (2 - BVParm));
  Icon({i16(336 + k), 61, i16(418 + k), 121}, OB_GEARBOX);
}

void DetailIcon() {
  static const Src kModes[6] = {{0, 0, 0, 0},       {0, 0, 83, 59},       {84, 0, 167, 59},
                                {168, 0, 251, 59},  {458, 250, 541, 309}, {542, 250, 625, 309}};
  i32 m = GraphBufMode;
  if (m < 1 || m > 5) return;
  // Mode 3 covers two detail levels, told apart by simplifie, so it needs two icons.
  if (m == 3) {
    if (simplifie == 3) return Icon({252, 0, 335, 59}, OB_DETAIL);
    return Icon(kModes[3], OB_DETAIL);
  }
  Icon(kModes[m], OB_DETAIL);
}

// A music button's face and label in both copies, shown.
void MusicFace(OptionButton b, i16 text) {
  if (!Loaded()) return;
  const MRect &r = kOptButtons[b];
  // The face is laid down again first because the label is drawn transparent: without it the new
  // text would mix with the old one.
  KX_BitMove(KX_BMap3, KX_BMap0, kMusicFace.x1, kMusicFace.y1, kMusicFace.x2, kMusicFace.y2, r.left, r.top, 0);
  KX_BitMove(KX_BMap3, KX_BMap1, kMusicFace.x1, kMusicFace.y1, kMusicFace.x2, kMusicFace.y2, r.left, r.top, 0);
  F1_DrawCentred(KX_BMap1, ML_Message(LangueParm, text), i16((r.left + r.right) / 2), i16(r.top + 5));
  RestoreRect(r);
}

void ShowMusicButtons() {
  OptButtons[OB_PREVIEW] = kOptButtons[OB_PREVIEW];
  OptButtons[OB_MUSIC] = kOptButtons[OB_MUSIC];
  MusicFace(OB_PREVIEW, F1_Options.preview ? 38 : 33);
  // Texts 34 to 37 name the values 0 to 3 of MusicParm.
  MusicFace(OB_MUSIC, i16(34 + MusicParm));
}

void MoveMusicButtonsAway() {
  for (OptionButton b : {OB_PREVIEW, OB_MUSIC}) {
    // Starting from the fixed place each time keeps repeated calls from adding up: left 385 always
    // becomes 1385, well outside the 640 wide picture.
    OptButtons[b] = kOptButtons[b];
    OptButtons[b].left = i16(OptButtons[b].left + 1000);
    OptButtons[b].right = i16(OptButtons[b].right + 1000);
  }
}

void HideMusicButtons() {
  // The hit rectangles move even when there is no picture to redraw, so hits follow the sound mode
  // in either case.
  MoveMusicButtonsAway();
  if (!Loaded()) return;
  for (int i = 0; i < 2; ++i) {
    // Counts on OB_MUSIC following OB_PREVIEW directly, as does the loop in OpenScreen that fills
    // these patches.
    const MRect &r = kOptButtons[OB_PREVIEW + i];
    KX_BitMove(KX_BMap3, KX_BMap0, kSavedX[i], kSavedY, i16(kSavedX[i] + kMusicW - 1),
               i16(kSavedY + kMusicH - 1), r.left, r.top, 0);
    KX_BitMove(KX_BMap3, KX_BMap1, kSavedX[i], kSavedY, i16(kSavedX[i] + kMusicW - 1),
               i16(kSavedY + kMusicH - 1), r.left, r.top, 0);
    RestoreRect(r);
  }
}

void ShowControlNames() {
  if (!CircPrm) return;
  for (int row = 0; row < 6; ++row) {
    i32 c = kRowControl[row];
    DisplayKey(CircPrm->keys[c], CircPrm->modes[c], kOptButtons[OB_LEFT + row]);
  }
}

// Pauses or resumes the music by the sound switch.
void F1_SetSoundVol(i16 value) {
  // Only 0 has an effect here; for the other direction SoundSwitch starts the music itself before
  // this call.
  if (value == 0) F1_StopModule();
}

// Turning off sets SndParm to 0 but leaves lastMode alone, so mode 3, off and on again gives 3
// with its music buttons back. Does nothing without a record, since the switch is kept only there.
void SoundSwitch() {
  if (!CircPrm) return;
  u16 v = CircPrm->soundSwitch == 0 ? 1 : 0;
  CircPrm->soundSwitch = v;
  F1_DrawVolumeButton(i16(v), kOptButtons[OB_SWITCH]);
  if (v == 0) {
    SndParm = 0;
    // The menu music plays when the sound returns, so the preview button must come back with its
    // idle label.
    F1_Options.preview = 0;
  } else {
    SndParm = F1_Options.lastMode;
    ModeIcon();
    F1_PlayModule(kMenuMusic);
    if (SndParm == 3) ShowMusicButtons();
  }
  // Sound effects belong to modes 2 and 3; SoundMode keeps the same rule case by case.
  F1SoundsFlag = SndParm >= 2 ? 1 : 0;
  F1_SetSoundVol(i16(v));
  CircPrm->snd = u16(SndParm);
  if (SndParm == 0) HideMusicButtons();
}

void SoundMode() {
  // While the switch is off the mode cannot be changed; only SoundSwitch leaves that state.
  if (CircPrm && CircPrm->soundSwitch == 0) return;
  // Clicks go round 1, 2, 3, 1. Mode 0 is never a step of the round, only a possible start.
  switch (SndParm) {
    case 0:
      SndParm = 1;
      F1_PlayModule(kMenuMusic);
      F1SoundsFlag = 0;
      break;
    case 1:
      SndParm = 2;
      F1SoundsFlag = 1;
      break;
    case 2:
      SndParm = 3;
      F1SoundsFlag = 1;
      break;
    default:
      SndParm = 1;
      F1SoundsFlag = 0;
      break;
  }
  ModeIcon();
  if (CircPrm) CircPrm->snd = u16(SndParm);
  F1_Options.lastMode = SndParm;
  if (SndParm == 3) {
    ShowMusicButtons();
  } else {
    F1_Options.preview = 0;
    HideMusicButtons();
  }
}

void Difficulty() {
  // Goes 0, 1, 2, 0; a value outside that range is left as it is.
  if (ConcParm >= 0 && ConcParm <= 2) ConcParm = i16((ConcParm + 1) % 3);
  VirageParm = 1;
  // Must follow the change of ConcParm, because the gearbox is set up for the new difficulty.
  InitBoiteDeVitesse(ConcParm);
  if (CircPrm) CircPrm->conc = u16(ConcParm);
  DifficultyIcon();
}

// The Back button again from the screen's picture (its arrow and edges),
// labelled in the current language.
void BackButtonInLanguage() {
  const MRect &back = kOptButtons[OB_BACK];
  // KX_BMap1 already carries the old label, so the bare button has to come from a freshly loaded
  // picture, freed again after the copy.
  KX_Bmap *clean = F1_LoadScreenPicture("OPTIONS", KX_BMAP_MEMORY);
  if (clean && KX_BMap1)
    KX_BitMove(clean, KX_BMap1, back.left, back.top, back.right, back.bottom, back.left, back.top, 0);
  if (clean) KX_FreeBmap(clean);
  F1_DrawCentred(KX_BMap1, ML_Message(LangueParm, 21), i16((back.left + back.right) / 2), i16(back.top + 25));
  RestoreRect(back);
}

void Language() {
  // Changed before anything is drawn, because the labels below are fetched with LangueParm. After
  // language 4 comes 0.
  LangueParm = i16((LangueParm + 1) % 5);
  F1_RefreshSystemMenu();
  if (CircPrm) CircPrm->langue = u16(LangueParm);
  F1_AfficheDrapeau(kOptButtons[OB_LANGUAGE]);
  // Outside mode 3 the music buttons are hidden, and drawing their labels would make them appear.
  if (SndParm == 3) {
    MusicFace(OB_PREVIEW, F1_Options.preview ? 38 : 33);
    MusicFace(OB_MUSIC, i16(34 + MusicParm));
  }
  if (Loaded()) BackButtonInLanguage();
  if (Loaded()) ShowControlNames();
}

void Preview() {
  F1_Options.preview = F1_Options.preview ? 0 : 1;
  if (F1_Options.preview) {
    MusicFace(OB_PREVIEW, 38);
    // Only 0 to 2 have a piece of their own to preview; with 3 the menu music simply goes on.
    if (MusicParm >= 0 && MusicParm <= 2) F1_PlayModule(MusicParm);
  } else {
    MusicFace(OB_PREVIEW, 33);
    F1_PlayModule(kMenuMusic);
  }
  if (CircPrm) CircPrm->music = u16(MusicParm);
}

void MusicChoice() {
  if (F1_Options.preview && MusicParm >= 0 && MusicParm <= 2) F1_StopModule();
  // With the preview on and MusicParm 2, the piece stops, the value becomes 3, the label is text
  // 37 and the menu music starts. The next click gives 0, text 34 and piece 0.
  MusicParm = i16(MusicParm >= 3 ? 0 : MusicParm + 1);
  MusicFace(OB_MUSIC, i16(34 + MusicParm));
  if (CircPrm) CircPrm->music = u16(MusicParm);
  if (F1_Options.preview) F1_PlayModule(MusicParm <= 2 ? MusicParm : kMenuMusic);
}

void ControlRow(i32 button) {
  i32 c = F1_ControlOfRow(button);
  // With the automatic gearbox (BVParm 1) the gear keys cannot be chosen; the row beeps and keeps
  // its key.
  if ((c == CTL_GEARUP || c == CTL_GEARDOWN) && BVParm == 1) {
    if (Bip) KX_SoundExec(Bip, 0, 1);
    return;
  }
  u16 *mode = F1_ControlModeGlobal(c);
  // The row waits for a key; a refused one beeps.
  DisplayKeyText("?", kOptButtons[button]);
  u16 key = WaitForEntryCTRL(kControlSlot[c], mode, [] {
    if (Bip) KX_SoundExec(Bip, 0, 1);
  });
  // Takes the question mark away before the new key's name is drawn.
  RestoreRect(kOptButtons[button]);
  if (!CircPrm) return;
  CircPrm->keys[c] = key;
  CircPrm->modes[c] = *mode;
  DisplayKey(key, *mode, kOptButtons[button]);
  // Mouse steering works for both directions at once, so choosing it on one steering row gives the
  // other row the same key and mode.
  if (*mode == MODE_MOUSESTEER && (c == CTL_LEFT || c == CTL_RIGHT)) {
    i32 other = c == CTL_LEFT ? CTL_RIGHT : CTL_LEFT;
    *F1_ControlModeGlobal(other) = MODE_MOUSESTEER;
    CircPrm->keys[other] = key;
    CircPrm->modes[other] = MODE_MOUSESTEER;
    // The wait above was given only this row's slot, so the opposite control's slot is set here.
    KX_SetSpecialKey(kControlSlot[other], u8(key), u8(key));
    DisplayKey(key, MODE_MOUSESTEER, kOptButtons[c == CTL_LEFT ? OB_RIGHT : OB_LEFT]);
  }
}

}  // namespace

// Tests the movable rectangles, so hidden music buttons are not found. F1_OptionsBegin must have
// filled them: until then they are all zero and nothing is hit.
i32 F1_OptionButtonAt(MPoint p) {
  for (i32 b = 0; b < OB_COUNT; ++b)
    if (SPtInMRect(p, OptButtons[b])) return b;
  return OB_COUNT;
}

i32 F1_ControlOfRow(i32 button) {
  // The subtraction relies on the six row buttons being consecutive and in the order of
  // kRowControl.
  return button >= OB_LEFT && button <= OB_GEARDOWN ? kRowControl[button - OB_LEFT] : -1;
}

// As mode, detail, points the round is (1,0,16), (2,1,16), (3,2,16), (3,3,20), (4,3,31), (5,3,31)
// and back to the first. A mode above 5 counts as 1, so 7 steps to 2.
void F1_DetailStep(i32 *bufMode, i16 *detail, i16 *points) {
  if (*bufMode > 5) *bufMode = 1;
  switch (*bufMode) {
    case 1: *bufMode = 2; *detail = 1; *points = 16; break;
    case 2: *bufMode = 3; *detail = 2; *points = 16; break;
    // The first click in mode 3 raises only detail and points; the second goes on to mode 4.
    case 3:
      if (*detail == 2) {
        *detail = 3;
        *points = 20;
      } else if (*detail == 3) {
        *bufMode = 4;
        *points = 31;
      }
      break;
    case 4: *bufMode = 5; *detail = 3; *points = 31; break;
    case 5: *bufMode = 1; *detail = 0; *points = 16; break;
    default: break;
  }
}

void F1_OptionsBegin() {
  for (i32 b = 0; b < OB_COUNT; ++b) OptButtons[b] = kOptButtons[b];
  // If the screen opens with the sound off there is no earlier mode to return to, so switching it
  // on gives mode 1.
  F1_Options.lastMode = SndParm != 0 ? SndParm : 1;
  F1_Options.preview = 0;
  // Only the hit rectangles move here: OpenScreen has not yet kept the backgrounds that
  // HideMusicButtons would copy.
  if (SndParm != 3) MoveMusicButtonsAway();
}

void F1_OptionClick(i32 b) {
  switch (b) {
    case OB_LEFT: case OB_RIGHT: case OB_ACCEL: case OB_BRAKE: case OB_GEARUP: case OB_GEARDOWN:
      ControlRow(b);
      break;
    case OB_SWITCH: SoundSwitch(); break;
    case OB_MODE: SoundMode(); break;
    // The mode is tested here as well, so a call that did not come through the hit test is also
    // ignored outside mode 3.
    case OB_PREVIEW: if (SndParm == 3) Preview(); break;
    case OB_MUSIC: if (SndParm == 3) MusicChoice(); break;
    case OB_DIFFICULTY: Difficulty(); break;
    case OB_GEARBOX:
      BVParm = BVParm == 1 ? 2 : 1;
      if (CircPrm) CircPrm->bv = u16(BVParm);
      GearboxIcon();
      break;
    case OB_DETAIL:
      F1_DetailStep(&GraphBufMode, &simplifie, &Nbr_Points);
      if (CircPrm) {
        CircPrm->simplifie = u16(simplifie);
        CircPrm->graphBufMode = u16(GraphBufMode);
      }
      DetailIcon();
      break;
    case OB_LANGUAGE: Language(); break;
    case OB_CALIBRATE: F1_CalibrateJoystick(); break;
    default: break;
  }
}

void F1_DrawVolumeButton(i16 value, const MRect &r) {
  Src s;
  // Pictures 2 to 7 share a row, 84 apart: value 4 takes x 168 to 251. SoundSwitch and OpenScreen
  // use 0 for off and 1 for on.
  if (value == 0) s = {336, 250, 419, 310};
  else if (value == 1) s = {252, 250, 335, 310};
  else if (value >= 2 && value <= 7) s = {i16(84 * (value - 2)), 189, i16(84 * (value - 2) + 83), 249};
  else if (value == 8) s = {0, 250, 83, 310};
  else if (value == 9) s = {84, 250, 167, 310};
  else return;
  if (!Loaded()) return;
  KX_BitMove(KX_BMap3, KX_BMap1, s.x1, s.y1, s.x2, s.y2, r.left, r.top, 0);
  RestoreRect(r);
}

void F1_AfficheDrapeau(const MRect &r) {
  if (LangueParm < 0 || LangueParm > 4 || !Loaded()) return;
  const Src &s = kFlags[LangueParm];
  KX_BitMove(KX_BMap3, KX_BMap1, s.x1, s.y1, s.x2, s.y2, r.left, r.top, 0);
  RestoreRect(r);
}

void DisplayButton(const MRect &b, i16 text, i16 yOffset) {
  // Two pixels are left on each side so that the fill keeps the button's border.
  i16 l = i16(b.left + 2), t = i16(b.top + 2), r = i16(b.right - 2), bt = i16(b.bottom - 2);
  if (KX_BMap0) KX_RectFill(KX_BMap0, l, t, r, bt, 13);
  if (KX_BMap1) KX_RectFill(KX_BMap1, l, t, r, bt, 13);
  if (KX_Screen_Var) KX_RectFill(KX_Screen_Var, l, t, r, bt, 13);
  F1_DrawCentred(KX_BMap1, ML_Message(LangueParm, text), i16((b.left + b.right) / 2), i16(b.top + yOffset));
  RestoreRect(b);
}

static void OpenScreen() {
  KX_SetDirectory("SOUND");
  Bip = KX_LoadSound("BIP");
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_BMap0 = F1_LoadScreenPicture("OPTIONS", KX_BMAP_MASKED);
  KX_BMap1 = F1_LoadScreenPicture("OPTIONS", KX_BMAP_MASKED);
  KX_BMap2 = F1_LoadScreenPicture("UTILS", KX_BMAP_MASKED);
  KX_BMap3 = F1_LoadScreenPicture("ICONE", KX_BMAP_MEMORY);
  KX_GradiantPalette(nullptr, 500);
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
  const MRect &cal = kOptButtons[OB_CALIBRATE];
  for (KX_Bmap *to : {KX_BMap0, KX_BMap1})
    KX_BitMove(KX_BMap3, to, kCalibrateIcon.x1, kCalibrateIcon.y1, kCalibrateIcon.x2, kCalibrateIcon.y2,
               cal.left, cal.top, 0);
  // The record's detail settings must be in the globals before DetailIcon chooses its picture from
  // them.
  if (CircPrm) {
    simplifie = i16(CircPrm->simplifie);
    GraphBufMode = CircPrm->graphBufMode;
  }
  F1_OptionsBegin();
  F1_AfficheDrapeau(kOptButtons[OB_LANGUAGE]);
  DifficultyIcon();
  GearboxIcon();
  DetailIcon();
  ModeIcon();
  // Keeps the bare background under both music buttons in spare room of ICONE. This has to come
  // before ShowMusicButtons, or the faces would be kept instead.
  for (int i = 0; i < 2; ++i) {
    const MRect &r = kOptButtons[OB_PREVIEW + i];
    KX_BitMove(KX_BMap1, KX_BMap3, r.left, r.top, i16(r.left + kMusicW - 1), i16(r.top + kMusicH - 1),
               kSavedX[i], kSavedY, 0);
  }
  if (SndParm == 3) ShowMusicButtons();
  F1_DrawVolumeButton(CircPrm ? i16(CircPrm->soundSwitch) : 1, kOptButtons[OB_SWITCH]);
  const MRect &back = kOptButtons[OB_BACK];
  F1_DrawCentred(KX_BMap1, ML_Message(LangueParm, 21), i16((back.left + back.right) / 2), i16(back.top + 25));
  // Icons and labels were built up in the clean copy; this brings KX_BMap0 level with it before
  // Options fades it in.
  KX_BitMove(KX_BMap1, KX_BMap0, 0, 0, 639, 479, 0, 0, 0);
  if (KX_Screen_Var) KX_BitMove(KX_BMap1, KX_Screen_Var, 0, 0, 639, 479, 0, 0, 0);
  ShowControlNames();
  InitMouse();
}

void Options() {
  OpenScreen();
  KX_Palette *pal = F1_LoadScreenPalette("ICONE");
  F1_FadeInShowing(pal, 500, KX_BMap0);
  F1_TraceScreen("options");
  while (!F1_ExitApp) {
    F1_PollPause(10);
    MPoint p;
    if (!GetMouseCoordinates(&p)) {
      UpdateMouse();
      continue;
    }
    i32 b = F1_OptionButtonAt(p);
    if (b == OB_COUNT) {
      UpdateMouse();
      continue;
    }
    const MRect &r = OptButtons[b];
    Hilite_Rect(r);
    // The gearbox icon changes while the button is still held.
    if (b == OB_GEARBOX) F1_OptionClick(b);
    // Holding the button down counts as one click, because the loop goes on only after the
    // release.
    F1_WaitNoButton();
    // Done before the click is carried out: r refers to OptButtons, whose music entries a click
    // may move.
    RestoreRect(r);
    if (b == OB_BACK) break;
    // The gearbox was already handled on the press; a second call would switch it straight back.
    if (b != OB_GEARBOX) F1_OptionClick(b);
  }
  KX_FreePalette(pal);
  if (Bip) KX_FreeSound(Bip);
  Bip = nullptr;
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_GradiantPalette(nullptr, 500);
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
  // Reached by the Back button and by a quitting game alike, so changes are saved in both cases
  // and there is no way to cancel them.
  if (CircPrm) saveCircParam(CircPrm, "CPrm", 128, kCircParamSize);
  KX_Printf("Options: saved\n");
}
