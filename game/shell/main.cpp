// The game's main sequence: library start, game start-up, the front end and
// the race loop, then the shutdown that frees everything the game loaded.
#include <cstdlib>

#include "bitmap_slots.h"
#include "circprm.h"
#include "cockpit.h"
#include "data_files.h"
#include "engine_mixer.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "language.h"
#include "mappers.h"
#include "net_menu.h"
#include "menu.h"
#include "network.h"
#include "pause.h"
#include "race_calls.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "shell.h"
#include "sound_fx.h"

i16 QuitDemanded, Code1, Code2, Code3;
// Holds the pixels under the pause picture, and is null when none are saved. Whoever frees it must
// set it back to null.
KX_Bmap *PauseBmapBack;

void DebugMessage(const char *) {}
void OpenDATAFiles() {}

// Reads the size of the open screen, so the video mode must be set first. Without a screen the old
// dimensions stay.
void ComputeScreenDimensions() {
  if (KX_Screen_Var) {
    SCREENWIDTH = SCREENTRUEWIDTH = KX_Screen_Var->width;
    SCREENHEIGHT = KX_Screen_Var->height;
  }
  F1_Offscreen = KX_InitBmap(640, 480, KX_BMAP_VIRTUAL);
  if (F1_Offscreen) KX_ClearBmap(F1_Offscreen);
}

// Each load depends on the directory set just before it, so the pairs must stay together.
void MountFonts() {
  KX_SetDirectory("DATA");
  ML_InitMessage();
  KX_SetDirectory("FONT");
  MyFont = KX_LoadFont("FONT");
}

void MountAllGraphMessages() {
  // Slots beyond the loaded files stay null, which lets DisposAll walk the whole array.
  for (int k = 0; k < kGraphMessages; ++k) GraphMessage[k] = nullptr;
  for (int k = 0; k < kGraphMessageFiles; ++k) GraphMessage[k] = MountGraphMessageDATA(128 + k);
}

// The order matters: the screen must exist before its size is read, and the messages and font are
// mounted before the introduction and the menus that follow.
void F1_InitAll() {
  DebugMessage("F1_InitAll");
  KX_VideoMode(2);
  ComputeScreenDimensions();
  MountFonts();
  InitTimer();
  OpenDATAFiles();
  F1_InitCircParams();
  F1_InitTables();
  F1_InitCollisionDecors();
  F1_InitSounds();
  MountAllGraphMessages();
  F1_PlayModule(0);
  Intro();
}

static void ReleaseBlock(void *block) {
  if (block) KX_Release(block);
}

// Every pointer freed here is set to null, so a second call does not free those blocks again. The
// songs and the sound engine are stopped before the sounds they may play are released.
void DisposAll() {
  DisposeSongs();
  DBSndEndEngine();
  CloseCollisions();
  StopTimer();
  F1_ReleaseSounds();
  if (MyFont) KX_FreeFont(MyFont);
  MyFont = nullptr;
  ReleaseBlock(TheEdit);
  TheEdit = nullptr;
  F1_ReleaseRendererTables();
  F1_ReleaseTables();
  ReleaseBlock(MyAutoPlay);
  MyAutoPlay = nullptr;
  ReleaseBlock(CircPrm);
  CircPrm = nullptr;
  ReleaseBlock(AllTime);
  AllTime = nullptr;
  ReleaseBlock(TrajctTab);
  TrajctTab = nullptr;
  TrajctRecords = 0;
  F1_ReleaseRacePictures();
  ML_FreeMessage();
  for (int k = 0; k < kGraphMessages; ++k) {
    ReleaseBlock(GraphMessage[k]);
    GraphMessage[k] = nullptr;
  }
  if (PauseBmapBack) KX_FreeBmap(PauseBmapBack);
  PauseBmapBack = nullptr;
  if (F1_Offscreen) KX_FreeBmap(F1_Offscreen);
  F1_Offscreen = nullptr;
}

// The fade comes first, while the music and the screen still exist. The screen is cleared before
// the video mode is changed back.
void F1_Exit() {
  KX_GradiantPaletteAndTracker(nullptr, 1000);
  DisposAll();
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
  KX_VideoMode(1);
  KX_UninstallSpecialKey();
  KX_ShutDown();
  KX_Exit(0);
}

void Error_Debug(const char *text) {
  KX_Error(KX_ERR_DETAIL_ONLY, text);
  F1_Exit();
  // Nothing of the game may run on a shut-down library.
  exit(1);
}

int KX_Main(u32, u32) {
  KX_Startup(4540000, 0);
  F1_PlugMusicPlayer();
  LoadSongs();
  KX_InstallSpecialKey();
  InitMULTIPLICATIONTables();
  // The race's pictures, renderer and picture copy, plugged in before the
  // start-up builds the renderer's tables through them.
  F1_PlugRaceWiring();
  // Follows the race wiring because the cockpit puts its own composition in place of the plain
  // picture copy.
  F1_PlugCockpitHooks();
  F1_PlugSoundHooks();
  F1_InstallNetHooks();
  F1_InstallNetPlatform();
  F1_InstallNetMenu();
  // F1_PlugRaceWiring leaves this entry to its caller; it must be set before the renderer can need
  // it.
  RenderRaceCalls.Error_Debug = Error_Debug;
  F1_PlugFrontEnd();
  F1_PlugRaceScreens();
  F1_InitAll();
  F1_InitSystemMenu();
  PrincipalMenu();
  // Leaving from the menu sets F1_ExitApp, and the race loop is then skipped.
  if (!F1_ExitApp) Boucle();
  F1_Exit();
  return 0;
}
