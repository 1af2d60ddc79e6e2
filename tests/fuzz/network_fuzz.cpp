// Network messages into the protocol: the game hosts a session (or joins
// one) on the in-memory transport, a peer sends the input's frames, and the
// game takes them in its lobby waits and its race frames. Every wait ends:
// Escape is held after a bounded number of polls.
#include <cstdio>
#include <cstring>
#include <vector>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "ini.h"
#include "net_format.h"
#include "net_transport.h"
#include "network.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_rig.h"
#include "race_setup.h"

using namespace netfmt;

namespace {

int polls;
void Quiet(const char *) {}
void NoBeep() {}
void Idle() { ++polls; }
u8 Escape() { return polls >= 200; }

// A race frame after the peers' frames of this round. The race's waits take
// the frames they wait for, so a peer that goes on playing sends them too.
// A game that has left its session, or that takes itself for the other
// side, would wait for ever: such frames are not run here.
void RaceFrame(bool host, MemNetTransport &game, const std::vector<MemNetTransport *> &others) {
  if (game.Number() < 0 || host != (MyF1Number == 0)) return;
  if (F1_NetFirstTime) {
    // The start of the race: the synchro both ways.
    Frame s(MSG_SYNCHRO);
    if (host)
      for (u16 c = 0; c < F1_NbClient; ++c) others[0]->Send(KXNET_TO_SERVER, s.bytes, kLong);
    else
      others[0]->Send(KXNET_TO_OTHERS, s.bytes, kLong);
  }
  if (host) {
    for (u16 car = 1; car <= F1_NbClient && car <= 3; ++car) {
      Frame f;
      PutCarMessage(f, CarMessage{car, CarEntry{}, kNoBump, 255});
      others[0]->Send(KXNET_TO_SERVER, f.bytes, kShort);
    }
  } else {
    CarList list{};
    list.bumps[0].speed = kNoBump;
    Frame f;
    PutCarListMessage(f, list);
    others[0]->Send(KXNET_TO_OTHERS, f.bytes, kLong);
  }
  F1_NetManager();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const bool host = data[0] & 1;
  const int peers = 1 + (data[0] >> 1) % 3;
  ++data;
  --size;

  MemNetHub hub;
  MemNetTransport game(hub, "ALPHA");
  static CircuitRoad road;
  static CircParamBlock prm;
  polls = 0;
  F1_ResetNetShell();
  F1_NetShell.Trace = Quiet;
  F1_NetShell.Message = Quiet;
  F1_NetShell.Beep = NoBeep;
  F1_NetShell.Idle = Idle;
  F1_NetShell.EscapeDown = Escape;
  F1_ResetRaceHooks();
  KXNetSetTransport(&game);
  raceharness::ResetNetRace(&road, &prm);
  if (F1_InitNetWork() != 1) abort();

  std::vector<MemNetTransport *> others;
  for (int p = 0; p < peers; ++p) others.push_back(new MemNetTransport(hub, "PEER" + std::to_string(p)));
  if (host) {
    std::strcpy(F1_NetPlayerName, "Host");
    KXNetworkConnect(KXNET_CREATE, F1_NetPlayerName, 0);
    F1_NetStatus = NET_SERVER;
    F1_NetPlayerIndex = 0;
    NetListInfoF1[0].status = 1;
    for (MemNetTransport *o : others) {
      o->Init(4, 0);
      o->Connect(KXNET_JOIN, "Peer", 0);
    }
  } else {
    others[0]->Init(4, 0);
    others[0]->Connect(KXNET_CREATE, "Boss", 0);
    for (size_t p = 1; p < others.size(); ++p) {
      others[p]->Init(4, 0);
      others[p]->Connect(KXNET_JOIN, "Peer", 0);
    }
    std::strcpy(F1_NetPlayerName, "Me");
    std::strcpy(F1_NetComputerName, "ALPHA");
    MyF1Number = NET_NOPLAYER;
    KXNetworkConnect(KXNET_JOIN, F1_NetPlayerName, 0);
    F1_NetStatus = NET_JOINED;
  }

  // Frames: a selector byte (sender, short or long), then the frame's bytes.
  size_t at = 0;
  int rounds = 0;
  while (at < size && rounds++ < 64) {
    u8 sel = data[at++];
    u16 length = sel & 1 ? kLong : kShort;
    Frame f;
    size_t n = size - at < length ? size - at : length;
    memcpy(f.bytes, data + at, n);
    at += n;
    MemNetTransport *from = others[(sel >> 1) % others.size()];
    from->Send(host ? KXNET_TO_SERVER : KXNET_TO_OTHERS, f.bytes, length);
    polls = 0;
    switch (sel >> 4 & 3) {
      case 0:
        if (host) {
          PlayerEntry got{};
          F1_WaitClientConnection(&got);
        } else {
          F1_WaitServerInfo();
        }
        break;
      case 1:
        F1_NetFirstTime = 0;
        F1_NetInitForPlay();
        RaceFrame(host, game, others);
        break;
      case 2:
        RaceFrame(host, game, others);
        for (u32 c = 0; c < F1_CARS; ++c) F1_GetFromNetworkF1(c);
        break;
      default:
        F1_NetRecvPause(u16(sel >> 6));
        F1_NetRecvEndPlay(u16(sel >> 6));
        F1_NetRecvQuit(u16(sel >> 6));
        break;
    }
  }

  for (MemNetTransport *o : others) delete o;
  KXNetworkClose();
  KXNetSetTransport(nullptr);
  F1_ResetNetShell();
  F1_ResetRaceHooks();
  TheEdit = nullptr;
  CircPrm = nullptr;
  MyF1Number = 0;
  Playing_Mode = PLAY_ARCADE;
  return 0;
}
