// The in-race keys on a race in memory: the pause and what ends it, the radar
// switch, leaving the race (a demonstration by any input, practice back to
// the circuit choice), and the manual gearbox one gear per press.
#include <functional>

#include "cockpit.h"
#include "kx_sys_input.h"
#include "net_format.h"
#include "net_transport.h"
#include "network.h"
#include "pause.h"
#include "shell.h"
#include "race_testlib.h"

namespace {

using racetest::Race;

// What the next waits of a pause do, one step per wait.
std::vector<std::function<void()>> g_script;
size_t g_waits;
int g_menus, g_circuitChoices, g_circuitAnswer;

void ScriptedWait(u32) {
  if (g_waits < g_script.size()) g_script[g_waits]();
  ++g_waits;
  if (g_waits > 1000) F1_ExitApp = 1;  // no test may hang on a pause
}

void Key(u16 key, bool down) { WIN_SetKeyMap(key, down ? 1 : 0); }

class Keys : public Race {
 protected:
  void SetUp() override {
    Race::SetUp();
    KX_SetSpecialKey(1, 'Q', 27);
    KX_SetSpecialKey(2, 'a', '1');
    KX_SetSpecialKey(3, 'D', 'D');
    KX_SetSpecialKey(4, 'U', 'U');
    KX_SetSpecialKey(11, 'P', 'P');
    Key('Z', false);  // the last key message is a release
    g_script.clear();
    g_waits = 0;
    g_menus = g_circuitChoices = 0;
    g_circuitAnswer = 0;
    F1_RaceHooks.WaitMs = ScriptedWait;
    F1_RaceHooks.PrincipalMenu = [] { ++g_menus; };
    F1_RaceHooks.CircuitSel = [](i16, i16) -> i16 {
      ++g_circuitChoices;
      return i16(g_circuitAnswer);
    };
    radarMode = 0;
    RadarKeyLatch = 0;
    GearRepeat = 0;
  }
  void TearDown() override {
    WIN_ClearKeyMap();
    Key('Z', false);
    F1_NetworkPause = F1_NetPeerPause = 0;
    Race::TearDown();
  }
};

TEST_F(Keys, PKeyCannotLiftItsOwnPause) {
  Start();
  RaceFinished = 0;
  Key('P', true);
  g_script = {
      [] { Key('P', false); },  // released: still paused
      [] { Key('P', true); },   // P again: still paused
      [] { Key('P', false); },
      [] { Key('X', true); },   // another key ends it
  };
  HandleEvents();
  EXPECT_EQ(4u, g_waits);
  EXPECT_EQ(0, F1_ExitApp);
  EXPECT_EQ(0, g_menus);
}

TEST_F(Keys, ClickOrJoystickButtonEndsThePause) {
  struct Case {
    const char *what;
    std::function<void()> input;
  } cases[] = {
      {"click", [] { WIN_SetClickMouse(1); }},
      {"joystick", [] { F1_RaceHooks.ReadJoystick = [] { return u16(KX_JOY_BUTTON2); }; }},
  };
  for (auto &c : cases) {
    Start();
    RaceFinished = 0;
    F1_RaceHooks.ReadJoystick = [] { return u16(0); };
    KX_Sys_InitMouse();
    WIN_SetClickMouse(0);
    F1_NetworkPause = 1;  // a lost focus
    g_waits = 0;
    g_script = {[] {}, c.input};
    HandleEvents();
    EXPECT_EQ(2u, g_waits) << c.what;
    EXPECT_EQ(0, F1_NetworkPause) << c.what;
    WIN_SetClickMouse(0);
  }
  WIN_ShowSysMouse();
}

TEST_F(Keys, NoPauseOnceTheRaceIsFinished) {
  Start();
  RaceFinished = 1;
  Key('P', true);
  HandleEvents();
  EXPECT_EQ(0u, g_waits);
}

TEST_F(Keys, RadarStepsOncePerPress) {
  Start();
  const int want[] = {1, 2, 0, 1};
  for (int press = 0; press < 4; ++press) {
    Key('1', true);
    for (int f = 0; f < 5; ++f) HandleEvents();  // held: one step
    EXPECT_EQ(want[press], radarMode) << press;
    Key('1', false);
    HandleEvents();
  }
}

TEST_F(Keys, AnyInputEndsADemonstration) {
  struct Case {
    const char *what;
    std::function<void()> input;
  } cases[] = {
      {"key", [] { Key('K', true); }},
      {"click", [] { WIN_SetClickMouse(2); }},
  };
  for (auto &c : cases) {
    Start();
    Playing_Mode = PLAY_DEMO;
    ConcParmBeforeDemo = 0;
    ConcParm = 2;
    g_menus = 0;
    KX_Sys_InitMouse();
    HandleEvents();
    EXPECT_EQ(0, g_menus) << c.what << ": nothing pressed";
    c.input();
    HandleEvents();
    EXPECT_EQ(1, g_menus) << c.what;
    EXPECT_EQ(0, ConcParm) << c.what;
    EXPECT_EQ(0, CircPrm->conc) << c.what;
    EXPECT_EQ(1, RaceFinished) << c.what;
    Key('K', false);
    WIN_SetClickMouse(0);
  }
  WIN_ShowSysMouse();
}

TEST_F(Keys, QuitLeavesByWayOfPlaying) {
  struct Case {
    i32 mode;
    int circuitAnswer;
    int circuitChoices, menus;
  } cases[] = {
      {PLAY_ARCADE, 0, 0, 1},
      {PLAY_CHAMPIONSHIP, 0, 0, 1},
      {PLAY_PRACTICE, 1, 1, 0},  // a circuit chosen: a new practice race
      {PLAY_PRACTICE, 0, 1, 1},  // cancelled: the menu
  };
  for (auto &c : cases) {
    Start();
    Playing_Mode = c.mode;
    g_circuitAnswer = c.circuitAnswer;
    g_circuitChoices = g_menus = 0;
    ChangeCirc = 0;  // the same circuit: no reload from disc
    Key(27, true);
    HandleEvents();
    Key(27, false);
    EXPECT_EQ(c.circuitChoices, g_circuitChoices) << c.mode;
    EXPECT_EQ(c.menus, g_menus) << c.mode;
    EXPECT_EQ(1, RaceFinished) << c.mode;
  }
}

class Gears : public Keys {
 protected:
  void SetUp() override {
    Keys::SetUp();
    Start();
    BVParm = 2;
    Sts_KEY_RAPM = Sts_KEY_RAPP = MODE_TYPED;
    StartUp = 1;
    rapport = 2;
    vt = 8000;
  }
};

TEST_F(Gears, OneChangePerPress) {
  for (int f = 0; f < 3; ++f) HandleEvents();
  Key('U', true);
  for (int f = 0; f < 60; ++f) HandleEvents();  // held a second
  EXPECT_EQ(3, rapport);
  EXPECT_EQ((8000 * 250 / BTVit[3][0]) / 2, regime);
  // Tapped on the next frames: up for fewer than three frames does not count.
  Key('U', false);
  HandleEvents();
  Key('U', true);
  HandleEvents();
  EXPECT_EQ(3, rapport);
  Key('U', false);
  for (int f = 0; f < 3; ++f) HandleEvents();
  Key('U', true);
  HandleEvents();
  EXPECT_EQ(4, rapport);
  Key('U', false);
  for (int f = 0; f < 3; ++f) HandleEvents();
  Key('D', true);
  HandleEvents();
  EXPECT_EQ(3, rapport);
}

TEST_F(Gears, LimitsAndWhenGearsDoNothing) {
  struct Case {
    const char *what;
    i16 bv, startUp;
    i32 from;
    u16 key;
    i32 want;
  } cases[] = {
      {"top", 2, 1, 6, 'U', 6},
      {"bottom", 2, 1, 0, 'D', 0},
      {"automatic", 1, 1, 3, 'U', 3},
      {"before the start", 2, 0, 3, 'U', 3},
      {"down to neutral", 2, 1, 1, 'D', 0},
  };
  for (auto &c : cases) {
    BVParm = c.bv;
    StartUp = c.startUp;
    rapport = c.from;
    regime = 4321;
    GearRepeat = 3;
    Key(c.key, true);
    HandleEvents();
    Key(c.key, false);
    EXPECT_EQ(c.want, rapport) << c.what;
    if (c.want == 0) {
      EXPECT_EQ(4321, regime) << c.what << ": revs kept in neutral";
    }
  }
}

// Network pauses on in-memory sessions: the game is a client of `server`.
class NetPause : public Keys {
 protected:
  MemNetHub hub;
  MemNetTransport game{hub, "ALPHA"};
  MemNetTransport server{hub, "BOSS"};

  void SetUp() override {
    Keys::SetUp();
    Start();
    RaceFinished = 0;
    KXNetSetTransport(&game);
    ASSERT_EQ(1, F1_InitNetWork());
    ASSERT_EQ(1, server.Init(4, 0));
    ASSERT_NE(KXNET_FAILED, server.Connect(KXNET_CREATE, "Boss", 0));
    ASSERT_NE(KXNET_FAILED, KXNetworkConnect(KXNET_JOIN, "Me", 0));
    F1_NetStatus = NET_JOINED;
    MyF1Number = 1;
    Playing_Mode = PLAY_NETWORK;
  }
  void TearDown() override {
    KXNetSetTransport(nullptr);
    Playing_Mode = PLAY_ARCADE;
    MyF1Number = 0;
    Keys::TearDown();
  }
  int PausesReceived() {
    int n = 0;
    netfmt::Frame f;
    while (server.Receive(f.bytes, netfmt::kLong) >= 0)
      if (f.code() == netfmt::MSG_PAUSE) ++n;
    return n;
  }
};

TEST_F(NetPause, LostFocusPauseIsAnnouncedAndEnded) {
  F1_NetworkPause = 1;  // set by the window's resume, not by a peer
  g_script = {[] { Key('X', true); }};
  HandleEvents();
  EXPECT_EQ(2, PausesReceived());  // the pause and its end
  EXPECT_EQ(0, F1_NetworkPause);
}

// The window stopped (focus lost, minimised): the pause went out then; the
// pause screen on its return sends only the end.
TEST_F(NetPause, StoppedWindowPauseIsAnnouncedOnceWhenItStops) {
  F1_NetAnnounceWorldPause();
  EXPECT_EQ(1, PausesReceived());
  F1_NetworkPause = 1;
  g_script = {[] { Key('X', true); }};
  HandleEvents();
  EXPECT_EQ(1, PausesReceived());  // its end
  EXPECT_EQ(0, F1_NetPauseSent);
}

TEST_F(NetPause, PeerPauseWaitsForThePeer) {
  F1_NetRecvPause(0);
  ASSERT_EQ(1, F1_NetworkPause);
  ASSERT_EQ(1, F1_NetPeerPause);
  netfmt::Frame end(netfmt::MSG_PAUSE);
  netfmt::PutNumbers(end, netfmt::kLong, 0);
  server.Send(KXNET_TO_OTHERS, end.bytes, netfmt::kLong);
  HandleEvents();
  EXPECT_EQ(0, PausesReceived());  // nothing of ours to announce
  EXPECT_EQ(0, F1_NetworkPause);
  EXPECT_EQ(0, F1_NetPeerPause);
}

}  // namespace
