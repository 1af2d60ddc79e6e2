// Network play: lobby and frame exchange of the server (player 0) and the
// clients (players 1 to 3), and the relays of pause, quit and end of race.
// Every wait is a loop on the game's thread; the transport's receive never
// blocks and reports a vanished player as message 65535, and a wait with
// nothing to read sleeps on the transport (KXNetworkWait) for a short slice.
#include "network.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "ini.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "language.h"
#include "net_transport.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

using namespace netfmt;

const i16 kTopSpeed = 22400;

i16 F1_NetworkPerdu;
i16 F1_NetworkQuit;
i16 F1_NetPeerPause;
u16 F1_NbClient;
u16 F1_NetStatus;
u16 F1_NetPlayerIndex = 255;
u8 F1_NetFirstTime;
char F1_NetPlayerName[kNameField];
char F1_NetComputerName[255];
PlayerEntry NetListInfoF1[9];
NetCarList NetListF1;
// On the server, the bumps that clients reported in this frame.
static F1NetChoc LChoc[20];
static u16 LChocCount;
u32 F1_NetFrames;
u8 F1_NetPauseSent;
// Set by a frame wait that took the whole frame (not a pause, quit or end).
static bool FrameTaken;

// Text payloads.

namespace netfmt {

static void PutText(Frame &f, u16 length, const char *text) {
  u32 room = length > 3 ? u32(length - 3) : 0;
  std::memset(f.payload(), 0, length - 2);
  for (u32 i = 0; i < room && text[i]; ++i) f.payload()[i] = u8(text[i]);
}

void PutNumbers(Frame &f, u16 length, i32 a) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(a));
  PutText(f, length, text);
}

void PutNumbers(Frame &f, u16 length, i32 a, i32 b) {
  char text[32];
  std::snprintf(text, sizeof text, "%d,%d", int(a), int(b));
  PutText(f, length, text);
}

static i32 LeadingNumber(const char *p, const char *end) {
  i32 v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    if (v < 100000000) v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

i32 GetNumber(const Frame &f, u16 length, i32 *second) {
  const char *p = reinterpret_cast<const char *>(f.payload());
  const char *end = p + (length > 2 ? length - 2 : 0);
  const char *stop = static_cast<const char *>(std::memchr(p, 0, size_t(end - p)));
  if (stop) end = stop;
  i32 first = LeadingNumber(p, end);
  if (second) {
    const char *comma = static_cast<const char *>(std::memchr(p, ',', size_t(end - p)));
    *second = comma ? LeadingNumber(comma + 1, end) : 0;
  }
  return first;
}

}  // namespace netfmt

// Shell services.

static void DefaultTrace(const char *text) { KX_Printf("%s", text); }
static void DefaultMessage(const char *text) {
  F1_NetShell.Trace(text);
  F1_NetShell.Trace("\n");
}
static void NoBeep() {}
static u8 EscapeKey() { return KX_KeyMap(27); }
static void NoIdle() {}
static u32 NoNetScreen(i8) { return 0; }
static u32 LibraryClock() { return KX_ReadTimer(); }

NetShellHooks F1_NetShell = {DefaultMessage, NoBeep,      EscapeKey,   NoIdle,
                             DefaultTrace,   NoNetScreen, LibraryClock};
// A race's frame wait that hears nothing from a peer for this long takes
// that peer as gone (message 65535).
static u32 F1_NetSilenceMs = 10000;

void F1_ResetNetShell() {
  F1_NetShell = NetShellHooks{DefaultMessage, NoBeep,      EscapeKey,   NoIdle,
                              DefaultTrace,   NoNetScreen, LibraryClock};
}

static void HookGetFromNetwork(i16 car) { F1_GetFromNetworkF1(u32(u16(car))); }
static void HookSendEndPlay(i16 car) { F1_NetSendEndPlay(u16(car)); }
static i16 HookNetSelected(i16 flag) { return i16(F1_NetSelected(u8(flag))); }

void F1_InstallNetHooks() {
  F1_RaceHooks.NetManager = F1_NetManager;
  F1_RaceHooks.GetFromNetworkF1 = HookGetFromNetwork;
  F1_RaceHooks.NetInitForPlay = F1_NetInitForPlay;
  F1_RaceHooks.NetSendEndPlay = HookSendEndPlay;
  F1_RaceHooks.NetSelected = HookNetSelected;
}

void F1_NetError(const char *text) {
  F1_NetShell.Trace(text);
  F1_NetShell.Trace("\n");
}

void F1_NetMessage(const char *text) { F1_NetShell.Message(text); }

// Helpers.

static bool IsServer() { return MyF1Number == 0; }

// Message checks. Sizes: a client's messages 1, 8, 9 and 10 are short,
// everything else long; a wait that reads short frames takes at most 50.
static i32 NeededSize(u16 code) {
  bool shortCode = code == MSG_CARSTATE || code == MSG_QUIT || code == MSG_PAUSE || code == MSG_ENDPLAY ||
                   code == MSG_ALIVE;
  return shortCode ? kShort : kLong;
}

// A text payload of decimal numbers: the digits of each, separated by single
// commas and ended by a zero inside the message; false otherwise.
static bool TextNumbers(const Frame &f, i32 size, i32 *values, int count) {
  const u8 *p = f.payload(), *end = f.bytes + size;
  for (int i = 0; i < count; ++i) {
    i32 v = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      if (++digits > 6) return false;
      v = v * 10 + (*p++ - '0');
    }
    if (!digits || p >= end) return false;
    values[i] = v;
    if (i + 1 < count && *p++ != ',') return false;
  }
  return *p == 0;
}

// The player's track position (rltvZ) starts on the circuit and wraps by a
// lap once the road window's step count passes the circuit's: up to a step
// and a frame's travel past the lap (6 ticks at the top speed). The same
// margin below 0 takes a grid that starts before the line.
const i32 kTrackSlack = kStepDepth + (kTopSpeed >> 4) * 6;
static bool TrackPosValid(i32 z) {
  return z >= -kTrackSlack && i64(z) <= i64(F1_CircuitLength()) + kTrackSlack;
}

// What a player's car can send (OwnCarEntry): a track position on the
// circuit or a few steps around it (TrackPosValid), any lateral place (open
// grass has no barrier: a car can drive as far off the road as it likes, and
// its place is clamped to the field), a speed of 0 to 22400, revs from 0.
static bool CarValid(const CarEntry &c) {
  if (!TrackPosValid(c.trackPos)) return false;
  if (c.speed < 0 || c.speed > kTopSpeed) return false;
  return c.revs >= 0;
}

static bool BumpValid(u16 speed, u8 car) { return speed <= kTopSpeed && car < BNR_FORMUL; }

bool F1_NetMessageValid(const Frame &f, i32 size, u16 length) {
  u16 code = f.code();
  if (size < std::min<i32>(NeededSize(code), length)) return false;
  i32 n[2];
  switch (code) {
    case MSG_CARSTATE: {
      CarMessage m = GetCarMessage(f);
      if (m.car < 1 || m.car >= kPlayers || !CarValid(m.state)) return false;
      return m.bumpSpeed == kNoBump || BumpValid(m.bumpSpeed, m.bumpedCar);
    }
    case MSG_CARLIST: {
      CarList list = {};
      GetCarListMessage(f, list);
      for (int p = 0; p < kPlayers; ++p)
        if (NetListInfoF1[p].status == 1 && !CarValid(list.cars[p])) return false;
      // The end mark at the latest in the speed word of a ninth bump.
      for (int b = 0; b <= kBumpsSent; ++b) {
        u16 speed = list.bumps[b].speed;
        if (speed == kNoBump) return true;
        if (b == kBumpsSent || !BumpValid(speed, list.bumps[b].car)) return false;
      }
      return false;
    }
    case MSG_PLAYERLIST:
      for (int p = 0; p < kPlayers; ++p)
        if (Get16(f.payload() + p * kPlayerEntry) > 1) return false;
      return true;
    case MSG_CIRCUIT:
      return TextNumbers(f, size, n, 2) && n[0] < kCircuits && n[1] <= 2;
    case MSG_CLOSE:
    case MSG_QUIT:
    case MSG_PAUSE:
    case MSG_ENDPLAY:
    case MSG_ALIVE:
    case MSG_PLAYERLEFT:
      return TextNumbers(f, size, n, 1) && n[0] < kPlayers;
    default:
      return true;
  }
}

// One poll: the next message into `f`, code 0 when nothing arrived or what
// arrived failed its checks (its code then in Refused).
static u16 Refused;
static u16 Poll(Frame &f, u16 length) {
  F1_NetShell.Idle();
  Put16(f.bytes, 0);
  Refused = MSG_NONE;
  i32 size = KXNetworkReceive(f.bytes, 1, length);
  if (size <= 0) return MSG_NONE;
  if (!F1_NetMessageValid(f, size, length)) {
    Refused = f.code();
    char text[128];
    int n = std::snprintf(text, sizeof text, "Bad message %u of %d bytes dropped", unsigned(f.code()),
                          int(size));
    if (f.code() == MSG_CARSTATE && size >= kShort) {
      CarMessage m = GetCarMessage(f);
      std::snprintf(text + n, sizeof text - size_t(n), ": car %u at %d,%ld speed %d revs %d bump %u",
                    unsigned(m.car), int(m.state.x), long(m.state.trackPos), int(m.state.speed),
                    int(m.state.revs), unsigned(m.bumpSpeed));
    }
    F1_NetError(text);
    Put16(f.bytes, MSG_NONE);
  }
  return f.code();
}

// A poll of a wait that has nothing else to do: with nothing come, it sleeps
// until the transport has something or a slice of time has passed.
const u32 kWaitSliceMs = 20;
static u16 WaitPoll(Frame &f, u16 length) {
  u16 code = Poll(f, length);
  if (code == MSG_NONE && Refused == MSG_NONE) KXNetworkWait(kWaitSliceMs);
  return code;
}

// The silence clock of a frame wait: restarted by every message.
struct Silence {
  u32 since = F1_NetShell.Clock();
  void Heard() { since = F1_NetShell.Clock(); }
  bool Over() const { return F1_NetShell.Clock() - since >= F1_NetSilenceMs; }
};

static u16 SendFrame(u16 destination, const Frame &f, u16 length) {
  return KXNetworkSend(destination, f.bytes, length);
}

// A numbered message: a client sends it short to the server, the server
// long to all.
static u16 SendNumbered(u16 code, i32 player) {
  Frame f(code);
  u16 length = IsServer() ? kLong : kShort;
  PutNumbers(f, length, player);
  return SendFrame(IsServer() ? KXNET_TO_OTHERS : KXNET_TO_SERVER, f, length);
}

static i16 Clamp16(i32 v, i32 low, i32 high) { return i16(std::max<i32>(low, std::min<i32>(v, high))); }
// Revs in their 16-bit field: a gear change at speed can take them past it
// for a frame, which would wrap to a value no car has.
static i16 WireRevs(i32 revs) { return Clamp16(revs, 0, 32767); }

static CarEntry OwnCarEntry() {
  CarEntry c;
  c.mark = 0;
  // Far off the road the place passes the field: the car stays at its edge
  // instead of jumping to the other side.
  c.x = Clamp16(-MyX, -32768, 32767);
  c.trackPos = rltvZ;
  // A bump can leave more than the top speed until the next frame's limit.
  c.speed = Clamp16(vt, 0, kTopSpeed);
  c.revs = WireRevs(regime);
  c.distance = MyDistanceFromStart;
  return c;
}

static void ApplyBump(u16 speed) {
  vt = speed;
  if (rapport == 0) rapport = 6;
  i32 b = F1_PlayerGearFactor(rapport);
  regime = b ? vt * 250 / b / 2 : 0;
}

static const char *PlayerName(u16 player) {
  return player < 9 ? NetListInfoF1[player].name : "";
}

// The session ends for this machine: the race's quit flag, the engine sound
// paused, the server tells the others that `player` quits, the player is
// told why, and the network closes.
static void EndSession(u16 player, const char *text) {
  F1_NetworkQuit = 1;
  if (SndParm != 0) F1_RaceHooks.PauseEngine(1);
  if (IsServer()) SendNumbered(MSG_QUIT, player);
  F1_NetMessage(text);
  F1_CloseNetWork();
}

static const char *TextOr(i16 number, const char *fallback) {
  const char *t = ML_Message(LangueParm, number);
  return t[0] ? t : fallback;
}

static const char *LostText() { return TextOr(58, "The connection was lost"); }

// A car state or car list that failed its checks would stall the race: the
// session ends, naming the player whose data was refused; the server's quit
// tells that player too.
static void EndOnRefused(u16 player) {
  char text[160];
  std::snprintf(text, sizeof text, "%s : %s", TextOr(59, "Unreadable data from"), PlayerName(player));
  F1_NetError(text);
  if (!IsServer()) SendNumbered(MSG_QUIT, MyF1Number);
  EndSession(player, text);
}

// Start and end.

u8 F1_IsNetPresent() { return 1; }

u8 F1_InitNetWork() {
  F1_NetworkPerdu = F1_NetworkQuit = F1_NetworkPause = 0;
  F1_NbClient = 0;
  F1_NetFirstTime = 1;
  F1_NetPlayerIndex = 255;
  F1_NetStatus = NET_NOTCONNECTED;
  for (int p = 0; p < kPlayers; ++p) NetListInfoF1[p].status = 0;
  if (KXNetworkInit(kPlayers, u16(F1_Protocol)) != 1) return 0;
  KXNetworkHostName(F1_NetPlayerName, sizeof F1_NetPlayerName);
  for (int c = 0; c < BNR_FORMUL; ++c) PutName(NetListInfoF1[c].name, tabcolorsF1[c].name);
  return 1;
}

u8 F1_CloseNetWork() {
  KXNetworkClose();
  MyF1Number = 0;
  F1_NbClient = 0;
  F1_NetPlayerName[0] = 0;
  F1_NetPlayerIndex = 255;
  F1_NetStatus = NET_NOTCONNECTED;
  for (F1Car &car : tabf1) car.control = F1_CONTROL_LOCAL;
  return 1;
}

void F1_InitNetListF1() {
  for (CarEntry &c : NetListF1.cars) c.mark = u16((c.mark & 0xFF00) | 0xFF);
}

void F1_NetInitForPlay() {
  F1_NetFrames = 0;
  F1_NetPauseSent = 0;
  for (int p = 0; p < kPlayers; ++p) {
    if (NetListInfoF1[p].status != 1) continue;
    tabf1[p].control = F1_CONTROL_NETWORK;
    NetListF1.cars[p].mark = u16((NetListF1.cars[p].mark & 0xFF00) | 0xFF);
  }
  if (MyF1Number >= 0 && MyF1Number < F1_CARS) tabf1[MyF1Number].control = F1_CONTROL_NETWORK;
}

void F1_GetFromNetworkF1(u32 car) {
  if (car >= u32(BNR_FORMUL)) return;
  const CarEntry &e = NetListF1.cars[car];
  F1Car &f = tabf1[car];
  f.speed = e.speed;
  f.trackPos = e.trackPos;
  f.revs = e.revs;
  f.x = e.x;
  f.distance = e.distance;
  i64 l = F1_CircuitLength();
  i64 z = i64(e.trackPos) - rltvZ - 1600;
  if (z > l - 125000) z -= l;
  if (z < -125000) z += l;
  f.z = i32(std::max<i64>(INT32_MIN, std::min<i64>(INT32_MAX, z)));
}

// Race frames.

// Test hook: TRAVONE_NET_OFFSIDE=<x> keeps this player's car that far beside
// the road centre (MyX) for the whole race, as if driven out on the grass.
static void TestOffside() {
  static int offside = -1;
  static i32 target;
  if (offside < 0) {
    const char *v = std::getenv("TRAVONE_NET_OFFSIDE");
    offside = v ? 1 : 0;
    target = v ? std::atoi(v) : 0;
  }
  if (!offside) return;
  i32 dx = target - MyX;
  for (int i = 0; i <= Nbr_Points; ++i) tabpt[i].x += dx;
  Horizon.x += dx;
  MyX = target;
}

void F1_NetManager() {
  if (Playing_Mode != PLAY_NETWORK || RaceFinished) return;
  TestOffside();
  if (F1_NetFirstTime) {
    F1_SendSynchro();
    F1_NetFirstTime = 0;
  }
  FrameTaken = false;
  if (IsServer()) {
    F1_WaitToReceiveFromClient();
    F1_SendAllF1();
  } else {
    F1_SendToServerMyF1(u16(MyF1Number));
    F1_WaitToReceiveFromServer();
  }
  F1_ChocCount = 0;
  if (!FrameTaken) return;
  // The players' cars of this frame, the same lines on every machine.
  ++F1_NetFrames;
  char text[160];
  int n = std::snprintf(text, sizeof text, "Net frame %lu:", static_cast<unsigned long>(F1_NetFrames));
  // x, track position and speed of each player's car.
  for (int p = 0; p <= F1_NbClient && p < kPlayers && n < int(sizeof text) - 40; ++p) {
    const CarEntry &c = NetListF1.cars[p];
    n += std::snprintf(text + n, sizeof text - size_t(n), " %d,%ld,%d", int(c.x), long(c.trackPos), int(c.speed));
  }
  std::snprintf(text + n, sizeof text - size_t(n), "\n");
  F1_NetShell.Trace(text);
}

void F1_SendSynchro() {
  Frame out(MSG_SYNCHRO);
  Frame in;
  Silence silence;
  if (!IsServer()) {
    SendFrame(KXNET_TO_SERVER, out, kLong);
    for (;;) {
      u16 code = WaitPoll(in, kLong);
      if (code == MSG_SYNCHRO || F1_NetShell.EscapeDown()) return;
      if (code == MSG_QUIT || code == MSG_PLAYERLEFT) {
        F1_NetRecvQuit(u16(GetNumber(in, kLong)));
        return;
      }
      if (code != MSG_NONE) silence.Heard();
      if (silence.Over()) {
        F1_NetError("SendSynchro : the server is silent");
        EndSession(0, LostText());
        return;
      }
    }
  }
  u16 count = 0;
  for (;;) {
    u16 code = F1_NbClient == 0 ? Poll(in, kLong) : WaitPoll(in, kLong);
    if (code == MSG_SYNCHRO) ++count;
    if (count >= F1_NbClient) {
      SendFrame(KXNET_TO_OTHERS, out, kLong);
      return;
    }
    if (code == MSG_QUIT || code == MSG_PLAYERLEFT) {
      F1_NetRecvQuit(u16(GetNumber(in, kLong)));
      return;
    }
    if (code != MSG_NONE) silence.Heard();
    if (silence.Over()) {
      F1_NetError("SendSynchro : a client is silent");
      F1_NetRecvQuit(u16(count + 1));
      return;
    }
    if (F1_NetShell.EscapeDown()) return;
  }
}

void F1_SendToServerMyF1(u16 car) {
  if (F1_NetStatus == NET_NOTCONNECTED) return;
  bool bump = F1_ChocCount != 0;
  Frame f;
  PutCarMessage(f, CarMessage{car, OwnCarEntry(), bump ? F1_NetChoc[0].speed : kNoBump,
                              bump ? F1_NetChoc[0].car : u8(255)});
  if (SendFrame(KXNET_TO_SERVER, f, kShort) != 1) F1_NetError("Error In SendToServerMyF1");
}

void F1_WaitToReceiveFromClient() {
  if (F1_NetStatus == NET_NOTCONNECTED || F1_NbClient == 0) return;
  LChocCount = 0;
  bool taken[kPlayers] = {};
  if (MyF1Number >= 0 && MyF1Number < BNR_FORMUL) NetListF1.cars[MyF1Number] = OwnCarEntry();
  u16 count = 0;
  Frame f;
  Silence silence;
  while (count < F1_NbClient) {
    if (silence.Over()) {
      // The first client whose state has not come is taken as gone; it is
      // told so with the others.
      u16 p = 1;
      while (p < F1_NbClient && taken[p]) ++p;
      F1_NetError("WaitToReceiveFromClient : a client is silent");
      F1_NetRecvQuit(p);
      return;
    }
    u16 code = WaitPoll(f, kShort);
    if (Refused == MSG_CARSTATE) {
      // A state that is never taken would stall every frame after it.
      u16 p = GetCarMessage(f).car;
      if (p >= 1 && p <= F1_NbClient) {
        EndOnRefused(p);
        return;
      }
    }
    if (code != MSG_NONE) silence.Heard();
    if (code == MSG_PAUSE) {
      F1_NetRecvPause(u16(GetNumber(f, kShort)));
      return;
    }
    if (code == MSG_QUIT || code == MSG_PLAYERLEFT) {
      F1_NetRecvQuit(u16(GetNumber(f, kShort)));
      return;
    }
    if (code == MSG_ENDPLAY) {
      F1_NetworkPerdu = 1;
      return;
    }
    if (code != MSG_CARSTATE) continue;
    CarMessage m = GetCarMessage(f);
    u16 car = m.car;
    if (car < 1 || car > F1_NbClient) {
      F1_NetError("WaitToReceiveFromClient : no such car");
      continue;
    }
    if (taken[car]) {
      F1_NetError("WaitToReceiveFromClient : Desynchro");
      break;
    }
    NetListF1.cars[car] = m.state;
    if (m.bumpSpeed != kNoBump && LChocCount < 20) {
      LChoc[LChocCount].speed = m.bumpSpeed;
      LChoc[LChocCount].car = m.bumpedCar;
      ++LChocCount;
    }
    taken[car] = true;
    ++count;
  }
  FrameTaken = count >= F1_NbClient;
  for (u16 i = 0; i < LChocCount; ++i) {
    if (LChoc[i].car == 0)
      ApplyBump(LChoc[i].speed);
    else if (F1_ChocCount < 10)
      F1_NetChoc[F1_ChocCount++] = LChoc[i];
  }
}

void F1_SendAllF1() {
  if (F1_NetStatus == NET_NOTCONNECTED) return;
  for (int c = 0; c < BNR_FORMUL; ++c) {
    const F1Car &car = tabf1[c];
    if (car.control != F1_CONTROL_LOCAL) continue;
    CarEntry &e = NetListF1.cars[c];
    e.x = i16(car.x);
    e.trackPos = car.trackPos;
    e.speed = i16(car.speed);
    e.revs = WireRevs(car.revs);
    e.distance = car.distance;
  }
  int n = F1_ChocCount < 0 ? 0 : F1_ChocCount;
  if (n > kBumpsSent) n = kBumpsSent;
  for (int i = 0; i < n; ++i) {
    NetListF1.bumps[i].speed = F1_NetChoc[i].speed;
    NetListF1.bumps[i].car = F1_NetChoc[i].car;
    NetListF1.bumps[i].unused = 0;
  }
  NetListF1.bumps[n].speed = kNoBump;
  Frame f;
  PutCarListMessage(f, NetListF1);
  if (SendFrame(KXNET_TO_OTHERS, f, kLong) != 1) F1_NetError("Eror In SendAllF1");
  F1_InitNetListF1();
}

void F1_WaitToReceiveFromServer() {
  if (F1_NetStatus == NET_NOTCONNECTED) return;
  Frame f;
  Silence silence;
  for (;;) {
    if (silence.Over()) {
      F1_NetError("WaitToReceiveFromServer : the server is silent");
      EndSession(0, LostText());
      return;
    }
    u16 code = WaitPoll(f, kLong);
    if (Refused == MSG_CARLIST) {
      EndOnRefused(0);
      return;
    }
    if (code != MSG_NONE) silence.Heard();
    switch (code) {
      case MSG_ENDPLAY:
        F1_NetRecvEndPlay(u16(GetNumber(f, kLong)));
        return;
      case MSG_PAUSE:
        F1_NetRecvPause(u16(GetNumber(f, kLong)));
        return;
      case MSG_QUIT:
      case MSG_PLAYERLEFT:
        F1_NetRecvQuit(u16(GetNumber(f, kLong)));
        return;
      case MSG_CARLIST: {
        GetCarListMessage(f, NetListF1);
        for (int i = 0; i < kBumpsSent && NetListF1.bumps[i].speed != kNoBump; ++i)
          if (NetListF1.bumps[i].car == MyF1Number) ApplyBump(NetListF1.bumps[i].speed);
        FrameTaken = true;
        return;
      }
      default:
        break;
    }
  }
}

// Pause, end of race and quit.

// The player whose pause holds this machine.
static u16 PausedBy;
static u32 LastAlive;

void F1_NetSendPause(u16 player) {
  if (Playing_Mode == PLAY_NETWORK) SendNumbered(MSG_PAUSE, player);
}

void F1_NetSendUnpause(u16 player) {
  if (Playing_Mode == PLAY_NETWORK) SendNumbered(MSG_PAUSE, player);
}

void F1_NetAnnounceWorldPause() {
  if (Playing_Mode != PLAY_NETWORK || RaceFinished || F1_NetworkQuit || F1_NetStatus == NET_NOTCONNECTED)
    return;
  // A peer's pause holds this machine already: the peer ends it.
  if (F1_NetPauseSent || (F1_NetworkPause && F1_NetPeerPause)) return;
  F1_NetSendPause(u16(MyF1Number));
  F1_NetPauseSent = 1;
}

void F1_NetKeepAlive() {
  if (Playing_Mode != PLAY_NETWORK || F1_NetStatus == NET_NOTCONNECTED || F1_NetworkQuit) return;
  u32 now = F1_NetShell.Clock();
  if (now - LastAlive < kAliveMs) return;
  LastAlive = now;
  SendNumbered(MSG_ALIVE, MyF1Number);
}

void F1_NetRecvPause(u16 player) {
  if (i16(player) == MyF1Number) return;
  F1_NetworkPause = 1;
  F1_NetPeerPause = 1;
  PausedBy = player;
  if (IsServer()) SendNumbered(MSG_PAUSE, player);
}

// The wait for the end of another player's pause. Every machine that a pause
// holds says once a second that it is still there (F1_NetKeepAlive): the
// server listens for the player who paused, a client for the server. Ten
// seconds without a word take that player as gone; Escape or the close box
// leave the race.
void F1_NetWaitingUnpause() {
  if (Playing_Mode != PLAY_NETWORK) return;
  u16 length = IsServer() ? kShort : kLong;
  Frame f;
  Silence silence;
  LastAlive = F1_NetShell.Clock() - kAliveMs;
  for (;;) {
    F1_NetKeepAlive();
    if (F1_ExitApp || F1_NetShell.EscapeDown()) {
      // The race's quit check sends this player's quit.
      F1_NetworkPause = F1_NetPeerPause = 0;
      F1_NetworkQuit = 1;
      return;
    }
    if (silence.Over()) {
      F1_NetError("NetWaitingUnpause : the player who paused is silent");
      F1_NetworkPause = F1_NetPeerPause = 0;
      if (IsServer())
        F1_NetRecvQuit(PausedBy);
      else
        EndSession(0, LostText());
      return;
    }
    u16 code = WaitPoll(f, length);
    if (code == MSG_PAUSE) {
      if (IsServer()) F1_NetSendUnpause(u16(GetNumber(f, length)));
      F1_NetworkPause = F1_NetPeerPause = 0;
      return;
    }
    if (code == MSG_QUIT || code == MSG_PLAYERLEFT) {
      F1_NetworkPause = F1_NetPeerPause = 0;
      F1_NetRecvQuit(u16(GetNumber(f, length)));
      return;
    }
    if (code == MSG_ALIVE && (!IsServer() || GetNumber(f, length) == PausedBy)) silence.Heard();
  }
}

void F1_NetSendEndPlay(u16 player) {
  if (Playing_Mode == PLAY_NETWORK && !RaceFinished) SendNumbered(MSG_ENDPLAY, player);
}

void F1_NetRecvEndPlay(u16 player) {
  F1_NetworkPerdu = 1;
  if (IsServer()) SendNumbered(MSG_ENDPLAY, player);
}

void F1_NetSendQuit(u16 player) {
  F1_NetworkQuit = 1;
  SendNumbered(MSG_QUIT, player);
  F1_CloseNetWork();
}

u8 F1_NetRecvQuit(u16 player) {
  // A client that the server drops is named in the quit it relays.
  if (!IsServer() && i16(player) == MyF1Number) {
    EndSession(player, LostText());
    return 1;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%s : %s", ML_Message(LangueParm, 54), PlayerName(player));
  EndSession(player, text);
  return 1;
}

// Lobby.

u8 F1_SendToServerInfo(const char *player, const char *computer) {
  Frame f(MSG_PLAYERINFO);
  PlayerEntry e = {};
  PutName(e.name, player);
  PutName(e.computer, computer);
  PutPlayer(f.payload(), e);
  F1_NetShell.Trace("Send Info to Server\n");
  if (SendFrame(KXNET_TO_SERVER, f, kLong) != 1) {
    F1_NetShell.Trace("Error In SendToServerMyF1");
    return 0;
  }
  return 1;
}

u8 F1_SendToAllClientInfo() {
  KXNetEnumeratePlayer();
  Frame f(MSG_PLAYERLIST);
  for (int p = 0; p < kPlayers; ++p) PutPlayer(f.payload() + p * kPlayerEntry, NetListInfoF1[p]);
  if (SendFrame(KXNET_TO_OTHERS, f, kLong) != 1) {
    F1_NetShell.Trace("Error In SendToAllClientInfo\n");
    return 0;
  }
  return 1;
}

u8 F1_SendCircuitSelection(i16 circuit) {
  Frame f(MSG_CIRCUIT);
  PutNumbers(f, kLong, circuit, CircPrm ? i32(CircPrm->conc) : i32(ConcParm));
  if (SendFrame(KXNET_TO_OTHERS, f, kLong) != 1) {
    F1_NetShell.Trace("Error In WaitSynchro\n");
    return 0;
  }
  return 1;
}

void F1_SendClose() {
  Frame f(MSG_CLOSE);
  PutNumbers(f, kLong, MyF1Number);
  SendFrame(IsServer() ? KXNET_TO_OTHERS : KXNET_TO_SERVER, f, kLong);
}

void F1_NetSendEnterNetwork() {
  if (IsServer()) return;
  Frame f(MSG_ENTERNET);
  SendFrame(KXNET_TO_SERVER, f, kLong);
}

u16 F1_WaitClientConnection(PlayerEntry *entry) {
  Frame f;
  u16 code = Poll(f, kLong);
  if (code != MSG_NONE && code != MSG_ALIVE) F1_NetShell.Beep();
  if (code == MSG_PLAYERINFO) {
    // A full list leaves a fourth client out; the transport admits three.
    if (F1_NbClient >= kPlayers - 1) {
      F1_NetError("WaitClientConnection : the session is full");
      return 0;
    }
    PlayerEntry e = GetPlayer(f.payload());
    e.status = 0;
    if (entry) *entry = e;
    ++F1_NbClient;
    NetListInfoF1[F1_NbClient] = e;
    char text[64];
    std::snprintf(text, sizeof text, "Receive Info from a client %s\n", e.name);
    F1_NetShell.Trace(text);
    KXNetEnumeratePlayer();
    return F1_NbClient;
  }
  if (code == MSG_CLOSE || code == MSG_PLAYERLEFT) {
    i32 p = GetNumber(f, kLong);
    if (p >= 1 && p <= F1_NbClient) {
      KXNetDestroyPlayer(NetListInfoF1[p].name);
      for (int i = p; i < F1_NbClient; ++i) NetListInfoF1[i] = NetListInfoF1[i + 1];
      NetListInfoF1[F1_NbClient].status = 0;
      --F1_NbClient;
    }
    return MSG_CLOSE;
  }
  if (code == MSG_ENTERNET) return MSG_ENTERNET;
  return 0;
}

u16 F1_WaitServerInfo() {
  Frame f;
  u16 code = Poll(f, kLong);
  if (code == MSG_PLAYERLIST) {
    for (int p = 0; p < kPlayers; ++p) NetListInfoF1[p] = GetPlayer(f.payload() + p * kPlayerEntry);
    // The list holds names cut to 14 characters; so is ours for the compare.
    char name[kNameField], computer[kNameField];
    PutName(name, F1_NetPlayerName);
    PutName(computer, F1_NetComputerName);
    int walked = 0, found = -1;
    while (walked < kPlayers && NetListInfoF1[walked].status == 1) {
      const PlayerEntry &e = NetListInfoF1[walked];
      if (!std::strcmp(e.name, name) && !std::strcmp(e.computer, computer)) found = walked;
      ++walked;
    }
    // Two players of one name on one machine (the default name is the
    // machine's) find the same entry: the number the transport knows tells
    // them apart when its entry bears this player's names.
    i32 own = KXNetPlayerNumber();
    if (own >= 1 && own < walked && !std::strcmp(NetListInfoF1[own].name, name) &&
        !std::strcmp(NetListInfoF1[own].computer, computer))
      found = own;
    if (found >= 0) MyF1Number = i16(found);
    F1_NbClient = u16(walked > 0 ? walked - 1 : 0);
    return MSG_PLAYERLIST;
  }
  if (code == MSG_CIRCUIT) {
    i32 difficulty = 0;
    i32 circuit = GetNumber(f, kLong, &difficulty);
    CircSel = i16(circuit);
    ConcParm = i16(difficulty);
    if (CircPrm) CircPrm->conc = u16(ConcParm);
    InitBoiteDeVitesse(ConcParm);
    return MSG_CIRCUIT;
  }
  if (code == MSG_CLOSE || code == MSG_PLAYERLEFT) return MSG_CLOSE;
  return 0;
}

u32 F1_GetNumberListInfo(const char *computer) {
  if (!computer) return 0xFFFFFFFFu;
  char cut[kNameField];
  PutName(cut, computer);
  for (int p = 0; p < kPlayers; ++p)
    if (!std::strcmp(NetListInfoF1[p].computer, cut)) return u32(p);
  return 0xFFFFFFFFu;
}

u8 F1_NetCatchUpLobby() {
  if (!IsServer() || F1_NetStatus != NET_SERVER) return 0;
  bool changed = false;
  // Every waiting message is taken; a poll that finds none returns 0.
  for (int i = 0; i < 64; ++i) {
    PlayerEntry e;
    u16 r = F1_WaitClientConnection(&e);
    if (r >= 1 && r <= kPlayers - 1) {
      NetListInfoF1[r].status = 1;
      changed = true;
    } else if (r == MSG_CLOSE) {
      changed = true;
    }
  }
  if (changed) F1_SendToAllClientInfo();
  return changed ? 1 : 0;
}

// Between races.

u32 F1_NetSelected(u8 flag) {
  F1_NetworkPerdu = 0;
  if (F1_NetShell.DrawNetWorkDlg(flag ? 0 : 1) == 0) return 0;
  TimeExtdF1Nmr = MyF1Number;
  if (IsServer()) {
    if (F1_RaceHooks.CircuitSel(0, 0) == 0) {
      F1_SendClose();
      F1_CloseNetWork();
      return 0;
    }
    // A client gone during the choice is removed as in the lobby.
    F1_NetCatchUpLobby();
    F1_SendCircuitSelection(CircSel);
  }
  if (flag) {
    InstalBuffer(ChangeCirc);
    InitForPlay(i16(MyF1Number + 1));
    F1_RaceHooks.ChangeBufMode(GraphBufMode);
  }
  return 1;
}
