// The race loop joined to the renderer: pictures and texture bindings, the
// buffer mode, the renderer's tables, the frame of the current detail level
// with the renderer's calls into the race, the race palette, the picture's
// way to the window, and the race set up until the front end exists.
#include "kx_errors.h"
#include "race_wiring.h"

#include <cstdio>
#include <cstring>

#include "bitmap_slots.h"
#include "bufmode.h"
#include "bufmode_kx.h"
#include "cars.h"
#include "circprm.h"
#include "frame_race.h"
#include "data_files.h"
#include "flat_levels.h"
#include "frame.h"
#include "champ.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "player_car.h"
#include "race_calls.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "scanline.h"
#include "screen_copy.h"
#include "shell.h"

i32 F1_RenderedFrames;
void (*F1_AfterRender)(i32 frame);

namespace {

const i16 kScreenRoadTop = 25;  // screen row of the render buffer's row 0
const int kCockpitColours = 16;  // colours 64 to 79 come from the car's palette
const int kCockpitFirst = 64;


// The car whose cockpit palette a race uses.
i32 CockpitCar() {
  if (Playing_Mode == PLAY_CHAMPIONSHIP) return CurrentChmpnt.car % F1_CARS;
  return TimeExtdF1Nmr >= 0 && TimeExtdF1Nmr < F1_CARS ? TimeExtdF1Nmr : 0;
}

// A palette record loaded from PAM, or null (nothing left allocated).
KX_Palette *LoadPalette(const char *name) {
  KX_Palette *p = KX_InitPalette();
  if (!p) return nullptr;
  if (KX_AttribPal(p, nullptr, name, 0) != 0) {
    KX_FreePalette(p);
    return nullptr;
  }
  return p;
}

}  // namespace

u16 F1_MountRacePictures() {
  u16 r = u16(MountBitMapDATA(0));
  BindRaceTextures();
  return r;
}

void F1_ReleaseRacePictures() {
  ReleaseBitMapDATA();
  // The slots are empty now: the texture sources and the buffer go with them.
  BindRaceTextures();
  OffscreenBits = nullptr;
}

void F1_ApplyBufMode(i32 mode) {
  // A buffer mode applied twice without InstalBuffer between keeps one buffer.
  if (KX_BMap0) KX_FreeBmap(KX_BMap0);
  KX_BMap0 = nullptr;
  ChangeBufMode(i16(mode));
}

void F1_InitRendererTables() {
  // LongPal places game colours where the world palette shows them.
  LongPalSystemUse = KX_Sys_AdaptColToSys(1) != 1 ? 1 : 0;
  InitLongPal();
  if (!speedTable) InitZOOMTable();
}

void F1_ReleaseRendererTables() { DisposZOOMTable(); }

void F1_RenderRoad(i16 level, i16 far, RoadPoint *road, i32 height, i32 lateral, i32 pitch) {
  if (!OffscreenBits) {
    // No render buffer: the race still runs its calls of the frame.
    F1_FrameRaceCalls(level, far, road, kRaceFrameZOffset);
  } else if (level == 0) {
    FLATLEVEL1DisplayTheRoad(OffscreenBits, far, road, 0, height, kRaceFrameZOffset, lateral, pitch);
  } else if (level == 1) {
    FLATLEVEL2DisplayTheRoad(OffscreenBits, far, road, 0, height, kRaceFrameZOffset, lateral, pitch);
  } else {
    DisplayTheRoad(OffscreenBits, far, road, 0, height, kRaceFrameZOffset, lateral, pitch);
  }
  ++F1_RenderedFrames;
  if (F1_AfterRender) F1_AfterRender(F1_RenderedFrames);
}

void F1_RaceFadeIn() {
  static const char *const kSkies[3] = {"DECR_A", "DECR_B", "DECR_C"};
  int set = TheEdit ? TheEdit->scenery : 1;
  if (set < 1 || set > 3) set = 1;
  KX_SetDirectory("PAM");
  KX_Palette *race = LoadPalette(kSkies[set - 1]);
  // Without its scenery palette the race could not be seen.
  if (!race) {
    char detail[64];
    snprintf(detail, sizeof detail, "File:PAM>%s.PAM missing or damaged", kSkies[set - 1]);
    KX_Error(KX_ERR_DATA_FILE, detail);
    KX_Exit(1);
  }
  char name[16];
  snprintf(name, sizeof name, "COCK%X", unsigned(CockpitCar() + 1));
  KX_Palette *cockpit = LoadPalette(name);
  if (race && cockpit)
    memcpy(race->data + 3 * kCockpitFirst, cockpit->data + 3 * kCockpitFirst, 3 * kCockpitColours);
  if (cockpit) KX_FreePalette(cockpit);

  if (GraphBufMode < 4 && KX_BMap7 && KX_Screen_Var) {
    // The speed unit beside the counter: mph in English, km/h otherwise.
    i16 top = LangueParm == 0 ? 65 : 57;
    KX_BitMove(KX_BMap7, KX_Screen_Var, 99, top, 119, i16(top + 7), 308, 343, 0);
  }
  if (race) {
    KX_GradiantPalette(race, 500);
    KX_FreePalette(race);
  }
}

void F1_ShowRenderBuffer() {
  if (!KX_BMap0 || !OffscreenBits || !KX_Screen_Var) return;
  if (GraphBufMode >= 4) {
    CopyToScreen(OffscreenBits, GraphBufMode != 5 ? 1 : 0, 206);
    return;
  }
  KX_BitMove(KX_BMap0, KX_Screen_Var, 0, 0, i16(Buffer_Largeure - 1), i16(Buffer_Hauteur - 1), 0,
             kScreenRoadTop, 0);
}

void F1_PlugRaceWiring() {
  RaceHooks &h = F1_RaceHooks;
  h.MountBitMapDATA = F1_MountRacePictures;
  h.ReleaseBitMapDATA = F1_ReleaseRacePictures;
  h.ChangeBufMode = F1_ApplyBufMode;
  h.InitRendererTables = F1_InitRendererTables;
  h.DisplayRoad = F1_RenderRoad;
  h.FadeIn = F1_RaceFadeIn;
  h.RefreshGameArea = F1_ShowRenderBuffer;
  RenderRaceCalls.DoBarrieresCollisions = DoBarrieresCollisions;
  RenderRaceCalls.ManageAllF1 = ManageAllF1;
  RenderRaceCalls.RangerParOrdre = RangerParOrdre;
}

StandInRace F1_StandInChoice() {
  StandInRace r = {PLAY_ARCADE, 0};
  if (CircPrm && CircPrm->chmpRace < kCircuits) {
    r.mode = PLAY_CHAMPIONSHIP;
    r.circuit = i16(CircPrm->chmpRace);
  }
  return r;
}

void F1_SetUpStandInRace() {
  StandInRace race = F1_StandInChoice();
  Playing_Mode = race.mode;
  CircSel = race.circuit;
  AutoDemoMode = 0;
  MyF1Number = 0;
  NbStartPlaces = 10;
  F1_RenderedFrames = 0;
  ChangeCirc = 1;
  InstalBuffer(1);
  InitForPlay(10);
  F1_RaceHooks.ChangeBufMode(GraphBufMode);
}
