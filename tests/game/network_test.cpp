// Network play against peers on in-memory sessions: the game under test is
// one machine (the installed transport), the test speaks raw frames for the
// others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "ini.h"
#include "net_format.h"
#include "net_lobby.h"
#include "net_transport.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_rig.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

using namespace netfmt;

namespace {

// The shell hooks get no context argument, so what they record lives in globals. SetUp clears the
// lists and counters so that one test's traces do not count in the next.
std::vector<std::string> g_traces, g_boxes;
int g_polls, g_escapeAfter, g_beeps, g_enginePaused;
u32 g_clock, g_tick;  // the waits' clock: each poll moves it by g_tick ms

void Trace(const char *t) { g_traces.push_back(t); }
void Box(const char *t) { g_boxes.push_back(t); }
void Beep() { ++g_beeps; }
// Escape is held after a number of polls, so that no wait can hang a test.
void Idle() {
  // One poll is one turn of a wait loop. Since the clock moves here too, a wait of ten seconds at
  // a tick of 100 ms takes about 100 polls and no real time.
  ++g_polls;
  g_clock += g_tick;
}
u32 Clock() { return g_clock; }
// A negative g_escapeAfter means the key is never down. Otherwise it goes down at that poll and
// stays down, so 0 means at once.
u8 Escape() { return g_escapeAfter >= 0 && g_polls >= g_escapeAfter; }
void PauseEngine(i16 p) { g_enginePaused = p; }

// Compares whole lines, so an expected text must include the newline where the traced line has
// one.
bool Traced(const std::string &t) {
  for (auto &s : g_traces)
    if (s == t) return true;
  return false;
}

// For messages whose payload is one number in text. The length must be the size the frame is then
// sent with: clients send their race messages in kShort, while the server's messages and those of
// the lobby use kLong.
Frame Numbered(u16 code, u16 length, i32 n) {
  Frame f(code);
  PutNumbers(f, length, n);
  return f;
}

// The frame starts without a code because PutCarMessage writes the whole message. A bumpSpeed of
// kNoBump with a bumped car of 255 stands for a state without a bump.
Frame CarState(u16 car, CarEntry e, u16 bumpSpeed, u8 bumped) {
  Frame f;
  PutCarMessage(f, CarMessage{car, e, bumpSpeed, bumped});
  return f;
}

// The game under test sits on one transport of an in-memory hub, and the tests put further
// transports on that hub as its peers. A test queues raw frames, calls one game function, which
// takes them without threads, and then drains the peers to see what the game sent. Host and Join
// bring the game to the two starting points.
class Net : public ::testing::Test {
 protected:
  // Declared before game, which is built on it; members are destroyed in reverse order, so the hub
  // outlives the transport.
  MemNetHub hub;
  MemNetTransport game{hub, "ALPHA"};
  CircuitRoad road{};
  CircParamBlock prm{};

  void SetUp() override {
    g_traces.clear();
    g_boxes.clear();
    g_polls = g_beeps = g_enginePaused = 0;
    // A wait that gets nothing ends by Escape after 1000 polls. Tests that measure a timeout
    // either switch this off with -1 or use a tick that reaches the timeout first.
    g_escapeAfter = 1000;
    F1_ResetNetShell();
    F1_NetShell.Trace = Trace;
    F1_NetShell.Message = Box;
    F1_NetShell.Beep = Beep;
    F1_NetShell.Idle = Idle;
    F1_NetShell.EscapeDown = Escape;
    F1_NetShell.Clock = Clock;
    g_clock = 5;
    // With a tick of 0 the clock stands still, so no silence timeout can end a wait unless the
    // test sets a tick.
    g_tick = 0;
    F1_ResetRaceHooks();
    F1_RaceHooks.PauseEngine = PauseEngine;
    KXNetSetTransport(&game);
    raceharness::ResetNetRace(&road, &prm);
    // The names must be in place before F1_InitNetWork, which fills the player list from them.
    // They are longer than a list entry holds, so the cut is tested as well.
    for (int c = 0; c < F1_CARS; ++c)
      std::snprintf(tabcolorsF1[c].name, sizeof tabcolorsF1[c].name, "Driver number %d", c);
    ASSERT_EQ(1, F1_InitNetWork());
  }
  void TearDown() override {
    // The transport is a member of the fixture and is about to be destroyed, so the game must let
    // go of it first. TheEdit and CircPrm are cleared for the same reason: the road and the
    // parameter block are members too.
    KXNetSetTransport(nullptr);
    F1_ResetNetShell();
    F1_ResetRaceHooks();
    TheEdit = nullptr;
    CircPrm = nullptr;
    MyF1Number = 0;
    Playing_Mode = PLAY_ARCADE;
  }

  // The game hosts a session and takes `clients` peers into its lobby.
  void Host(std::vector<MemNetTransport *> clients) {
    // Sets by hand the state of a hosting game: the session, the status, and entry 0 of the player
    // list, which is the server's own.
    std::strcpy(F1_NetPlayerName, "Host");
    ASSERT_NE(KXNET_FAILED, KXNetworkConnect(KXNET_CREATE, F1_NetPlayerName, 0));
    F1_NetStatus = NET_SERVER;
    F1_NetPlayerIndex = 0;
    NetListInfoF1[0].status = 1;
    PutName(NetListInfoF1[0].name, F1_NetPlayerName);
    PutName(NetListInfoF1[0].computer, "ALPHA");
    int n = 0;
    // Peers are taken one after the other, so Peer1 becomes player 1, Peer2 player 2 and so on.
    // The names and numbers expected in the tests rest on this order.
    for (MemNetTransport *c : clients) {
      ASSERT_EQ(1, c->Init(4, 0));
      std::string name = "Peer" + std::to_string(++n);
      ASSERT_NE(KXNET_FAILED, c->Connect(KXNET_JOIN, name.c_str(), 0));
      Frame info(MSG_PLAYERINFO);
      PlayerEntry e{};
      PutName(e.name, name.c_str());
      PutName(e.computer, c->HostName().c_str());
      PutPlayer(info.payload(), e);
      c->Send(KXNET_TO_SERVER, info.bytes, kLong);
      PlayerEntry got{};
      // The return value is the new number of clients, which is also the new player's place in the
      // list.
      ASSERT_EQ(n, F1_WaitClientConnection(&got));
      // The entry must be marked present before the list goes out, or the clients would see the
      // newcomer as an empty place. The list goes to all clients so far, so earlier peers have
      // several lists waiting; most tests drain them before they start.
      NetListInfoF1[n].status = 1;
      ASSERT_EQ(1, F1_SendToAllClientInfo());
    }
  }

  // The game joins a session that `server` hosts.
  void Join(MemNetTransport &server) {
    ASSERT_EQ(1, server.Init(4, 0));
    ASSERT_NE(KXNET_FAILED, server.Connect(KXNET_CREATE, "Boss", 0));
    std::strcpy(F1_NetPlayerName, "Me");
    std::strcpy(F1_NetComputerName, "ALPHA");
    // A joined game has no number until a player list arrives that names it. Tests that skip the
    // lobby set MyF1Number themselves.
    MyF1Number = NET_NOPLAYER;
    ASSERT_NE(KXNET_FAILED, KXNetworkConnect(KXNET_JOIN, F1_NetPlayerName, 0));
    F1_NetStatus = NET_JOINED;
  }

  // The first message waiting for `t` is the quit of `player`.
  static void ExpectQuitOf(MemNetTransport &t, i32 player) {
    // Takes everything that is waiting for t, so nothing is left for a later check. Frames behind
    // the quit, such as the end of the session, are not looked at.
    std::vector<Frame> got = Drain(t);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(MSG_QUIT, got[0].code());
    EXPECT_EQ(player, GetNumber(got[0], kLong));
  }

  static std::vector<Frame> Drain(MemNetTransport &t) {
    std::vector<Frame> out;
    Frame f;
    // Receive gives a negative size when nothing is waiting. A size of 0 is an empty message and
    // is collected like the others.
    while (t.Receive(f.bytes, kLong) >= 0) {
      out.push_back(f);
      // A new frame for each message, so that a short one does not keep the tail of a longer one
      // before it.
      f = Frame();
    }
    return out;
  }
};

// The player's name starts as the machine name of the transport. The start fails in two ways, with
// a transport that is not ready and with none at all, and connecting without a transport gives
// KXNET_FAILED instead of a crash.
TEST_F(Net, StartFailsWithoutTransportAndSetsNamesWithOne) {
  EXPECT_EQ(std::string("ALPHA"), F1_NetPlayerName);
  EXPECT_EQ(1, F1_NetFirstTime);
  EXPECT_EQ(255, F1_NetPlayerIndex);
  EXPECT_STREQ("Driver number ", NetListInfoF1[3].name);  // cut to 14 characters
  // "Driver number " is 14 characters long, so the digit falls off and entries 3 and 8 read the
  // same.
  EXPECT_STREQ("Driver number ", NetListInfoF1[8].name);
  EXPECT_EQ(1u, KXProtocolCount);
  EXPECT_STREQ("Memory", KXProtocolEnum[0]);
  game.ready = false;
  EXPECT_EQ(0, F1_InitNetWork());
  KXNetSetTransport(nullptr);
  EXPECT_EQ(0, F1_InitNetWork());
  EXPECT_EQ(KXNET_FAILED, KXNetworkConnect(KXNET_CREATE, "x", 0));
}

// Follows one lobby through the ways a client can go: by a close message, by a close followed by a
// disconnect, and by a disconnect alone. After each one the list must have no gap and the
// transport's numbers must agree with it.
TEST_F(Net, ServerLobbyListsClientsAndDropsOneWhoLeaves) {
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA"), c(hub, "DELTA");
  Host({&a, &b, &c});
  EXPECT_EQ(3, F1_NbClient);
  EXPECT_EQ(3, g_beeps);
  EXPECT_TRUE(Traced("Receive Info from a client Peer2\n"));
  // Each client got the list; the last one names all four players.
  std::vector<Frame> got = Drain(c);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PLAYERLIST, got[0].code());
  // A list entry takes 32 bytes: the status in the first two, the player's name from byte 2 and
  // the machine name from byte 17. So 64 + 17 is the machine of player 2.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(1, Get16(got[0].payload() + 32 * p));
  EXPECT_STREQ("GAMMA", reinterpret_cast<const char *>(got[0].payload() + 64 + 17));
  EXPECT_EQ(2u, F1_GetNumberListInfo("GAMMA"));
  // The value for a name that is not found is -1 read as unsigned, so it must not be used as an
  // index unchecked.
  EXPECT_EQ(0xFFFFFFFFu, F1_GetNumberListInfo("NOBODY"));
  Drain(a);
  Drain(b);

  // Player 1 closes: 2 and 3 move down, the transport drops him.
  Frame close = Numbered(MSG_CLOSE, kLong, 1);
  a.Send(KXNET_TO_SERVER, close.bytes, kLong);
  EXPECT_EQ(MSG_CLOSE, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(2, F1_NbClient);
  EXPECT_STREQ("Peer2", NetListInfoF1[1].name);
  EXPECT_STREQ("Peer3", NetListInfoF1[2].name);
  EXPECT_EQ(0, NetListInfoF1[3].status);
  // Removing player 1 also ends his connection, which shows as -1, and the transport moves b from
  // 2 to 1 in step with the list.
  EXPECT_EQ(-1, a.Number());
  EXPECT_EQ(1, b.Number());

  // A client who sends his close and leaves is removed once, not twice.
  Frame close2 = Numbered(MSG_CLOSE, kLong, 1);
  b.Send(KXNET_TO_SERVER, close2.bytes, kLong);
  b.Close();
  EXPECT_EQ(MSG_CLOSE, F1_WaitClientConnection(nullptr));
  // b's disconnect left a notice behind his close. If removing him did not discard it, this wait
  // would take it for player 1, who is now Peer3, and remove the wrong client.
  EXPECT_EQ(0, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(1, F1_NbClient);
  EXPECT_STREQ("Peer3", NetListInfoF1[1].name);
  EXPECT_EQ(1, c.Number());
  // One who vanishes is removed through the transport's notice.
  MemNetTransport d(hub, "EPSILON");
  ASSERT_EQ(1, d.Init(4, 0));
  ASSERT_NE(KXNET_FAILED, d.Connect(KXNET_JOIN, "Peer4", 0));
  Frame info(MSG_PLAYERINFO);
  PlayerEntry e4{};
  PutName(e4.name, "Peer4");
  PutPlayer(info.payload(), e4);
  d.Send(KXNET_TO_SERVER, info.bytes, kLong);
  // The list is now the server, Peer3 and Peer4, so the count is 2. The test marks entry 2 present
  // itself, as Host does for its peers.
  EXPECT_EQ(2, F1_WaitClientConnection(nullptr));
  NetListInfoF1[2].status = 1;
  c.Close();
  // A disconnect without a close message is reported to the caller as MSG_CLOSE, so both kinds of
  // leaving look the same from outside.
  EXPECT_EQ(MSG_CLOSE, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(1, F1_NbClient);
  EXPECT_STREQ("Peer4", NetListInfoF1[1].name);
  EXPECT_EQ(1, d.Number());
  std::vector<Frame> seen = Drain(d);  // nothing about the others' leaving
  for (const Frame &f : seen) EXPECT_NE(MSG_PLAYERLEFT, f.code());

  // A close naming no client changes nothing; back in the lobby is 12.
  Frame stray = Numbered(MSG_CLOSE, kLong, 3);
  d.Send(KXNET_TO_SERVER, stray.bytes, kLong);
  EXPECT_EQ(MSG_CLOSE, F1_WaitClientConnection(nullptr));
  stray = Numbered(MSG_CLOSE, kLong, 7);  // no player has that number
  d.Send(KXNET_TO_SERVER, stray.bytes, kLong);
  EXPECT_EQ(0, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(1, F1_NbClient);
  Frame back(MSG_ENTERNET);
  d.Send(KXNET_TO_SERVER, back.bytes, kLong);
  EXPECT_EQ(MSG_ENTERNET, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(0, F1_WaitClientConnection(nullptr));
}

TEST_F(Net, ClientLobbyFindsItsNumberAndTheCircuit) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  EXPECT_EQ(1, F1_SendToServerInfo(F1_NetPlayerName, F1_NetComputerName));
  std::vector<Frame> got = Drain(server);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PLAYERINFO, got[0].code());
  EXPECT_STREQ("Me", reinterpret_cast<const char *>(got[0].payload() + 2));

  struct Case {
    const char *name;
    const char *computer;
    i16 number;
  };
  // The client finds itself by player name and machine name together. The first case matches both
  // at place 2; a different machine or a different player name leaves it without a number.
  const Case cases[] = {{"Me", "ALPHA", 2}, {"Me", "OTHER", NET_NOPLAYER}, {"Mee", "ALPHA", NET_NOPLAYER}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // Reset for each case, or the number found in the first would remain and hide a failed search.
    MyF1Number = NET_NOPLAYER;
    Frame list(MSG_PLAYERLIST);
    const char *names[3] = {"Boss", "Other", k.name};
    const char *computers[3] = {"BOSS", "X", k.computer};
    for (int p = 0; p < 3; ++p) {
      PlayerEntry e{};
      e.status = 1;
      PutName(e.name, names[p]);
      PutName(e.computer, computers[p]);
      PutPlayer(list.payload() + 32 * p, e);
    }
    server.Send(KXNET_TO_OTHERS, list.bytes, kLong);
    EXPECT_EQ(MSG_PLAYERLIST, F1_WaitServerInfo());
    EXPECT_EQ(k.number, MyF1Number) << k.name << "/" << k.computer;
    // The count leaves out the server: three present entries make two clients.
    EXPECT_EQ(2, F1_NbClient);
  }

  Frame circuit(MSG_CIRCUIT);
  PutNumbers(circuit, kLong, 7, 1);
  server.Send(KXNET_TO_OTHERS, circuit.bytes, kLong);
  EXPECT_EQ(MSG_CIRCUIT, F1_WaitServerInfo());
  EXPECT_EQ(7, CircSel);
  EXPECT_EQ(1, ConcParm);
  // The difficulty goes into the circuit's parameter block as well as into ConcParm.
  EXPECT_EQ(1, CircPrm->conc);
  // A peer's numbers out of range are dropped.
  PutNumbers(circuit, kLong, 99, 42);
  server.Send(KXNET_TO_OTHERS, circuit.bytes, kLong);
  EXPECT_EQ(0, F1_WaitServerInfo());
  EXPECT_EQ(7, CircSel);
  EXPECT_EQ(1, ConcParm);
  EXPECT_TRUE(Traced("Bad message 6 of 182 bytes dropped"));

  EXPECT_EQ(0, F1_WaitServerInfo());
  server.Close();  // the host goes: 65535 reaches the client
  EXPECT_EQ(MSG_CLOSE, F1_WaitServerInfo());
}

// One frame on the server: it takes a state from each client, applies a bump that concerns its own
// car, and sends one list with the cars and the remaining bumps to the clients.
TEST_F(Net, ServerFrameTakesClientStatesAndBroadcastsBumps) {
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  Host({&a, &b});
  Drain(a);
  Drain(b);
  F1_NetFirstTime = 0;
  F1_NetInitForPlay();
  // The players' cars, the server's own car 0 among them, are under network control. With two
  // clients those are cars 0 to 2, and car 3 is the first that this machine drives.
  EXPECT_EQ(F1_CONTROL_NETWORK, tabf1[0].control);
  EXPECT_EQ(F1_CONTROL_NETWORK, tabf1[2].control);
  EXPECT_EQ(F1_CONTROL_LOCAL, tabf1[3].control);
  // Car 5 is driven by the server, so its values must reach the clients through the list too.
  tabf1[5].x = -321;
  tabf1[5].trackPos = 123456;
  tabf1[5].speed = 9000;
  MyX = 40;
  rltvZ = 777;
  vt = 5000;
  rapport = 3;

  // The fields after the first are x, track position, speed, revs and distance. The values of the
  // two clients differ, so an entry put in the wrong place would show.
  CarEntry e1{0, 100, 2000, 3000, 4000, 50000};
  CarEntry e2{0, -100, 2100, 3100, 4100, 51000};
  Frame s1 = CarState(1, e1, 8000, 0);  // car 1 hit the server's car
  Frame s2 = CarState(2, e2, 7000, 1);  // car 2 hit car 1
  a.Send(KXNET_TO_SERVER, s1.bytes, kShort);
  b.Send(KXNET_TO_SERVER, s2.bytes, kShort);
  F1_NetManager();

  EXPECT_EQ(8000, vt);  // the bump of car 0 applied here
  // The revs are worked out again from the new speed and the gear. The expression keeps the game's
  // order of integer divisions; another order could round differently.
  EXPECT_EQ(8000 * 250 / F1_PlayerGearFactor(3) / 2, regime);
  EXPECT_EQ(0, F1_ChocCount);
  std::vector<Frame> got = Drain(b);
  ASSERT_EQ(1u, got.size());
  const u8 *m = got[0].bytes;
  EXPECT_EQ(MSG_CARLIST, got[0].code());
  // Car n's entry starts at byte 4 + 16 * n, so car 5 is at 4 + 80. The bumps follow from byte
  // 148, four bytes each: the speed in two and the car in the third.
  CarEntry own = GetCar(m + 4);
  // The player's x has the opposite sign on the wire: MyX 40 goes out as -40.
  EXPECT_EQ(-40, own.x);
  EXPECT_EQ(777, own.trackPos);
  EXPECT_EQ(5000, own.speed);  // taken before the bump
  EXPECT_EQ(50000, GetCar(m + 4 + 16).distance);
  EXPECT_EQ(-100, GetCar(m + 4 + 32).x);
  EXPECT_EQ(123456, GetCar(m + 4 + 80).trackPos);
  EXPECT_EQ(-321, GetCar(m + 4 + 80).x);
  EXPECT_EQ(7000, Get16(m + 148));
  EXPECT_EQ(1, m[150]);
  // One bump is in the list, the one on car 1. The bump on car 0 was applied by the server itself
  // and is not passed on, so the end mark follows at once.
  EXPECT_EQ(kNoBump, Get16(m + 152));
  EXPECT_EQ(0xFF, NetListF1.cars[1].mark & 0xFF);

  // Client 1 applies its bump from the broadcast and the entries of others.
  EXPECT_EQ(1u, Drain(a).size());
}

// The messages other than a state that end the server's frame wait. Each step leaves its own flag
// set, and the test goes on with the same session until client 2 vanishes.
TEST_F(Net, ServerFrameStopsOnDesynchroPauseEndAndQuit) {
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  Host({&a, &b});
  Drain(a);
  Drain(b);
  F1_NetFirstTime = 0;

  // Two states of car 1 in one frame end the wait.
  Frame s1 = CarState(1, CarEntry{}, kNoBump, 255);
  // Client 2 has sent nothing. A second state from client 1 means that the machines are a frame
  // apart, and the wait gives up instead of waiting for client 2.
  a.Send(KXNET_TO_SERVER, s1.bytes, kShort);
  a.Send(KXNET_TO_SERVER, s1.bytes, kShort);
  F1_WaitToReceiveFromClient();
  EXPECT_TRUE(Traced("WaitToReceiveFromClient : Desynchro"));

  // With nobody's bump the broadcast carries the end mark at once.
  F1_SendAllF1();
  std::vector<Frame> got = Drain(a);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(kNoBump, Get16(got[0].bytes + 148));
  Drain(b);

  Frame end = Numbered(MSG_ENDPLAY, kShort, 2);
  b.Send(KXNET_TO_SERVER, end.bytes, kShort);
  F1_WaitToReceiveFromClient();
  EXPECT_EQ(1, F1_NetworkPerdu);

  // A client's pause holds the server and is relayed; the server's own is not.
  Frame pause = Numbered(MSG_PAUSE, kShort, 1);
  a.Send(KXNET_TO_SERVER, pause.bytes, kShort);
  F1_WaitToReceiveFromClient();
  EXPECT_EQ(1, F1_NetworkPause);
  got = Drain(b);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PAUSE, got[0].code());
  EXPECT_EQ(1, GetNumber(got[0], kLong));
  F1_NetworkPause = 0;
  // Number 0 is the server itself. Its own pause must not hold it, or it would wait for an end
  // that no one else can send.
  F1_NetRecvPause(0);
  EXPECT_EQ(0, F1_NetworkPause);

  // The end of that pause is relayed too.
  Frame resume = Numbered(MSG_PAUSE, kShort, 1);
  a.Send(KXNET_TO_SERVER, resume.bytes, kShort);
  F1_NetworkPause = 1;
  F1_NetWaitingUnpause();
  EXPECT_EQ(0, F1_NetworkPause);
  got = Drain(b);
  // While it waits the server may send word that it is still there, so the relayed message is
  // looked for at the end, and anything before it must be MSG_ALIVE.
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(MSG_PAUSE, got.back().code());  // after the server's word that it waits
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(MSG_ALIVE, got[i].code());

  // Client 2 vanishes: a quit for everybody, the session closes here.
  Drain(a);
  // The disconnect becomes a quit that names client 2. The engine sound is paused, a box shows the
  // player's name, the remaining client is told, and the server's session ends.
  b.Close();
  F1_WaitToReceiveFromClient();
  EXPECT_EQ(1, F1_NetworkQuit);
  EXPECT_EQ(1, g_enginePaused);
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(" : Peer2", g_boxes[0]);
  got = Drain(a);
  ASSERT_EQ(2u, got.size());  // our relay, then the end of the session
  EXPECT_EQ(MSG_QUIT, got[0].code());
  EXPECT_EQ(2, GetNumber(got[0], kLong));
  EXPECT_EQ(MSG_PLAYERLEFT, got[1].code());
  EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus);
  // After the session no car may stay under network control, since nothing would move it any more.
  for (const F1Car &c : tabf1) EXPECT_EQ(F1_CONTROL_LOCAL, c.control);
}

// One frame on a client: its own state goes out first, with a waiting bump in it, and then the
// server's list is awaited. Bumps on this car are applied when the list comes.
TEST_F(Net, ClientFrameSendsItsStateAndTakesTheList) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 2;
  F1_NetFirstTime = 0;
  MyX = -55;
  rltvZ = 90000;
  vt = 12000;
  regime = 7000;
  MyDistanceFromStart = 123;
  rapport = 0;
  // This car has hit car 1. The bump travels inside the state message, so the count must be 0
  // afterwards or it would be sent again next frame.
  F1_NetChoc[0].speed = 6000;
  F1_NetChoc[0].car = 1;
  F1_ChocCount = 1;

  Frame list(MSG_CARLIST);
  CarEntry other{0, 300, 95000, 11000, 6000, 99};
  // The list holds an entry for car 1 and one bump of 4000 on car 2, which is the car of this
  // client.
  PutCar(list.bytes + 4 + 16, other);
  Put16(list.bytes + 148, 4000);
  list.bytes[150] = 2;  // our car was hit
  Put16(list.bytes + 152, kNoBump);
  server.Send(KXNET_TO_OTHERS, list.bytes, kLong);
  F1_NetManager();

  std::vector<Frame> got = Drain(server);
  ASSERT_EQ(1u, got.size());
  const u8 *m = got[0].bytes;
  EXPECT_EQ(MSG_CARSTATE, got[0].code());
  EXPECT_EQ(2, Get16(m + 2));
  // In a state message the car number is at byte 2, the entry at byte 6 and the bump behind it,
  // with the speed at 22 and the car at 24.
  CarEntry mine = GetCar(m + 6);
  EXPECT_EQ(55, mine.x);
  EXPECT_EQ(90000, mine.trackPos);
  EXPECT_EQ(12000, mine.speed);
  EXPECT_EQ(7000, mine.revs);
  EXPECT_EQ(123, mine.distance);
  EXPECT_EQ(6000, Get16(m + 22));
  EXPECT_EQ(1, m[24]);
  EXPECT_EQ(0, m[25]);
  EXPECT_EQ(0, F1_ChocCount);

  EXPECT_EQ(4000, vt);
  EXPECT_EQ(6, rapport);  // gear 0 becomes 6
  EXPECT_EQ(4000 * 250 / F1_PlayerGearFactor(6) / 2, regime);

  // Car 1's entry into its record, z relative to the player, wrapped.
  F1_GetFromNetworkF1(1);
  // The record's z is the distance ahead of the player less 1600: 95000 - 90000 - 1600 gives 3400.
  EXPECT_EQ(11000, tabf1[1].speed);
  EXPECT_EQ(300, tabf1[1].x);
  EXPECT_EQ(95000 - 90000 - 1600, tabf1[1].z);
  rltvZ = 240000;  // near the line of a 250000 circuit, the other past it
  NetListF1.cars[1].trackPos = 1000;
  F1_GetFromNetworkF1(1);
  // Without the wrap the result would be -240600, a car almost a lap behind. Adding the lap of
  // 250000 gives 9400: it is a little ahead, past the line.
  EXPECT_EQ(1000 - 240000 - 1600 + 250000, tabf1[1].z);
  rltvZ = 1000;
  NetListF1.cars[1].trackPos = 240000;
  F1_GetFromNetworkF1(1);
  // The opposite case: 237400 less a lap gives -12600, a car a little behind that has not yet
  // crossed the line.
  EXPECT_EQ(240000 - 1000 - 1600 - 250000, tabf1[1].z);

  // With no bump the state says so.
  Drain(server);
  F1_SendToServerMyF1(2);
  got = Drain(server);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(kNoBump, Get16(got[0].bytes + 22));
  EXPECT_EQ(255, got[0].bytes[24]);
  EXPECT_EQ(255, got[0].bytes[25]);
}

// What a client sends, and what it does with the server's messages. It acts on them but passes
// nothing on, since the relay between clients is the server's work.
TEST_F(Net, ClientRelaysEndPauseAndQuitFromTheServer) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  F1_NetSendEndPlay(1);
  F1_NetSendPause(1);
  std::vector<Frame> got = Drain(server);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(MSG_ENDPLAY, got[0].code());
  EXPECT_EQ(1, GetNumber(got[0], kShort));
  EXPECT_EQ(MSG_PAUSE, got[1].code());

  // A relayed copy of one's own pause does nothing; another's holds us.
  Frame own = Numbered(MSG_PAUSE, kLong, 1);
  server.Send(KXNET_TO_OTHERS, own.bytes, kLong);
  F1_WaitToReceiveFromServer();
  EXPECT_EQ(0, F1_NetworkPause);
  Frame other = Numbered(MSG_PAUSE, kLong, 0);
  server.Send(KXNET_TO_OTHERS, other.bytes, kLong);
  F1_WaitToReceiveFromServer();
  EXPECT_EQ(1, F1_NetworkPause);
  EXPECT_TRUE(Drain(server).empty());  // clients relay nothing

  Frame end = Numbered(MSG_ENDPLAY, kLong, 0);
  server.Send(KXNET_TO_OTHERS, end.bytes, kLong);
  F1_WaitToReceiveFromServer();
  EXPECT_EQ(1, F1_NetworkPerdu);

  // Not in a race, or after its end: no end-of-race message.
  RaceFinished = 1;
  F1_NetSendEndPlay(1);
  RaceFinished = 0;
  Playing_Mode = PLAY_ARCADE;
  F1_NetSendEndPlay(1);
  F1_NetSendPause(1);
  EXPECT_TRUE(Drain(server).empty());
  // Back to a network race before the quit, so that the senders are no longer held back by the
  // mode.
  Playing_Mode = PLAY_NETWORK;

  F1_NetSendQuit(1);
  EXPECT_EQ(1, F1_NetworkQuit);
  EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus);
  EXPECT_EQ(0, MyF1Number);
  got = Drain(server);
  // The quit must be the first frame out, ahead of the end of the connection; what follows it is
  // left open.
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(MSG_QUIT, got[0].code());
}

// At the start of a race the server waits for a synchro message from each client and then answers
// all of them. Both ways out are tested: everyone is there, or Escape.
TEST_F(Net, SynchroWaitsForEveryClientOrEscape) {
  // A server alone ends its synchro after one poll.
  std::strcpy(F1_NetPlayerName, "Host");
  ASSERT_NE(KXNET_FAILED, KXNetworkConnect(KXNET_CREATE, "Host", 0));
  F1_NetStatus = NET_SERVER;
  F1_SendSynchro();
  EXPECT_EQ(1, g_polls);
  F1_NetworkQuit = 0;

  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  // The session above is still open, and Host creates one of its own, so the old one is closed
  // first.
  game.Close();
  Host({&a, &b});
  Drain(a);
  Drain(b);
  Frame sync(MSG_SYNCHRO);
  a.Send(KXNET_TO_SERVER, sync.bytes, kLong);
  b.Send(KXNET_TO_SERVER, sync.bytes, kLong);
  F1_SendSynchro();
  EXPECT_EQ(1u, Drain(a).size());

  // One client missing: Escape leaves without the answer.
  a.Send(KXNET_TO_SERVER, sync.bytes, kLong);
  g_polls = 0;
  // The clock stands still here, so silence cannot end the wait. It must stop at the poll where
  // Escape goes down, the 20th, and a must not get an answer that would start its race.
  g_escapeAfter = 20;
  F1_SendSynchro();
  EXPECT_EQ(20, g_polls);
  EXPECT_TRUE(Drain(a).empty());
}

TEST_F(Net, SelectedClosesWhenTheCircuitChoiceIsCancelled) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  Drain(a);
  // Set beforehand to show that the selection clears what an earlier race has left.
  F1_NetworkPerdu = 1;
  EXPECT_EQ(0u, F1_NetSelected(1));  // the default screen ends network play
  EXPECT_EQ(0, F1_NetworkPerdu);

  // The stub screen goes on, with 1, when its argument is 1 and gives 0 otherwise. The stub
  // circuit choice returns 0, which means cancelled.
  F1_NetShell.DrawNetWorkDlg = [](i8 fresh) -> u32 { return fresh == 1 ? 1 : 0; };
  F1_RaceHooks.CircuitSel = [](i16, i16) -> i16 { return 0; };
  EXPECT_EQ(0u, F1_NetSelected(0));
  std::vector<Frame> got = Drain(a);
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(MSG_CLOSE, got[0].code());
  // The close carries number 0, the server's own, so the client learns that the host has gone and
  // not another player.
  EXPECT_EQ(0, GetNumber(got[0], kLong));
  EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus);
}

TEST_F(Net, SelectedSendsTheCircuitOnAFreshStart) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  Drain(a);
  F1_NetShell.DrawNetWorkDlg = [](i8) -> u32 { return 1; };
  // The stub does what the circuit screen must do: it puts the choice in CircSel and returns 1.
  F1_RaceHooks.CircuitSel = [](i16, i16) -> i16 {
    CircSel = 4;
    return 1;
  };
  prm.conc = 2;
  EXPECT_EQ(1u, F1_NetSelected(0));
  std::vector<Frame> got = Drain(a);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_CIRCUIT, got[0].code());
  // The circuit and the difficulty, taken from the parameter block, travel as text with a comma
  // between them.
  EXPECT_STREQ("4,2", reinterpret_cast<const char *>(got[0].payload()));
}

TEST(NetFormat, NumbersAndNamesAreBounded) {
  Frame f(MSG_CLOSE);
  PutNumbers(f, kShort, 12, 34);
  i32 second = -1;
  EXPECT_EQ(12, GetNumber(f, kShort, &second));
  EXPECT_EQ(34, second);
  // The payload is 180 digits without an end. Reading must stop at the end of the frame, the huge
  // number must still come out positive, and second must be set to 0 and not keep the 34 from
  // before.
  std::memset(f.payload(), '9', kLong - 2);  // no terminator from a peer
  EXPECT_GT(GetNumber(f, kLong, &second), 0);
  EXPECT_EQ(0, second);

  u8 raw[32];
  // Without a terminator in the bytes, a name must stop at 14 characters and not run on into the
  // next field.
  std::memset(raw, 'A', sizeof raw);
  PlayerEntry e = GetPlayer(raw);
  EXPECT_EQ(14u, std::strlen(e.name));
  EXPECT_EQ(14u, std::strlen(e.computer));
}

// Message checks: every code whole and in range, or dropped.

struct Bad {
  const char *what;
  u16 length;  // what the wait reads
  i32 size;    // what arrived
  // Whether the check should let the message through.
  bool valid;
  // Fills an empty frame with the message. It is a plain function pointer, so the lambdas in the
  // table cannot capture anything.
  void (*make)(Frame &f);
};

// Copies the text with its terminator as it is. PutNumbers would write well-formed numbers, and
// the table needs malformed ones such as "1x" or "".
void Text(Frame &f, u16 code, const char *text) {
  f = Frame(code);
  std::memcpy(f.payload(), text, std::strlen(text) + 1);
}

Frame StateOf(CarEntry e, u16 car = 1) { return CarState(car, e, kNoBump, 255); }

TEST_F(Net, MessagesAreCheckedBeforeUse) {
  // Players 0 and 1 are present and the others are not. The list cases depend on it: an impossible
  // track position is refused for car 1 and ignored for car 3.
  NetListInfoF1[0].status = NetListInfoF1[1].status = 1;
  const Bad cases[] = {
      {"state", kShort, kShort, true, [](Frame &f) { f = StateOf({0, -200, 1000, 9000, 7000, 5}); }},
      {"state cut", kShort, kShort - 1, false, [](Frame &f) { f = StateOf({}); }},
      {"state car 0", kShort, kShort, false, [](Frame &f) { f = StateOf({}, 0); }},
      {"state car 4", kShort, kShort, false, [](Frame &f) { f = StateOf({}, 4); }},
      {"state track near 2^31", kShort, kShort, false,
       [](Frame &f) { f = StateOf({0, 0, 0x7FFFFF00, 0, 0, 0}); }},
      {"state track behind", kShort, kShort, false, [](Frame &f) { f = StateOf({0, 0, -20000, 0, 0, 0}); }},
      {"state track past lap", kShort, kShort, true, [](Frame &f) { f = StateOf({0, 0, 252000, 0, 0, 0}); }},
      {"state far off the road", kShort, kShort, true, [](Frame &f) { f = StateOf({0, 30000, 0, 0, 0, 0}); }},
      {"state off the field's edge", kShort, kShort, true,
       [](Frame &f) { f = StateOf({0, -32768, 0, 700, 3000, 0}); }},
      {"state speed", kShort, kShort, false, [](Frame &f) { f = StateOf({0, 0, 0, 22401, 0, 0}); }},
      {"state reversing", kShort, kShort, false, [](Frame &f) { f = StateOf({0, 0, 0, -1, 0, 0}); }},
      {"state revs", kShort, kShort, false, [](Frame &f) { f = StateOf({0, 0, 0, 0, -5, 0}); }},
      {"state bump", kShort, kShort, true, [](Frame &f) { f = CarState(1, {}, 8000, 2); }},
      {"state bump speed", kShort, kShort, false, [](Frame &f) { f = CarState(1, {}, 30000, 2); }},
      {"state bump car", kShort, kShort, false, [](Frame &f) { f = CarState(1, {}, 8000, 9); }},
      {"list", kLong, kLong, true, [](Frame &f) { f = Frame(MSG_CARLIST), Put16(f.bytes + 148, kNoBump); }},
      {"list cut", kLong, kLong - 1, false,
       [](Frame &f) { f = Frame(MSG_CARLIST), Put16(f.bytes + 148, kNoBump); }},
      {"list no end", kLong, kLong, false, [](Frame &f) {
         f = Frame(MSG_CARLIST);
         // Fills the nine places from byte 148 to byte 180, so no place is left for the end mark.
         // A reader looking for it would run past the end of the frame.
         for (int b = 0; b < 9; ++b) Put16(f.bytes + 148 + 4 * b, 100);
       }},
      {"list eight bumps", kLong, kLong, true, [](Frame &f) {
         f = Frame(MSG_CARLIST);
         // Eight bumps are the most that fit: the end mark then sits at byte 180, in the last two
         // bytes of the 182.
         for (int b = 0; b < 8; ++b) Put16(f.bytes + 148 + 4 * b, 100);
         Put16(f.bytes + 180, kNoBump);
       }},
      {"list bump car", kLong, kLong, false, [](Frame &f) {
         f = Frame(MSG_CARLIST);
         Put16(f.bytes + 148, 100);
         f.bytes[150] = 10;
         Put16(f.bytes + 152, kNoBump);
       }},
      {"list player track", kLong, kLong, false, [](Frame &f) {
         f = Frame(MSG_CARLIST);
         // Byte 4 + 16 is the entry of car 1, whose player is present, so its values count.
         PutCar(f.bytes + 4 + 16, {0, 0, 0x7FFFFFF0, 0, 0, 0});
         Put16(f.bytes + 148, kNoBump);
       }},
      {"list absent player", kLong, kLong, true, [](Frame &f) {
         f = Frame(MSG_CARLIST);
         // Byte 4 + 48 is the entry of car 3. No player holds that number, so whatever stands
         // there does no harm.
         PutCar(f.bytes + 4 + 48, {0, 0, 0x7FFFFFF0, 0, 0, 0});
         Put16(f.bytes + 148, kNoBump);
       }},
      {"info cut", kLong, 40, false, [](Frame &f) { f = Frame(MSG_PLAYERINFO); }},
      {"player list", kLong, kLong, true, [](Frame &f) { f = Frame(MSG_PLAYERLIST), Put16(f.payload(), 1); }},
      {"player list status", kLong, kLong, false,
       [](Frame &f) { f = Frame(MSG_PLAYERLIST), Put16(f.payload() + 32, 2); }},
      {"circuit", kLong, kLong, true, [](Frame &f) { Text(f, MSG_CIRCUIT, "14,2"); }},
      {"circuit 15", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CIRCUIT, "15,0"); }},
      {"difficulty 3", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CIRCUIT, "3,3"); }},
      {"circuit alone", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CIRCUIT, "3"); }},
      {"circuit negative", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CIRCUIT, "-1,0"); }},
      {"circuit unended", kLong, kLong, false,
       [](Frame &f) { f = Frame(MSG_CIRCUIT), std::memset(f.payload(), '1', kLong - 2); }},
      {"close", kLong, kLong, true, [](Frame &f) { Text(f, MSG_CLOSE, "3"); }},
      {"close cut", kLong, 60, false, [](Frame &f) { Text(f, MSG_CLOSE, "3"); }},
      {"close player 4", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CLOSE, "4"); }},
      {"close empty", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CLOSE, ""); }},
      {"close trailing", kLong, kLong, false, [](Frame &f) { Text(f, MSG_CLOSE, "1x"); }},
      {"close read short", kShort, kShort, true, [](Frame &f) { Text(f, MSG_CLOSE, "1"); }},
      {"quit short", kLong, kShort, true, [](Frame &f) { Text(f, MSG_QUIT, "2"); }},
      {"quit cut", kLong, kShort - 1, false, [](Frame &f) { Text(f, MSG_QUIT, "2"); }},
      {"pause", kShort, kShort, true, [](Frame &f) { Text(f, MSG_PAUSE, "0"); }},
      {"pause player 9", kShort, kShort, false, [](Frame &f) { Text(f, MSG_PAUSE, "9"); }},
      {"end", kShort, kShort, true, [](Frame &f) { Text(f, MSG_ENDPLAY, "1"); }},
      {"alive", kShort, kShort, true, [](Frame &f) { Text(f, MSG_ALIVE, "3"); }},
      {"alive player 4", kShort, kShort, false, [](Frame &f) { Text(f, MSG_ALIVE, "4"); }},
      {"alive cut", kShort, 20, false, [](Frame &f) { Text(f, MSG_ALIVE, "1"); }},
      {"end cut", kShort, 3, false, [](Frame &f) { Text(f, MSG_ENDPLAY, "1"); }},
      {"synchro cut", kLong, 2, false, [](Frame &f) { f = Frame(MSG_SYNCHRO); }},
      {"back cut", kLong, 2, false, [](Frame &f) { f = Frame(MSG_ENTERNET); }},
      {"left", kLong, kLong, true, [](Frame &f) { Text(f, MSG_PLAYERLEFT, "2"); }},
      {"left player 5", kLong, kLong, false, [](Frame &f) { Text(f, MSG_PLAYERLEFT, "5"); }},
  };
  for (const Bad &c : cases) {
    Frame f;
    c.make(f);
    // The size that arrived is given apart from the frame, so a cut message is a whole frame with
    // a smaller size. The length the wait reads may be larger than what came: a kShort quit is
    // valid in a kLong wait.
    EXPECT_EQ(c.valid, F1_NetMessageValid(f, c.size, c.length)) << c.what;
  }
}

// An empty message and a bad one stand in front of a good list. The wait must pass over both and
// return with the list.
TEST_F(Net, WaitsDropBadMessagesAndTakeEmptyOnes) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  NetListInfoF1[0].status = NetListInfoF1[1].status = 1;
  F1_NetFirstTime = 0;
  // A pause of no player is dropped; the wait goes on to the list. (A bad
  // list would stall the race: it ends the session, as tested below.)
  Frame bad = Numbered(MSG_PAUSE, kLong, 9);
  Frame good(MSG_CARLIST);
  PutCar(good.bytes + 4, {0, 10, 4000, 100, 3000, 0});
  Put16(good.bytes + 148, kNoBump);
  server.Send(KXNET_TO_OTHERS, nullptr, 0);  // an empty message
  server.Send(KXNET_TO_OTHERS, bad.bytes, kLong);
  server.Send(KXNET_TO_OTHERS, good.bytes, kLong);
  F1_WaitToReceiveFromServer();
  EXPECT_EQ(4000, NetListF1.cars[0].trackPos);
  EXPECT_TRUE(Traced("Bad message 9 of 182 bytes dropped"));
  // Integer division: two or three traced lines satisfy this.
  EXPECT_EQ(1u, g_traces.size() / 2);
  F1_GetFromNetworkF1(0);
  EXPECT_EQ(4000 - 1600, tabf1[0].z);

  // An empty message alone is nothing to the lobby.
  server.Send(KXNET_TO_OTHERS, nullptr, 0);
  Frame f;
  // An empty message gives size 0, not -1, and leaves the frame without a code. So a caller that
  // tests for 0 or more must still look at the code.
  EXPECT_EQ(0, game.Receive(f.bytes, kLong));
  EXPECT_EQ(MSG_NONE, f.code());
  server.Send(KXNET_TO_OTHERS, nullptr, 0);
  EXPECT_EQ(0, F1_WaitServerInfo());
}

TEST_F(Net, ClientFindsItselfUnderALongMachineName) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  // This name has 24 characters, but the list keeps 14 of them, "WORKSTATION-OF". The client must
  // compare the names as cut, or it would not find itself and would stay without a number.
  std::strcpy(F1_NetComputerName, "WORKSTATION-OF-THE-LAB-7");
  std::strcpy(F1_NetPlayerName, "Me");
  Frame list(MSG_PLAYERLIST);
  PlayerEntry e[2] = {};
  e[0].status = e[1].status = 1;
  PutName(e[0].name, "Boss");
  PutName(e[1].name, "Me");
  PutName(e[1].computer, F1_NetComputerName);
  PutPlayer(list.payload(), e[0]);
  PutPlayer(list.payload() + 32, e[1]);
  server.Send(KXNET_TO_OTHERS, list.bytes, kLong);
  EXPECT_EQ(MSG_PLAYERLIST, F1_WaitServerInfo());
  EXPECT_EQ(1, MyF1Number);
  EXPECT_EQ(1u, F1_GetNumberListInfo(F1_NetComputerName));
}

// Frame waits end after a silence.

// A client whose state does not come for ten seconds, or whose state fails
// its checks (at once: it would stall every frame), ends the session; every
// client, that one too, hears the quit naming it.
TEST_F(Net, ServerEndsOnASilentOrRefusedClient) {
  struct Case {
    const char *what;
    bool refused;  // client 2 sends a state no car can have
    // The range in which the clock must stand when the wait ends: a little past ten seconds for
    // silence, under one second for a refused state.
    u32 fromMs, toMs;
    const char *trace, *box;
  } cases[] = {
      {"silent", false, 10000, 10300, "WaitToReceiveFromClient : a client is silent", " : Peer2"},
      {"refused", true, 0, 1000, "Unreadable data from : Peer2", "Unreadable data from : Peer2"},
  };
  for (const Case &c : cases) {
    MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
    Host({&a, &b});
    Drain(a);
    Drain(b);
    F1_NetFirstTime = 0;
    F1_NetworkQuit = 0;
    g_boxes.clear();
    g_traces.clear();
    g_clock = 5;
    g_tick = 100;
    // Escape is off, so the end of the wait can come only from the client's silence or from its
    // bad state.
    g_escapeAfter = -1;
    // Client 1 plays its part, so client 2 is the one who must be named.
    a.Send(KXNET_TO_SERVER, CarState(1, {}, kNoBump, 255).bytes, kShort);
    // (placeholder)
    if (c.refused)
      b.Send(KXNET_TO_SERVER, CarState(2, {0, 0, 0x7FFFFF00, 0, 0, 0}, kNoBump, 255).bytes, kShort);
    F1_WaitToReceiveFromClient();
    EXPECT_EQ(1, F1_NetworkQuit) << c.what;
    EXPECT_GE(g_clock, c.fromMs) << c.what;
    EXPECT_LE(g_clock, c.toMs) << c.what;
    EXPECT_TRUE(Traced(c.trace)) << c.what;
    ASSERT_EQ(1u, g_boxes.size()) << c.what;
    EXPECT_EQ(c.box, g_boxes[0]) << c.what;
    // Both clients get the quit with number 2: a learns who has gone, and b that it is the one
    // dropped.
    ExpectQuitOf(a, 2);
    ExpectQuitOf(b, 2);
    EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus) << c.what;
    // Closes the session and starts network play afresh, so that the next case can host with new
    // peers.
    game.Close();
    ASSERT_EQ(1, F1_InitNetWork());
  }
}

TEST_F(Net, ClientTakesASilentServerAsGoneButNotABusyOne) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  F1_NetFirstTime = 0;
  g_tick = 100;
  // Messages keep the wait alive: a stray one at 9.9 s restarts the clock.
  static MemNetTransport *peer;
  peer = &server;
  F1_NetShell.Idle = [] {
    ++g_polls;
    g_clock += g_tick;
    // Poll 99 is at 9900 ms, just short of the limit. The wait has no use for this message, but it
    // proves that the server lives, so the ten seconds start again and end near 19.9 s.
    if (g_polls == 99) peer->Send(KXNET_TO_OTHERS, Frame(MSG_SYNCHRO).bytes, kLong);
  };
  F1_WaitToReceiveFromServer();
  EXPECT_GE(g_clock, 19900u);
  EXPECT_LE(g_clock, 20200u);
  EXPECT_EQ(1, F1_NetworkQuit);
  EXPECT_TRUE(Traced("WaitToReceiveFromServer : the server is silent"));
  EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus);
}

TEST_F(Net, SynchroEndsOnASilentOrVanishedClient) {
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  Host({&a, &b});
  Drain(a);
  Drain(b);
  g_escapeAfter = -1;
  g_tick = 50;
  // Client 1 alone reports, so the synchro must end through the silence of client 2.
  a.Send(KXNET_TO_SERVER, Frame(MSG_SYNCHRO).bytes, kLong);
  F1_SendSynchro();
  EXPECT_EQ(1, F1_NetworkQuit);
  EXPECT_TRUE(Traced("SendSynchro : a client is silent"));

  F1_NetworkQuit = 0;
  MemNetTransport c(hub, "DELTA");
  game.Close();
  ASSERT_EQ(1, F1_InitNetWork());
  Host({&c});
  c.Close();
  g_clock = 5;
  F1_SendSynchro();
  EXPECT_EQ(1, F1_NetworkQuit);
  // A disconnect is known at once, so the wait must not last for the ten seconds that silence
  // takes.
  EXPECT_LT(g_clock, 1000u);
}

// The lobby of the network screen.

TEST_F(Net, LobbyListsJoinsAndLeavesAndEnablesStart) {
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  // An argument of 1 opens the lobby fresh, and 0 opens it again after a race with the session
  // still running.
  F1_LobbyOpen(1);
  std::strcpy(F1_NetPlayerName, "Host");
  std::strcpy(F1_NetComputerName, "ALPHA");
  ASSERT_EQ(1, F1_LobbyHost());
  EXPECT_EQ(NET_SERVER, F1_NetStatus);
  EXPECT_FALSE(F1_LobbyCanStart());  // nobody to race
  EXPECT_EQ(LOBBY_NONE, F1_LobbyPoll());

  int n = 0;
  for (MemNetTransport *c : {&a, &b}) {
    ASSERT_EQ(1, c->Init(4, 0));
    std::string name = "Peer" + std::to_string(++n);
    ASSERT_NE(KXNET_FAILED, c->Connect(KXNET_JOIN, name.c_str(), 0));
    Frame info(MSG_PLAYERINFO);
    PlayerEntry e{};
    PutName(e.name, name.c_str());
    PutPlayer(info.payload(), e);
    c->Send(KXNET_TO_SERVER, info.bytes, kLong);
    // One poll takes the player in, marks the entry and sends the new list. In the other tests
    // Host does these steps itself.
    EXPECT_EQ(LOBBY_LIST, F1_LobbyPoll());
  }
  EXPECT_EQ(2, F1_NbClient);
  EXPECT_EQ(1, NetListInfoF1[2].status);
  EXPECT_TRUE(F1_LobbyCanStart());
  std::vector<Frame> got = Drain(b);
  // b came last, so one list has reached him; the list sent for a's arrival went out before he was
  // there.
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PLAYERLIST, got[0].code());

  // After a race Start waits for every client's return; one who leaves
  // instead is not waited for.
  F1_LobbyOpen(0);
  EXPECT_FALSE(F1_LobbyCanStart());
  b.Send(KXNET_TO_SERVER, Frame(MSG_ENTERNET).bytes, kLong);
  // A return changes nothing in the list, so the screen has nothing to redraw. The lobby counts
  // it, and Start still waits for a.
  EXPECT_EQ(LOBBY_NONE, F1_LobbyPoll());
  EXPECT_FALSE(F1_LobbyCanStart());
  a.Close();
  EXPECT_EQ(LOBBY_LIST, F1_LobbyPoll());
  EXPECT_EQ(1, F1_NbClient);
  EXPECT_STREQ("Peer2", NetListInfoF1[1].name);  // compacted
  EXPECT_EQ(0, NetListInfoF1[2].status);
  EXPECT_TRUE(F1_LobbyCanStart());
  got = Drain(b);
  ASSERT_EQ(1u, got.size());
  // Byte 64 is the status of entry 2. The list sent after a left must show that place as empty.
  EXPECT_EQ(0, Get16(got[0].payload() + 64));

  // A returned client who leaves is no longer counted; a newcomer is in.
  F1_LobbyOpen(0);
  b.Send(KXNET_TO_SERVER, Frame(MSG_ENTERNET).bytes, kLong);
  F1_LobbyPoll();
  b.Close();
  EXPECT_EQ(LOBBY_LIST, F1_LobbyPoll());
  // b was counted as returned and has left. If he stayed in that count, it would no longer match
  // the clients that are there.
  EXPECT_FALSE(F1_LobbyCanStart());
  MemNetTransport c(hub, "DELTA");
  ASSERT_EQ(1, c.Init(4, 0));
  ASSERT_NE(KXNET_FAILED, c.Connect(KXNET_JOIN, "Peer3", 0));
  Frame info(MSG_PLAYERINFO);
  PutName(reinterpret_cast<char *>(info.payload() + 2), "Peer3");
  c.Send(KXNET_TO_SERVER, info.bytes, kLong);
  EXPECT_EQ(LOBBY_LIST, F1_LobbyPoll());
  // Peer3 was not in the last race, so Start does not wait for a return from him.
  EXPECT_TRUE(F1_LobbyCanStart());
}

// A change of protocol would break a running session, so it is refused with 0 and both the number
// of the protocol and the connection stay as they were.
TEST_F(Net, LobbyChangesProtocolOnlyWhileNotConnected) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  EXPECT_TRUE(F1_LobbyConnected());
  // While a session runs the change is refused with 0, and both the protocol number and the
  // connection stay as they were.
  EXPECT_EQ(0, F1_LobbyChangeProtocol(1));
  EXPECT_EQ(0, F1_Protocol);
  EXPECT_EQ(1, a.Number());  // the session goes on
  EXPECT_EQ(1, KXNetworkSend(KXNET_TO_OTHERS, Frame(MSG_SYNCHRO).bytes, kLong));

  F1_CloseNetWork();
  EXPECT_EQ(-1, a.Number());
  EXPECT_FALSE(F1_LobbyConnected());
  EXPECT_EQ(1, F1_LobbyChangeProtocol(1));
  EXPECT_EQ(1, F1_Protocol);
  // A failed attempt leaves no session behind, so this status does not block a change.
  F1_NetStatus = NET_FAILED;  // after a failed attempt it may change too
  EXPECT_EQ(1, F1_LobbyChangeProtocol(0));
  EXPECT_EQ(0, F1_Protocol);
}

TEST_F(Net, LobbyJoinsAndFollowsTheServer) {
  MemNetTransport server(hub, "BOSS");
  ASSERT_EQ(1, server.Init(4, 0));
  ASSERT_NE(KXNET_FAILED, server.Connect(KXNET_CREATE, "Boss", 0));
  std::strcpy(F1_NetPlayerName, "Me");
  F1_NetComputerName[0] = 0;
  EXPECT_EQ(0, F1_LobbyJoin(0));  // no machine name: no join
  EXPECT_EQ(NET_NOTCONNECTED, F1_NetStatus);
  std::strcpy(F1_NetComputerName, "ALPHA");
  // The result says whether a join was tried, not whether it worked: a session that does not exist
  // gives 1, and the failure shows in F1_NetStatus.
  EXPECT_EQ(1, F1_LobbyJoin(3));  // no such session
  EXPECT_EQ(NET_FAILED, F1_NetStatus);
  EXPECT_EQ(1, F1_LobbyJoin(0));
  EXPECT_EQ(NET_JOINED, F1_NetStatus);
  std::vector<Frame> got = Drain(server);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PLAYERINFO, got[0].code());

  // The server has sent nothing yet. The first poll after the join still reports LOBBY_INFO,
  // before any list.
  EXPECT_EQ(LOBBY_INFO, F1_LobbyPoll());
  Frame list(MSG_PLAYERLIST);
  PlayerEntry e{};
  e.status = 1;
  // Entry 0 is present but has no name. The same variable then becomes entry 1, the one that must
  // match.
  PutPlayer(list.payload(), e);
  PutName(e.name, "Me");
  PutName(e.computer, "ALPHA");
  PutPlayer(list.payload() + 32, e);
  server.Send(KXNET_TO_OTHERS, list.bytes, kLong);
  EXPECT_EQ(LOBBY_LIST, F1_LobbyPoll());
  EXPECT_EQ(1, MyF1Number);
  Frame circuit(MSG_CIRCUIT);
  PutNumbers(circuit, kLong, 3, 0);
  server.Send(KXNET_TO_OTHERS, circuit.bytes, kLong);
  // For a client the circuit message is the signal to leave the lobby and start the race.
  EXPECT_EQ(LOBBY_RACE, F1_LobbyPoll());
  EXPECT_EQ(3, CircSel);
  server.Close();
  EXPECT_EQ(LOBBY_END, F1_LobbyPoll());
}

TEST_F(Net, ClientGoneDuringTheCircuitChoiceIsRemoved) {
  // Static, so that the lambda below can reach the client without a capture.
  static MemNetTransport *vanishing;
  MemNetTransport a(hub, "BETA"), b(hub, "GAMMA");
  vanishing = &a;
  Host({&a, &b});
  Drain(a);
  Drain(b);
  F1_NetShell.DrawNetWorkDlg = [](i8) -> u32 { return 1; };
  F1_RaceHooks.CircuitSel = [](i16, i16) -> i16 {
    // The client disconnects while the host is choosing, when no lobby poll is running to notice
    // it.
    vanishing->Close();
    CircSel = 5;
    return 1;
  };
  EXPECT_EQ(1u, F1_NetSelected(0));
  EXPECT_EQ(1, F1_NbClient);
  EXPECT_STREQ("Peer2", NetListInfoF1[1].name);
  std::vector<Frame> got = Drain(b);
  // The order counts: b first gets the shorter list, with its new number 1, and then the circuit
  // that starts the race. The other way round it would start with the old number.
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(MSG_PLAYERLIST, got[0].code());
  EXPECT_EQ(0, Get16(got[0].payload() + 64));
  EXPECT_EQ(MSG_CIRCUIT, got[1].code());
}

}  // namespace

// Revs past their 16-bit field for a frame (a gear change at speed) are sent
// in range: wrapped, the server would drop the state and stop the race.
TEST_F(Net, RevsPastTheFieldAreSentInRangeAndTaken) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  rltvZ = 5000;
  vt = 2960;
  const struct {
    // The revs as the game holds them, in 32 bits, and below them the value that must be on the
    // wire.
    i32 regime;
    i16 sent;
  } cases[] = {{46250, 32767}, {-20, 0}, {9000, 9000}};
  for (const auto &c : cases) {
    // Cut to 16 bits, 46250 would become -19286, and negative revs fail the server's check. So the
    // value is held at 32767, and -20 at 0.
    regime = c.regime;
    F1_SendToServerMyF1(1);
    std::vector<Frame> got = Drain(server);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(c.sent, GetCar(got[0].bytes + 6).revs) << c.regime;
    EXPECT_TRUE(F1_NetMessageValid(got[0], kShort, kShort)) << c.regime;
  }
}

// Every frame taken whole is traced with the players' cars, the same line on
// the server and on the client; a frame cut short by a pause is not.
TEST_F(Net, WholeFramesAreTracedAlikeOnTheServer) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  Drain(a);
  F1_NetFirstTime = 0;
  F1_NetInitForPlay();
  MyX = 40;
  rltvZ = 7000;
  vt = 3000;
  Frame s1 = CarState(1, CarEntry{0, -300, 6000, 2500, 4000, 0}, kNoBump, 255);
  a.Send(KXNET_TO_SERVER, s1.bytes, kShort);
  F1_NetManager();
  EXPECT_EQ(1u, F1_NetFrames);
  // The line gives x, track position and speed for each player's car. Car 0 is this machine's own,
  // with x in the sign used on the wire.
  ASSERT_TRUE(Traced("Net frame 1: -40,7000,3000 -300,6000,2500\n"));

}

TEST_F(Net, WholeFramesAreTracedAlikeOnTheClient) {
  // The server's broadcast of that frame.
  Frame list(MSG_CARLIST);
  PutCar(list.bytes + 4, CarEntry{0, -40, 7000, 3000, 0, 0});
  PutCar(list.bytes + 4 + 16, CarEntry{0, -300, 6000, 2500, 4000, 0});
  Put16(list.bytes + 148, kNoBump);
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  // No player list was sent in this test, so the count is set by hand; the line must cover two
  // cars.
  F1_NbClient = 1;
  F1_NetFirstTime = 0;
  F1_NetInitForPlay();
  server.Send(KXNET_TO_OTHERS, list.bytes, kLong);
  F1_NetManager();
  EXPECT_EQ(1u, F1_NetFrames);
  EXPECT_TRUE(Traced("Net frame 1: -40,7000,3000 -300,6000,2500\n"));

  // A pause instead of the list: no frame.
  Frame pause = Numbered(MSG_PAUSE, kLong, 0);
  // The pause ends the wait before a list has come. Counting this as a frame would put the
  // client's numbering one ahead of the server's.
  server.Send(KXNET_TO_OTHERS, pause.bytes, kLong);
  F1_NetManager();
  EXPECT_EQ(1u, F1_NetFrames);
  F1_NetworkPause = F1_NetPeerPause = 0;
}

// A window that stops (focus lost, minimised) announces its pause once; the
// pause screen that follows does not send it again, only its end.
TEST_F(Net, AStoppedWindowAnnouncesItsPauseOnce) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  Drain(a);
  F1_NetInitForPlay();
  F1_NetAnnounceWorldPause();
  // The second call finds F1_NetPauseSent set and sends nothing. A second message would be read as
  // the end of the pause.
  F1_NetAnnounceWorldPause();
  std::vector<Frame> got = Drain(a);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(MSG_PAUSE, got[0].code());
  EXPECT_EQ(0, GetNumber(got[0], kLong));
  EXPECT_EQ(1, F1_NetPauseSent);

  // Not after the race, nor while a peer's pause holds this machine.
  F1_NetPauseSent = 0;
  RaceFinished = 1;
  F1_NetAnnounceWorldPause();
  RaceFinished = 0;
  F1_NetworkPause = F1_NetPeerPause = 1;
  F1_NetAnnounceWorldPause();
  F1_NetworkPause = F1_NetPeerPause = 0;
  EXPECT_TRUE(Drain(a).empty());
}

// A car far off the road, on either side and past the 16-bit field, is sent
// within the field and taken; only a state the game cannot make is refused.
TEST_F(Net, FarOffTheRoadIsSentInRangeAndTaken) {
  // What the player's own state turns into on the way out: x changes its sign and is held in the
  // 16-bit range, and the speed is held between 0 and 22400.
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  NetListInfoF1[0].status = NetListInfoF1[1].status = 1;
  struct Case {
    i32 myX, vt;
    i16 x, speed;
  } cases[] = {{17550, 9000, -17550, 9000},  {-17550, 9000, 17550, 9000}, {40000, 700, -32768, 700},
               {-90000, 700, 32767, 700},    {0, 26000, 0, 22400},        {0, -5, 0, 0}};
  for (const Case &c : cases) {
    MyX = c.myX;
    vt = c.vt;
    rltvZ = 5000;
    F1_SendToServerMyF1(1);
    std::vector<Frame> got = Drain(server);
    ASSERT_EQ(1u, got.size());
    CarMessage m = GetCarMessage(got[0]);
    // For MyX 40000 the sign change gives -40000, which is held at -32768; for -90000 it gives
    // 90000, held at 32767.
    EXPECT_EQ(c.x, m.state.x) << c.myX;
    EXPECT_EQ(c.speed, m.state.speed) << c.vt;
    EXPECT_TRUE(F1_NetMessageValid(got[0], kShort, kShort)) << c.myX << " " << c.vt;
  }
}

TEST_F(Net, RefusedListEndsTheClientsSessionAndTellsTheServer) {
  MemNetTransport server(hub, "BOSS");
  Join(server);
  MyF1Number = 1;
  NetListInfoF1[0].status = NetListInfoF1[1].status = 1;
  PutName(NetListInfoF1[0].name, "Boss");
  Frame bad(MSG_CARLIST);
  PutCar(bad.bytes + 4, {0, 0, 0x7FFFFFF0, 0, 0, 0});
  // The end mark is in place, so the impossible track position is the one reason for refusing this
  // list.
  Put16(bad.bytes + 148, kNoBump);
  server.Send(KXNET_TO_OTHERS, bad.bytes, kLong);
  F1_WaitToReceiveFromServer();
  EXPECT_EQ(1, F1_NetworkQuit);
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ("Unreadable data from : Boss", g_boxes[0]);
  // The quit carries this client's own number, 1, while the box on this machine names the server,
  // whose data could not be read.
  ExpectQuitOf(server, 1);
}

// A client that the server drops (its quit names this client) or whose
// server falls silent is told that the connection was lost, not that the
// server left.
TEST_F(Net, ADroppedClientIsToldTheConnectionWasLost) {
  struct Case {
    const char *what;
    bool silent;
  } cases[] = {{"dropped", false}, {"silent server", true}};
  for (const Case &c : cases) {
    MemNetTransport server(hub, "BOSS");
    Join(server);
    // The quit sent below names this same number, which is how the client sees that it is the one
    // dropped.
    MyF1Number = 2;
    F1_NetworkQuit = 0;
    g_boxes.clear();
    // At 100 ms a poll the silence is reached after about 100 polls, well before Escape goes down
    // at 1000.
    g_tick = 100;
    PutName(NetListInfoF1[0].name, "Boss");
    PutName(NetListInfoF1[2].name, "Me");
    if (!c.silent) {
      Frame quit = Numbered(MSG_QUIT, kLong, 2);
      server.Send(KXNET_TO_OTHERS, quit.bytes, kLong);
    }
    F1_WaitToReceiveFromServer();
    EXPECT_EQ(1, F1_NetworkQuit) << c.what;
    ASSERT_EQ(1u, g_boxes.size()) << c.what;
    EXPECT_EQ("The connection was lost", g_boxes[0]) << c.what;
    server.Close();
    ASSERT_EQ(1, F1_InitNetWork());
  }
}

// The wait for the end of another player's pause.

struct PauseWait {
  const char *what;
  bool server;           // this machine is the server
  int aliveUntilMs;      // the player who paused says so until then (0: never)
  int otherAliveMs;      // on the server: another client talks until then
  int escapeAtMs;        // Escape goes down then (-1: never)
  int exitAtMs;          // the close box's OK then (-1: never)
  bool quit;             // the wait ends the race
  u32 leftAfterMs;       // the wait ends then, within 300 ms
  const char *box;       // the box shown, "" for none
};

// Each case brings the machine into a peer's pause through a normal frame wait and then measures
// how long the wait for its end lasts. A paused peer may stay silent for ten seconds after its
// last sign of life: 30000 ms of talk gives an end at 40000.
TEST_F(Net, PauseWaitEndsOnSilenceEscapeOrTheCloseBox) {
  const PauseWait cases[] = {
      {"paused client stopped", true, 30000, 60000, -1, -1, true, 40000, " : Peer1"},
      {"paused client never talks", true, 0, 0, -1, -1, true, 10000, " : Peer1"},
      {"escape on the server", true, 60000, 0, 2000, -1, true, 2000, ""},
      {"close box on the server", true, 60000, 0, -1, 3000, true, 3000, ""},
      {"paused server stopped", false, 25000, 0, -1, -1, true, 35000, "The connection was lost"},
      {"escape on a client", false, 60000, 0, 500, -1, true, 500, ""},
  };
  // Static, since the Idle lambda below plays the peers and cannot capture anything.
  static MemNetTransport *pauser, *other;
  static const PauseWait *now;
  for (const PauseWait &c : cases) {
    MemNetTransport a(hub, "BETA"), b(hub, "GAMMA"), boss(hub, "BOSS");
    if (c.server) {
      Host({&a, &b});
      pauser = &a;
      other = &b;
      MyF1Number = 0;
    } else {
      Join(boss);
      MyF1Number = 1;
      NetListInfoF1[0].status = NetListInfoF1[1].status = 1;
      PutName(NetListInfoF1[0].name, "Boss");
      pauser = &boss;
      other = nullptr;
    }
    F1_NetworkQuit = F1_ExitApp = 0;
    g_boxes.clear();
    g_polls = 0;
    g_clock = 5;
    g_tick = 100;
    g_escapeAfter = -1;
    now = &c;
    // The pause arrives; then the peers talk as the case says.
    Frame pause = Numbered(MSG_PAUSE, c.server ? kShort : kLong, c.server ? 1 : 0);
    // A pause from a client goes to the server in kShort, and one from the server goes to the
    // clients in kLong.
    pauser->Send(c.server ? KXNET_TO_SERVER : KXNET_TO_OTHERS, pause.bytes, c.server ? kShort : kLong);
    if (c.server)
      F1_WaitToReceiveFromClient();
    else
      F1_WaitToReceiveFromServer();
    ASSERT_EQ(1, F1_NetworkPause) << c.what;
    // The clock goes back to its start, so the times in the table count from the beginning of the
    // pause wait.
    g_clock = 5;
    F1_NetShell.Idle = [] {
      ++g_polls;
      g_clock += g_tick;
      const PauseWait &w = *now;
      u32 t = g_clock - 5;
      bool server = MyF1Number == 0;
      // The peer who paused speaks on full seconds until its time is up. In the first case the
      // other client talks on until 60000, which must not hide the silence of the paused one.
      if (t % 1000 == 0 && i32(t) <= w.aliveUntilMs) {
        Frame alive = Numbered(MSG_ALIVE, server ? kShort : kLong, server ? 1 : 0);
        pauser->Send(server ? KXNET_TO_SERVER : KXNET_TO_OTHERS, alive.bytes, server ? kShort : kLong);
      }
      if (other && t % 1000 == 0 && i32(t) <= w.otherAliveMs) {
        Frame alive = Numbered(MSG_ALIVE, kShort, 2);
        other->Send(KXNET_TO_SERVER, alive.bytes, kShort);
      }
      // A value of 0 means that the key is down from this poll on.
      if (w.escapeAtMs >= 0 && i32(t) >= w.escapeAtMs) g_escapeAfter = 0;
      if (w.exitAtMs >= 0 && i32(t) >= w.exitAtMs) F1_ExitApp = 1;
    };
    F1_NetWaitingUnpause();
    u32 took = g_clock - 5;
    EXPECT_GE(took, c.leftAfterMs) << c.what;
    EXPECT_LE(took, c.leftAfterMs + 300) << c.what;
    // The pause flag must be cleared however the wait ends, or the machine would stay held after
    // the race is over.
    EXPECT_EQ(0, F1_NetworkPause) << c.what;
    EXPECT_EQ(c.quit ? 1 : 0, F1_NetworkQuit) << c.what;
    EXPECT_EQ(c.box[0] ? 1u : 0u, g_boxes.size()) << c.what;
    if (c.box[0] && !g_boxes.empty()) {
      EXPECT_EQ(c.box, g_boxes[0]) << c.what;
    }
    // While waiting this machine said it is there, about once a second.
    if (c.server) {
      std::vector<Frame> got = Drain(b);
      int alive = 0;
      for (const Frame &f : got) alive += f.code() == MSG_ALIVE;
      // A wait of 40 seconds may hold 39 to 41 messages, which leaves room for the first and the
      // last second.
      EXPECT_GE(alive, int(took / 1000) - 1) << c.what;
      EXPECT_LE(alive, int(took / 1000) + 1) << c.what;
    }
    // The lambda uses pointers to this round's peers, which go out of scope at the end of it, so
    // the plain Idle is put back first.
    F1_NetShell.Idle = Idle;
    F1_ExitApp = 0;
    game.Close();
    ASSERT_EQ(1, F1_InitNetWork());
  }
}

// The paused machine itself keeps saying it is there, once a second.
TEST_F(Net, KeepAliveIsSentOnceASecondInANetworkRaceOnly) {
  MemNetTransport a(hub, "BETA");
  Host({&a});
  Drain(a);
  // Thirty calls 100 ms apart, but three messages: the function itself keeps count of the time, so
  // a loop may call it as often as it likes.
  for (int ms = 0; ms < 3000; ms += 100) {
    g_clock = 1000 + u32(ms);
    F1_NetKeepAlive();
  }
  std::vector<Frame> got = Drain(a);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(MSG_ALIVE, got[0].code());
  EXPECT_EQ(0, GetNumber(got[0], kLong));
  Playing_Mode = PLAY_ARCADE;
  // Five more seconds make the next message due, so it is the mode alone that keeps it back.
  g_clock += 5000;
  F1_NetKeepAlive();
  EXPECT_TRUE(Drain(a).empty());
  Playing_Mode = PLAY_NETWORK;
  // Keep-alives that reach a frame wait or the lobby are ignored.
  a.Send(KXNET_TO_SERVER, Numbered(MSG_ALIVE, kShort, 1).bytes, kShort);
  // The keep-alive stands in front of the state. The wait must pass over it and take the state,
  // without a quit.
  a.Send(KXNET_TO_SERVER, CarState(1, {}, kNoBump, 255).bytes, kShort);
  F1_WaitToReceiveFromClient();
  EXPECT_EQ(0, F1_NetworkQuit);
  a.Send(KXNET_TO_SERVER, Numbered(MSG_ALIVE, kShort, 1).bytes, kShort);
  g_beeps = 0;
  EXPECT_EQ(0, F1_WaitClientConnection(nullptr));
  EXPECT_EQ(0, g_beeps);
}

// Two players of one name on one machine: each takes the number the
// transport gave it, before and after a player ahead of them leaves.
TEST_F(Net, TwinsOnOneMachineGetNumbersOfTheirOwn) {
  // In the first round the game joins before its twin and must be player 2; in the second it joins
  // after and must be player 3. A search by name alone would give 2 both times.
  for (int gameJoins = 1; gameJoins <= 2; ++gameJoins) {
    MemNetHub h;
    MemNetTransport boss(h, "BOSS"), twin(h, "ALPHA"), me(h, "ALPHA"), third(h, "OMEGA");
    // me takes the place of the fixture's transport, since these players are on a hub of their
    // own.
    KXNetSetTransport(&me);
    ASSERT_EQ(1, boss.Init(4, 0));
    ASSERT_NE(KXNET_FAILED, boss.Connect(KXNET_CREATE, "Boss", 0));
    ASSERT_EQ(1, third.Init(4, 0));
    ASSERT_EQ(1, twin.Init(4, 0));
    ASSERT_EQ(1, me.Init(4, 0));
    ASSERT_EQ(1u, third.Connect(KXNET_JOIN, "Other", 0));
    std::strcpy(F1_NetPlayerName, "TWIN");
    std::strcpy(F1_NetComputerName, "ALPHA");
    MyF1Number = NET_NOPLAYER;
    if (gameJoins == 1) {
      ASSERT_EQ(2u, me.Connect(KXNET_JOIN, "TWIN", 0));
      ASSERT_EQ(3u, twin.Connect(KXNET_JOIN, "TWIN", 0));
    } else {
      ASSERT_EQ(2u, twin.Connect(KXNET_JOIN, "TWIN", 0));
      ASSERT_EQ(3u, me.Connect(KXNET_JOIN, "TWIN", 0));
    }
    const char *names[4] = {"Boss", "Other", "TWIN", "TWIN"};
    Frame list(MSG_PLAYERLIST);
    for (int p = 0; p < 4; ++p) {
      PlayerEntry e{};
      e.status = 1;
      PutName(e.name, names[p]);
      PutName(e.computer, p >= 2 ? "ALPHA" : "OMEGA");
      PutPlayer(list.payload() + p * kPlayerEntry, e);
    }
    boss.Send(KXNET_TO_OTHERS, list.bytes, kLong);
    EXPECT_EQ(MSG_PLAYERLIST, F1_WaitServerInfo());
    EXPECT_EQ(gameJoins + 1, MyF1Number);
    EXPECT_EQ(3, F1_NbClient);

    // "Other" leaves: both twins move down one.
    boss.DestroyPlayer("Other");
    Frame shorter(MSG_PLAYERLIST);
    for (int p = 0; p < 3; ++p) {
      PlayerEntry e{};
      e.status = 1;
      PutName(e.name, p ? "TWIN" : "Boss");
      PutName(e.computer, p ? "ALPHA" : "OMEGA");
      PutPlayer(shorter.payload() + p * kPlayerEntry, e);
    }
    boss.Send(KXNET_TO_OTHERS, shorter.bytes, kLong);
    EXPECT_EQ(MSG_PLAYERLIST, F1_WaitServerInfo());
    // The names in the shorter list are equal again, so the new number must come from the
    // transport, which moved both twins down when "Other" was removed.
    EXPECT_EQ(gameJoins, MyF1Number);
    EXPECT_EQ(2, F1_NbClient);
    // me and its hub end with this round, so the fixture's transport is installed again before
    // they are gone.
    KXNetSetTransport(&game);
  }
}
