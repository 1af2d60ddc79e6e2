// A whole championship through the game's own screens on the generated data
// (a copy, since the record is written): the entry with a chosen car, fifteen
// races whose finishing orders the test sets in place of driving, the
// results screen after each with the standings checked, Store after the
// first race with the CPrm128 bytes checked, a restart that loads and goes
// on, and after race 14 only Continue. The mouse is scripted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bitmap_slots.h"
#include "cars.h"
#include "champ.h"
#include "circprm.h"
#include "data_files.h"
#include "host_display.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_sys_input.h"
#include "mappers.h"
#include "pause.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "race_wiring.h"
#include "results.h"
#include "select.h"
#include "selection.h"
#include "shell.h"
#include "wired_race_testlib.h"

namespace {

namespace fs = std::filesystem;

// The mouse as the screens read it: each state for a number of reads.
struct MouseState {
  MPoint p;
  u16 buttons;
  int reads;
};
std::deque<MouseState> g_mouse;
int g_idleReads, g_menus, g_titles;

u16 ScriptedMouse(MPoint *p) {
  if (g_mouse.empty()) {
    *p = MPoint{0, 0};
    // A screen waiting for a click the script does not give ends the game.
    if (++g_idleReads > 2000) F1_ExitApp = 1;
    return 0;
  }
  MouseState &s = g_mouse.front();
  *p = s.p;
  u16 b = s.buttons;
  if (--s.reads <= 0) g_mouse.pop_front();
  return b;
}

void Click(i16 x, i16 y) {
  g_mouse.push_back({{x, y}, 1, 1});
  g_mouse.push_back({{x, y}, 0, 1});
}

MPoint Centre(const MRect &r) { return MPoint{i16((r.left + r.right) / 2), i16((r.top + r.bottom) / 2)}; }
void Click(const MRect &r) { Click(Centre(r).x, Centre(r).y); }

// Finishing order of race r: a rotation of the nine opponents; the player's
// place cycles through 1 to 10.
void ScriptRace(int r, int *place, u16 order[9]) {
  *place = 1 + (r * 3) % 10;
  for (int j = 0; j < 9; ++j) order[j] = u16((j + r) % 9);
}

// Ends the race as the race loop does: distances that give that order and
// place, the positions frozen.
void FinishRace(int place, const u16 order[9]) {
  RaceFinished = 0;
  for (int j = 0; j < 9; ++j) tabf1[order[j]].distance = 100000 - 1000 * j;
  // Ahead of the opponents that finished behind the player.
  MyDistanceFromStart = 100000 - 1000 * (place - 1) + 500;
  GetPosition();
  RaceFinished = 1;
}

// The standings by a model of the rules: points of the scale per place, the
// opponents behind the player one place lower.
std::vector<int> ModelPoints(const std::vector<int> &places, const std::vector<std::vector<u16>> &orders,
                             int *player) {
  std::vector<int> pts(9, 0);
  *player = 0;
  for (size_t r = 0; r < places.size(); ++r) {
    *player += ChmpBarem[places[r] - 1];
    for (int j = 0; j < 9; ++j) pts[orders[r][size_t(j)]] += ChmpBarem[j < places[r] - 1 ? j : j + 1];
  }
  return pts;
}

class Championship : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char *data = getenv("KX_DATA_DIR");
    ASSERT_NE(nullptr, data);
    root_ = fs::temp_directory_path() / ("kx_champ_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::copy(data, root_, fs::copy_options::recursive);
    ASSERT_EQ(0, chdir(root_.c_str()));
  }
  static void TearDownTestSuite() {
    chdir("/");
    fs::remove_all(root_);
  }

  void SetUp() override {
    HOST_ResetDisplay();
    KX_Startup(4540000, 0);
    KX_InstallSpecialKey();
    InitMULTIPLICATIONTables();
    F1_ResetRaceHooks();
    F1_PlugRaceWiring();
    F1_PlugRaceScreens();
    F1_RaceHooks.PrincipalMenu = [] { ++g_menus; };
    F1_RaceHooks.DisplayTravoneScreen = [] { ++g_titles; };
    F1_ScreenMouse = ScriptedMouse;
    g_mouse.clear();
    g_idleReads = g_menus = g_titles = 0;
    F1_ExitApp = 0;
    KX_VideoMode(2);
    F1_Offscreen = KX_InitBmap(640, 480, KX_BMAP_VIRTUAL);
    F1_InitCircParams();
    F1_InitTables();
    F1_InitCollisionDecors();
    ASSERT_NE(nullptr, CircPrm);
    Playing_Mode = PLAY_CHAMPIONSHIP;
    // A key went down last: every timed wait of the screens is cut short.
    WIN_SetKeyMap('Z', 1);
  }

  void TearDown() override {
    WIN_SetKeyMap('Z', 0);
    WIN_ClearKeyMap();
    F1_ScreenMouse = GetMouseCoordinates;
    ReleaseWiredRace();
    EXPECT_EQ(0, KX_NbBmap_Var);
    EXPECT_EQ(0, KX_NbPal_Var);
    EXPECT_EQ(0, KX_NbFile_Var);
    KX_ShutDown();
    F1_ResetRaceHooks();
    Playing_Mode = PLAY_ARCADE;
  }

  // The menu's part of a championship start: the coming circuit, the race.
  void SetUpRace() {
    ASSERT_EQ(1, CircuitSel(1, CurrentChmpnt.race));
    EXPECT_EQ(CurrentChmpnt.race, CircSel);
    InstalBuffer(1);
    InitForPlay(F1_ChampStartPlace());
    F1_RaceHooks.ChangeBufMode(GraphBufMode);
  }

  std::vector<u8> StoredBytes() {
    std::ifstream f(root_ / "DATA" / "CPRM128", std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  static fs::path root_;
};

fs::path Championship::root_;

int BE(const std::vector<u8> &b, size_t at) { return b[at] << 8 | b[at + 1]; }

TEST_F(Championship, FifteenRacesStoredAfterTheFirstAndResumed) {
  // Entry: car 7 chosen, then Start.
  MRect car7 = F1_CarCell(7);
  Click(i16(car7.left + 10), i16(car7.top + 10));
  Click(kStartButton);
  ASSERT_EQ(0, StartChampionnat());
  EXPECT_EQ(0, CurrentChmpnt.race);
  EXPECT_EQ(7, CurrentChmpnt.car);
  EXPECT_EQ(10, F1_ChampStartPlace());
  SetUpRace();

  std::vector<int> places;
  std::vector<std::vector<u16>> orders;
  for (int r = 0; r < kChampRaces; ++r) {
    SCOPED_TRACE("race " + std::to_string(r));
    ASSERT_EQ(r, CurrentChmpnt.race);
    int place;
    u16 order[9];
    ScriptRace(r, &place, order);
    places.push_back(place);
    orders.emplace_back(order, order + 9);
    FinishRace(place, order);

    if (r == 0) {
      // Store, confirmed; a second Store asks nothing more.
      Click(kStoreButton);
      Click(i16(180 + 60), i16(120 + 145));
      Click(kStoreButton);
    }
    if (r == kLastChampRace) {
      // Store and Menu are out of reach: clicks there do nothing.
      Click(kStoreButton);
      Click(kMenuButton);
    }
    Click(kContinueButton);
    i16 next = StopRacingAndDClsmt();
    EXPECT_TRUE(g_mouse.empty()) << "every scripted click was taken";
    EXPECT_EQ(place, CurrentChmpnt.positions[r]);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(order[j], CurrentChmpnt.order[j][r]);

    int player;
    std::vector<int> pts = ModelPoints(places, orders, &player);
    int ahead = 0;
    for (int p : pts) ahead += p > player;
    EXPECT_EQ(ahead, F1_ChampStandingRow);

    if (r == 0) {
      std::vector<u8> b = StoredBytes();
      ASSERT_EQ(1446u, b.size());
      EXPECT_EQ(0, BE(b, 886));
      EXPECT_EQ(7, BE(b, 888));
      EXPECT_EQ(place, BE(b, 890));
      EXPECT_EQ(65535, BE(b, 892));
      for (int j = 0; j < 9; ++j) EXPECT_EQ(order[j], BE(b, 1176 + 30 * size_t(j)));
      EXPECT_EQ(std::string(CurrentChmpnt.name), std::string(reinterpret_cast<char *>(&b[920])));
    }
    if (r < kLastChampRace) {
      ASSERT_EQ(1, next);
      EXPECT_EQ(r + 1, CircSel);
    } else {
      EXPECT_EQ(0, next);
      EXPECT_EQ(1, g_titles);
    }
  }
  // What was stored after race 0 stays: later races were not stored.
  std::vector<u8> b = StoredBytes();
  EXPECT_EQ(0, BE(b, 886));

  // Another day: the record is read again and the championship loaded.
  KX_Release(CircPrm);
  CircPrm = nullptr;
  F1_LoadCircParams();
  ASSERT_NE(nullptr, CircPrm);
  Click(kLoadButton);
  ASSERT_EQ(0, StartChampionnat());
  EXPECT_EQ(1, CurrentChmpnt.race);
  EXPECT_EQ(7, CurrentChmpnt.car);
  EXPECT_EQ(places[0], F1_ChampStartPlace());
  SetUpRace();
  EXPECT_EQ(1, CircSel);
}

TEST_F(Championship, BackKeepsTheCarAndCircuitChoiceNeedsOneCell) {
  Playing_Mode = PLAY_ARCADE;
  MRect car4 = F1_CarCell(4);
  Click(i16(car4.left + 5), i16(car4.top + 5));
  Click(kBackButton);
  EXPECT_EQ(0, StartTimeExtendF1Choice());
  EXPECT_EQ(4, TimeExtdF1Nmr);
  EXPECT_EQ(4, int(CircPrm->timeExtdF1Nmr));

  // Pressed on cell 7, released on cell 8: nothing; then 7 pressed and
  // released there.
  MPoint c7 = Centre(F1_CircuitCell(7)), c8 = Centre(F1_CircuitCell(8));
  g_mouse.push_back({c7, 1, 2});
  g_mouse.push_back({c8, 1, 2});
  g_mouse.push_back({c8, 0, 1});
  Click(c7.x, c7.y);
  CircSel = 3;
  EXPECT_EQ(1, CircuitSel(0, 0));
  EXPECT_EQ(7, CircSel);
  EXPECT_EQ(1, ChangeCirc);

  Click(kCircuitBack);
  EXPECT_EQ(0, CircuitSel(0, 0));
  EXPECT_EQ(0, ChangeCirc);
}

TEST_F(Championship, LoadWithNothingStoredStaysOnTheEntry) {
  CircPrm->chmpRace = kNoChampionship;
  Click(kLoadButton);  // a beep, nothing loaded
  Click(kBackButton);
  EXPECT_EQ(1, StartChampionnat());
  EXPECT_EQ(0, CurrentChmpnt.race);  // raised by one on every way out
}

}  // namespace
