// The introduction, the main menu and its attract mode, the title picture
// after a demonstration and the game's fatal exit.
#include "menu.h"

#include <cstdio>

#include "bitmap_slots.h"
#include "cars.h"
#include "champ.h"
#include "circprm.h"
#include "credits.h"
#include "data_files.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_picture.h"
#include "language.h"
#include "options.h"
#include "network.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "selection.h"
#include "shell.h"
#include "sound_fx.h"

static i16 CurrentDemoNmr;  // 0 at start, then 1 to 3: the demonstration shown last

// Championship and practice lie left of arcade and network, 279 wide.
static const MRect kMenuButtons[MB_COUNT] = {
    {510, 403, 612, 424}, {27, 403, 129, 424}, {27, 35, 306, 205},  {333, 35, 612, 205},
    {27, 219, 306, 390},  {333, 219, 612, 389}, {269, 403, 371, 424},
};

static const i16 kMenuMusic = 3;

i32 F1_MenuButtonAt(MPoint p) {
  for (i32 b = 0; b < MB_COUNT; ++b)
    if (SPtInMRect(p, kMenuButtons[b])) return b;
  return MB_COUNT;
}

void AlertExit(i16 code) {
  char text[32];
  snprintf(text, sizeof text, "Error : %d", code);
  KX_Error(KX_ERR_FATAL, text);
  // Error reports switched off: the game still cannot go on.
  KX_Exit(1);
}

// A required file of a screen is missing: its name in the trace and the
// fatal box, then the game's own exit.
static void MissingFile(const char *dir, const char *name, const char *ext) {
  char text[96];
  snprintf(text, sizeof text, "Error : %d (%s>%s.%s missing or damaged)", KX_ALERT_NO_DATA, dir, name, ext);
  KX_Printf("%s\n", text);
  KX_Error(KX_ERR_FATAL, text);
  KX_Exit(1);
}

KX_Bmap *F1_LoadScreenPicture(const char *name, u16 kind) {
  KX_SetDirectory("IMM");
  KX_Bmap *b = KX_LoadIMC(name, kind);
  if (!b) MissingFile("IMM", name, "IMM");
  return b;
}

KX_Palette *F1_LoadScreenPalette(const char *name) {
  KX_SetDirectory("PAM");
  KX_Palette *p = KX_InitPalette();
  if (p && KX_AttribPal(p, nullptr, name, 0) != 0) {
    KX_FreePalette(p);
    p = nullptr;
  }
  if (!p) MissingFile("PAM", name, "PAM");
  return p;
}

void F1_DrawCentred(KX_Bmap *into, const char *text, i16 centreX, i16 y) {
  if (!into || !MyFont) return;
  i16 w = i16(KX_TextLen(MyFont, text));
  KX_StringDisplay(MyFont, into, text, i16(centreX - w / 2), y, 1);
}

void F1_ClearScreen() {
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
}

// A fade that shows the picture again at each step: a picture copied to the
// window while the palette was black would stay black. skip: while Escape is
// held the fade does not wait (the introduction, and the fade out of it into
// the menu).
static void FadeShowing(KX_Palette *p, u16 ms, KX_Bmap *shown, bool skip) {
  if (!KX_PaletteMode_Var) return;
  KX_InitGradiant(p, ms, 50);
  for (;;) {
    if (!skip || !KX_KeyMap(27)) KX_Sync();
    bool done = KX_ExecuteGradiant() != 0;
    if (shown) KX_BitMoveWhole(shown, KX_Screen_Var, 0, 0, 0);
    if (done) return;
  }
}

void F1_FadeInShowing(KX_Palette *p, u16 ms, KX_Bmap *shown) { FadeShowing(p, ms, shown, false); }

static void IntroFade(KX_Palette *p, u16 ms, KX_Bmap *shown) { FadeShowing(p, ms, shown, true); }

i16 F1_DrawLogo(const char *name, i16 ms) {
  KX_Bmap *pic = F1_LoadScreenPicture(name, KX_BMAP_MEMORY);
  IntroFade(nullptr, 500, nullptr);
  KX_BitMoveWhole(pic, KX_Screen_Var, 0, 0, 0);
  KX_Palette *pal = F1_LoadScreenPalette(name);
  IntroFade(pal, 500, pic);
  KX_FreeBmap(pic);
  KX_FreePalette(pal);
  F1_TraceScreen(name);
  if (KX_KeyMap(27)) return 1;
  i16 r = F1_Delay(ms);
  IntroFade(nullptr, 1000, nullptr);
  F1_ClearScreen();
  return r;
}

static i32 TestStart;  // a way of playing asked for by a test, or 0

void Intro() {
  TestStart = F1_TestStartMode();
  if (TestStart) {
    F1_StopModule();
    return;
  }
  F1_DrawLogo("LV", 3000);
  F1_DrawLogo("PRODUCT", 3000);
  if (!F1_ExitApp) F1_DrawLogo("PREZDEF", 20000);
  F1_StopModule();
}

void DisplayTravoneScreen() {
  KX_GradiantPalette(nullptr, 1000);
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_BMap0 = F1_LoadScreenPicture("PREZDEF", KX_BMAP_MASKED);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  KX_Palette *pal = F1_LoadScreenPalette("PREZDEF");
  F1_FadeInShowing(pal, 500, KX_BMap0);
  KX_FreePalette(pal);
  F1_TraceScreen("title");
  F1_Delay(5000);
  KX_GradiantPalette(nullptr, 1000);
}

DemoChoice F1_DemoFor(i16 n) {
  static const DemoChoice kDemos[3] = {{128, 4}, {129, 9}, {130, 11}};
  return kDemos[(n >= 1 && n <= 3 ? n : 1) - 1];
}

void F1_StartDemonstration() {
  AutoDemoMode = 1;
  ChangeCirc = 1;
  BVParm = 1;
  ConcParmBeforeDemo = ConcParm;
  ConcParm = 2;
  if (CircPrm) CircPrm->conc = u16(ConcParm);
  AutoPlayIndx = 0;
  VirageParm = 1;
  CurrentDemoNmr = i16(CurrentDemoNmr >= 3 ? 1 : CurrentDemoNmr + 1);
  DemoChoice d = F1_DemoFor(CurrentDemoNmr);
  if (MyAutoPlay) KX_Release(MyAutoPlay);
  MyAutoPlay = nullptr;
  char name[16];
  snprintf(name, sizeof name, "Auto%d", d.recording);
  KX_SetDirectory("DATA");
  // The loader gives an unfilled block for a missing file: a drive of
  // nothing, which is no demonstration.
  if (KX_FileSize(name) < sizeof(AutoPlay)) AlertExit(KX_ALERT_NO_DATA);
  MyAutoPlay = LoadDATA_Alloc_Ptr_AutoPlay("Auto", d.recording);
  if (!MyAutoPlay) AlertExit(KX_ALERT_NO_DATA);
  CircSel = d.circuit;
  InitBoiteDeVitesse(ConcParm);
}

namespace {

enum Result { R_NONE, R_QUIT, R_CREDITS, R_OPTIONS, R_PLAY };

// Shows the menu picture with its labels and starts the cursor.
void ShowMenu() {
  F1_RaceHooks.ReleaseBitMapDATA();
  KX_BMap2 = F1_LoadScreenPicture("UTILS", KX_BMAP_MASKED);
  IntroFade(nullptr, 500, nullptr);
  F1_ClearScreen();
  KX_BMap0 = F1_LoadScreenPicture("MENUDEF", KX_BMAP_MASKED);
  KX_BMap1 = F1_LoadScreenPicture("MENUDEF", KX_BMAP_MASKED);
  static const struct {
    MenuButton button;
    i16 text;
  } kLabels[] = {{MB_QUIT, 20}, {MB_OPTIONS, 4}, {MB_CREDITS, 39}};
  for (const auto &l : kLabels) {
    const MRect &r = kMenuButtons[l.button];
    F1_DrawCentred(KX_BMap0, ML_Message(LangueParm, l.text), i16((r.left + r.right) / 2), i16(r.top + 5));
  }
  KX_BitMoveWhole(KX_BMap0, KX_BMap1, 0, 0, 0);
  KX_BitMoveWhole(KX_BMap0, KX_Screen_Var, 0, 0, 0);
  InitMouse();
  UpdateMouse();
}

Result Poll() {
  i32 idle = 0;
  if (TestStart) {
    Playing_Mode = TestStart;
    return R_PLAY;
  }
  u32 next = KX_ReadTimer();
  for (;;) {
    // One poll every 16 ms; the wait sleeps instead of spinning, so an idle
    // menu leaves the processor free.
    next += 16;
    u32 now = KX_ReadTimer();
    if (i32(next - now) > 0) F1_PollPause(next - now);
    else if (i32(now - next) > 160) next = now;
    ++idle;
    if (F1_ExitApp) return R_QUIT;
    if (idle > kIdlePolls) {
      Playing_Mode = PLAY_DEMO;
      return R_PLAY;
    }
    MPoint p;
    if (!GetMouseCoordinates(&p)) {
      UpdateMouse();
      continue;
    }
    idle = 0;
    i32 b = F1_MenuButtonAt(p);
    if (b == MB_COUNT) {
      UpdateMouse();
      continue;
    }
    KX_Printf("Menu: button %d\n", int(b));
    const MRect &r = kMenuButtons[b];
    Hilite_Rect(r);
    ShowCurs(0);
    F1_WaitNoButton();
    RestoreRect(r);
    switch (b) {
      case MB_QUIT:
        if (F1_QuitDialog()) return R_QUIT;
        break;
      case MB_CREDITS:
        return R_CREDITS;
      case MB_OPTIONS:
        return R_OPTIONS;
      case MB_CHAMPIONSHIP:
        Playing_Mode = PLAY_CHAMPIONSHIP;
        return R_PLAY;
      case MB_ARCADE:
        Playing_Mode = PLAY_ARCADE;
        return R_PLAY;
      case MB_PRACTICE:
        Playing_Mode = PLAY_PRACTICE;
        return R_PLAY;
      case MB_NETWORK:
        Playing_Mode = PLAY_NETWORK;
        return R_PLAY;
    }
  }
}

// The player's place on the grid of a championship race: last for the
// first race, else the place of the previous race.
i16 ChampionshipPlace() { return F1_ChampStartPlace(); }

// The choices of a way of playing; false when the player cancelled.
bool Choose() {
  if (TestStart) {
    // A test's race: the record's choices, without the selection screens.
    TestStart = 0;
    AutoDemoMode = 0;
    CircSel = Playing_Mode == PLAY_CHAMPIONSHIP && CircPrm && CircPrm->chmpRace < kCircuits
                  ? i16(CircPrm->chmpRace)
                  : 0;
    return true;
  }
  switch (Playing_Mode) {
    case PLAY_ARCADE:
    case PLAY_PRACTICE:
      if (!StartTimeExtendF1Choice() || !CircuitSel(0, 0)) return false;
      AutoDemoMode = 0;
      return true;
    case PLAY_CHAMPIONSHIP:
      if (StartChampionnat()) return false;
      if (!CircuitSel(1, CurrentChmpnt.race)) return false;
      AutoDemoMode = 0;
      return true;
    case PLAY_NETWORK:
      // The lobby; the server then chooses the circuit, a client takes it.
      if (!F1_NetSelected(0)) return false;
      AutoDemoMode = 0;
      return true;
    case PLAY_DEMO:
      F1_StartDemonstration();
      return true;
    default:
      return false;
  }
}

}  // namespace

void PrincipalMenu() {
  static bool stopwatch;
  if (!stopwatch) {
    MStartTimer();
    stopwatch = true;
  }
  for (;;) {
    F1_RaceHooks.ReleaseBitMapDATA();
    if (F1_ExitApp) return;
    // A demonstration drove with the automatic gearbox; the player's own
    // choice is the record's.
    if (CircPrm) BVParm = i16(CircPrm->bv);
    ShowMenu();
    KX_Palette *pal = F1_LoadScreenPalette("MENUDEF");
    if (!LoopSongBeingPlayed()) F1_PlayModule(kMenuMusic);
    KX_Printf("Menu: fade-in\n");
    F1_FadeInShowing(pal, 500, KX_BMap0);
    F1_TraceScreen("menu");
    Result r = Poll();
    KX_FreePalette(pal);
    if (r == R_QUIT) {
      F1_ExitApp = 1;
      return;
    }
    if (r == R_OPTIONS) {
      Options();
      continue;
    }
    if (r == R_CREDITS) {
      F1_DisplayCredit();
      continue;
    }
    if (!Choose()) continue;
    KX_Printf("Menu: play %d\n", int(Playing_Mode));
    // A key tapped in the menu is nothing the race (or a demonstration,
    // which any key ends) should see.
    KX_FlushKbd();
    KX_GradiantPaletteAndTracker(nullptr, 1000);
    F1_StopModule();
    ChangeCirc = 1;
    if (Playing_Mode != PLAY_NETWORK) MyF1Number = 0;
    NbStartPlaces = 10;
    F1_RenderedFrames = 0;
    InstalBuffer(1);
    InitForPlay(Playing_Mode == PLAY_CHAMPIONSHIP ? ChampionshipPlace()
                : Playing_Mode == PLAY_NETWORK    ? i16(MyF1Number + 1)
                                                  : 10);
    F1_RaceHooks.ChangeBufMode(GraphBufMode);
    StartGameMusic();
    return;
  }
}

void F1_PlugFrontEnd() {
  F1_RaceHooks.PrincipalMenu = PrincipalMenu;
  F1_RaceHooks.DisplayTravoneScreen = DisplayTravoneScreen;
  F1_RaceHooks.AlertExit = AlertExit;
  F1_RaceHooks.GetMouseCoordinates = [](i16 *x, i16 *y) -> u16 {
    MPoint p;
    u16 b = GetMouseCoordinates(&p);
    *x = p.x;
    *y = p.y;
    return b;
  };
}
