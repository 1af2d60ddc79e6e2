// The race loop joined to the renderer on the generated data, in the game's
// own arena: the stand-in race draws sky, road and opponents at every detail
// level and buffer mode, the renderer (not the race loop) makes the calls
// into the race, the race palette takes the car's cockpit colours, the
// picture reaches the screen, and everything loaded is freed again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_slots.h"
#include "bufmode.h"
#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "host_display.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_palette.h"
#include "mappers.h"
#include "picture_dump.h"
#include "player_car.h"
#include "race_calls.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "shell.h"
#include "wired_race_testlib.h"

namespace {

// Game colours of the generated pictures (tools/datakit/pictures_game.cpp).
bool SkyColour(int c) {
  return (c >= 80 && c <= 95) || (c >= 129 && c <= 144) || c == 28 || c == 240 || c == 106 ||
         c == 112 || c == 222;
}
bool RoadColour(int c) { return c >= 32 && c <= 47; }
bool CarColour(int c) { return (c >= 160 && c <= 179) || (c >= 192 && c <= 211); }

// Game colour of a pixel (the pixels hold the world palette's entries).
int GameColour(u8 entry) {
  for (int c = 0; c < 256; ++c)
    if (KX_Sys_AdaptColToSys(u16(c)) == entry) return c;
  return -1;
}

struct Counts {
  int total = 0, sky = 0, road = 0, car = 0;
};

Counts Count(int x1, int y1, int x2, int y2) {
  Counts n;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      int c = GameColour(OffscreenBits[y * Buffer_Largeure + x]);
      ++n.total;
      n.sky += SkyColour(c);
      n.road += RoadColour(c);
      n.car += CarColour(c);
    }
  return n;
}

// The render buffer as a PNG in the build tree, for people to look at.
void DumpForReview(const char *name) {
  const char *dir = getenv("KX_BINARY_DIR");
  if (!dir) return;
  u8 rgb[768];
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = HOST_Display_Var.palette[i].red;
    rgb[3 * i + 1] = HOST_Display_Var.palette[i].green;
    rgb[3 * i + 2] = HOST_Display_Var.palette[i].blue;
  }
  std::string path = std::string(dir) + "/" + name;
  EXPECT_TRUE(DumpRenderBuffer(path.c_str(), rgb, true)) << path;
}

std::vector<i32> rendered;
void Rendered(i32 frame) { rendered.push_back(frame); }

// Counting wrappers around the renderer's calls into the race.
RaceCalls plugged;
int barrierCalls, opponentCalls, sortCalls;
void CountBarriers(i16 n, RoadPoint *road) {
  ++barrierCalls;
  plugged.DoBarrieresCollisions(n, road);
}
void CountOpponents() {
  ++opponentCalls;
  plugged.ManageAllF1();
}
void CountSort() {
  ++sortCalls;
  plugged.RangerParOrdre();
}

class RaceWiring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char *data = getenv("KX_DATA_DIR");
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(0, chdir(data)) << data;
  }

  void SetUp() override {
    HOST_ResetDisplay();
    // The game's own arena: the race must fit in it.
    KX_Startup(4540000, 0);
    KX_InstallSpecialKey();
    InitMULTIPLICATIONTables();
    F1_ResetRaceHooks();
    ResetRaceCalls();
    F1_PlugRaceWiring();
    KX_VideoMode(2);
    F1_Offscreen = KX_InitBmap(640, 480, KX_BMAP_VIRTUAL);
    KX_ClearBmap(F1_Offscreen);
    F1_InitCircParams();
    F1_InitTables();
    F1_InitCollisionDecors();
    ASSERT_NE(nullptr, CircPrm);
    rendered.clear();
    F1_AfterRender = Rendered;
  }

  void TearDown() override {
    F1_AfterRender = nullptr;
    ReleaseWiredRace();
    EXPECT_EQ(0, KX_NbBmap_Var);
    EXPECT_EQ(0, KX_NbPal_Var);
    EXPECT_EQ(0, KX_NbFile_Var);
    KX_ShutDown();
    ResetRaceCalls();
    F1_ResetRaceHooks();
  }

  // The stand-in race at a detail level and buffer mode (and way of playing
  // when not 0), then `frames` frames of one tick each.
  void Race(int detail, int mode, int frames, i32 playing = 0) {
    simplifie = i16(detail);
    GraphBufMode = mode;
    Nbr_Points = detail < 3 ? 16 : mode == 3 ? 20 : 31;
    F1_SetUpStandInRace();
    if (playing) Playing_Mode = playing;
    F1_ExitApp = 0;
    F1_ReInit();
    Frames(frames);
  }

  static void Frames(int frames) {
    F1_FixedTicks = 1;
    for (int f = 0; f < frames && !F1_ExitApp; ++f) F1_RaceFrame();
    F1_FixedTicks = 0;
  }
};

struct Look {
  int detail, mode;
  i32 playing;
};

TEST_F(RaceWiring, EveryLevelAndModeShowsSkyRoadAndOpponents) {
  const Look looks[] = {{3, 3, PLAY_ARCADE}, {2, 3, PLAY_ARCADE}, {1, 3, PLAY_ARCADE},
                        {0, 3, PLAY_ARCADE}, {3, 4, PLAY_ARCADE}, {1, 5, PLAY_ARCADE},
                        {3, 3, PLAY_PRACTICE}};
  for (const Look &l : looks) {
    SCOPED_TRACE(testing::Message() << "detail " << l.detail << " mode " << l.mode << " playing "
                                    << l.playing);
    rendered.clear();
    Race(l.detail, l.mode, 40, l.playing);
    ASSERT_NE(nullptr, KX_BMap0);
    const int w = Buffer_Largeure, h = Buffer_Hauteur;
    EXPECT_EQ(l.mode == 3 ? 640 : 320, w);
    // Copies: the bitmap record is packed, and the checks take references.
    EXPECT_EQ(h + 62, int(KX_BMap0->height));
    EXPECT_EQ(static_cast<u8 *>(KX_BMap0->pixels), OffscreenBits);
    char name[48];
    snprintf(name, sizeof name, "race_wiring_%d_%d_%d.png", l.detail, l.mode, int(l.playing));
    DumpForReview(name);
    ASSERT_EQ(40u, rendered.size());
    EXPECT_EQ(1, rendered.front());
    EXPECT_EQ(40, rendered.back());

    Counts top = Count(0, 0, w - 1, h / 12);
    EXPECT_GT(top.sky, top.total * 9 / 10) << "sky " << top.sky << " of " << top.total;
    Counts road = Count(w * 7 / 16, h * 7 / 8, w * 9 / 16 - 1, h - 1);
    EXPECT_GT(road.road, road.total / 2) << "road " << road.road << " of " << road.total;
    Counts all = Count(0, 0, w - 1, h - 1);
    // The nine opponents start ahead of the player, on screen; a practice
    // race has none.
    if (l.playing == PLAY_PRACTICE)
      EXPECT_EQ(0, all.car) << "car pixels";
    else
      EXPECT_GT(all.car, 200) << "car pixels";
  }
}

TEST_F(RaceWiring, TheRendererMakesTheCallsIntoTheRace) {
  const struct {
    i32 mode;
    int opponents;
  } cases[] = {{PLAY_ARCADE, 10}, {PLAY_PRACTICE, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    plugged = RenderRaceCalls;
    RenderRaceCalls.DoBarrieresCollisions = CountBarriers;
    RenderRaceCalls.ManageAllF1 = CountOpponents;
    RenderRaceCalls.RangerParOrdre = CountSort;
    barrierCalls = opponentCalls = sortCalls = 0;
    Race(3, 3, 10, c.mode);
    EXPECT_EQ(10, barrierCalls);
    EXPECT_EQ(c.opponents, opponentCalls);
    EXPECT_EQ(10, sortCalls);
    RenderRaceCalls = plugged;
  }
}

TEST_F(RaceWiring, RaceOpponentsMoveUnderTheRenderer) {
  Race(3, 3, 1);
  i32 before[F1_CARS];
  for (int c = 0; c < F1_CARS; ++c) before[c] = tabf1[c].distance;
  Frames(300);
  int moved = 0;
  for (int c = 0; c < BNR_FORMUL; ++c) moved += tabf1[c].distance > before[c] + 10000;
  EXPECT_EQ(BNR_FORMUL, moved);
  EXPECT_EQ(0, RaceFinished);
}

TEST_F(RaceWiring, FadeInTakesTheCarsCockpitColours) {
  TimeExtdF1Nmr = 3;
  Race(3, 3, 3);
  KX_SetDirectory("PAM");
  KX_Palette *sky = KX_InitPalette(), *cock = KX_InitPalette();
  ASSERT_EQ(0, KX_AttribPal(sky, nullptr, "DECR_A", 0));
  ASSERT_EQ(0, KX_AttribPal(cock, nullptr, "COCK4", 0));
  for (int c = 60; c < 84; ++c) {
    const u8 *want = (c >= 64 && c <= 79 ? cock : sky)->data + 3 * c;
    EXPECT_EQ(want[0], KX_R_Var[c]) << c;
    EXPECT_EQ(want[1], KX_G_Var[c]) << c;
    EXPECT_EQ(want[2], KX_B_Var[c]) << c;
  }
  KX_FreePalette(sky);
  KX_FreePalette(cock);
}

TEST_F(RaceWiring, ThePictureReachesTheScreen) {
  for (int mode : {3, 4, 5}) {
    SCOPED_TRACE(mode);
    Race(3, mode, 5);
    F1_ShowRenderBuffer();
    const HOST_Display &d = HOST_Display_Var;
    auto screen = [&](int x, int y) { return d.frame[(y + d.offsetY) * d.width + x + d.offsetX]; };
    const int w = Buffer_Largeure, h = Buffer_Hauteur;
    int wrong = 0;
    for (int y = 0; y < h && y < 196; y += 7)
      for (int x = 0; x < w; x += 3) {
        const u8 b = OffscreenBits[y * w + x];
        if (mode == 3) {
          wrong += screen(x, 25 + y) != b;
        } else {
          // Doubled sideways; mode 4 skips every other row.
          wrong += screen(2 * x, 28 + 2 * y) != b || screen(2 * x + 1, 28 + 2 * y) != b;
          if (mode == 5) wrong += screen(2 * x, 29 + 2 * y) != b;
        }
      }
    EXPECT_EQ(0, wrong);
  }
}

TEST_F(RaceWiring, TheParameterRecordChoosesTheRace) {
  const struct {
    u16 chmpRace;
    i32 mode;
    i16 circuit;
  } cases[] = {{kNoChampionship, PLAY_ARCADE, 0}, {4, PLAY_CHAMPIONSHIP, 4}, {14, PLAY_CHAMPIONSHIP, 14}};
  for (const auto &c : cases) {
    CircPrm->chmpRace = c.chmpRace;
    StandInRace r = F1_StandInChoice();
    EXPECT_EQ(c.mode, r.mode) << c.chmpRace;
    EXPECT_EQ(c.circuit, r.circuit) << c.chmpRace;
  }
  CircPrm->chmpRace = 4;
  Race(3, 3, 2);
  EXPECT_EQ(PLAY_CHAMPIONSHIP, Playing_Mode);
  EXPECT_EQ(4, CircSel);
  ASSERT_NE(nullptr, TheEdit);
}

TEST_F(RaceWiring, ABufferModeAppliedTwiceKeepsOneBuffer) {
  Race(3, 3, 1);
  const i16 bitmaps = KX_NbBmap_Var;
  F1_ApplyBufMode(4);
  F1_ApplyBufMode(4);
  EXPECT_EQ(bitmaps, KX_NbBmap_Var);
  EXPECT_EQ(320, Buffer_Largeure);
  EXPECT_EQ(static_cast<u8 *>(KX_BMap0->pixels), OffscreenBits);
}

// The demonstrations as the attract mode sets them up, drawn by the renderer
// at every detail level: each recorded drive runs its 800 frames without a
// collision and then ends. The harness that recorded them draws nothing, so
// this is where a renderer that moved the road under the car would show.
int demoEnds;
void DemoEnded() {
  ++demoEnds;
  F1_ExitApp = 1;
}

TEST_F(RaceWiring, DemonstrationsDriveTheirWholeRecordAtEveryDetail) {
  const struct {
    int recording, circuit;
  } demos[] = {{128, 4}, {129, 9}, {130, 11}};
  // Every setting the options screen's detail button steps through.
  const Look looks[] = {{1, 2, 0}, {2, 3, 0}, {3, 3, 0}, {3, 4, 0}, {3, 5, 0}, {0, 1, 0}};
  F1_RaceHooks.PrincipalMenu = DemoEnded;
  for (const auto &d : demos)
    for (const Look &l : looks) {
      SCOPED_TRACE(testing::Message() << "Auto" << d.recording << " detail " << l.detail
                                      << " mode " << l.mode);
      simplifie = i16(l.detail);
      GraphBufMode = l.mode;
      F1_SetWindowPoints();
      Playing_Mode = PLAY_DEMO;
      AutoDemoMode = 1;
      BVParm = 1;
      ConcParmBeforeDemo = ConcParm;
      ConcParm = 2;
      CircPrm->conc = 2;
      AutoPlayIndx = 0;
      VirageParm = 1;
      if (MyAutoPlay) KX_Release(MyAutoPlay);
      MyAutoPlay = LoadDATA_Alloc_Ptr_AutoPlay("Auto", i16(d.recording));
      ASSERT_NE(nullptr, MyAutoPlay);
      CircSel = i16(d.circuit);
      InitBoiteDeVitesse(ConcParm);
      MyF1Number = 0;
      NbStartPlaces = 10;
      ChangeCirc = 1;
      InstalBuffer(1);
      InitForPlay(10);
      F1_RaceHooks.ChangeBufMode(GraphBufMode);
      F1_ExitApp = 0;
      F1_ReInit();
      demoEnds = 0;
      int frames = 0, hits = 0;
      F1_FixedTicks = 3;
      for (; frames < 1000 && !F1_ExitApp; ++frames) {
        F1_RaceFrame();
        hits += Colision != 0;
      }
      F1_FixedTicks = 0;
      EXPECT_EQ(1, demoEnds);
      EXPECT_EQ(0, hits);
      EXPECT_EQ(801, frames);
    }
}

}  // namespace
