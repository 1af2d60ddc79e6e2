// The network screen's state: what its polls and buttons do to the session.
#include "net_lobby.h"

#include "cars.h"
#include "ini.h"
#include "net_transport.h"
#include "network.h"
#include "player_car.h"

// Keeps the lobby's decision on who may start and turns network results into events for the
// screen. F1_LobbyOpen resets the two fields of this state, the poll counts joins and returns in
// it, and F1_LobbyUpdateStart turns that count into permission to start. MyF1Number and
// F1_NetStatus, set by hosting or joining, choose whether a poll takes the server's branch or the
// client's.
static NetLobby F1_Lobby;

void F1_LobbyOpen(i8 fresh) {
  F1_Lobby.startAllowed = fresh ? 1 : 0;
  F1_Lobby.back = 0;
}

// Without the sender in message 12, returns are counted; a client who
// leaves takes his return with him as far as the count can tell.
void F1_LobbyUpdateStart() {
  // With 3 returns counted and the clients falling to 2, the count becomes 2 and Start opens. Once
  // set, the permission stays until the next F1_LobbyOpen.
  if (F1_Lobby.back > F1_NbClient) F1_Lobby.back = F1_NbClient;
  if (F1_Lobby.back >= F1_NbClient) F1_Lobby.startAllowed = 1;
}

bool F1_LobbyCanStart() {
  // The client count is tested here as well, because with no clients 0 >= 0 already sets the
  // permission.
  return MyF1Number == 0 && F1_NetStatus == NET_SERVER && F1_Lobby.startAllowed && F1_NbClient != 0;
}

bool F1_LobbyConnected() { return F1_NetStatus == NET_JOINED || F1_NetStatus == NET_SERVER; }

NetLobbyEvent F1_LobbyPoll() {
  if (MyF1Number == 0 && F1_NetStatus == NET_SERVER) {
    netfmt::PlayerEntry entry;
    u16 r = F1_WaitClientConnection(&entry);
    // Results 1 to 3 are a player's index in the list here, not the message codes of the same
    // values.
    if (r >= 1 && r <= 3) {
      NetListInfoF1[r].status = 1;
      // A newcomer is in the lobby already.
      ++F1_Lobby.back;
      F1_SendToAllClientInfo();
      F1_LobbyUpdateStart();
      return LOBBY_LIST;
    }
    if (r == netfmt::MSG_CLOSE) {
      F1_SendToAllClientInfo();
      F1_LobbyUpdateStart();
      return LOBBY_LIST;
    }
    if (r == netfmt::MSG_ENTERNET) {
      ++F1_Lobby.back;
      F1_LobbyUpdateStart();
    }
    return LOBBY_NONE;
  }
  if (MyF1Number != 0 && F1_NetStatus == NET_JOINED) {
    u16 r = F1_WaitServerInfo();
    if (r == netfmt::MSG_CLOSE) return LOBBY_END;
    if (r == netfmt::MSG_CIRCUIT) return LOBBY_RACE;
    return r == netfmt::MSG_PLAYERLIST ? LOBBY_LIST : LOBBY_INFO;
  }
  return LOBBY_NONE;
}

u8 F1_LobbyHost() {
  MyF1Number = 0;
  if (KXNetworkConnect(KXNET_CREATE, F1_NetPlayerName, 0) == KXNET_FAILED) {
    F1_NetStatus = NET_FAILED;
    return 0;
  }
  F1_NetStatus = NET_SERVER;
  F1_NetPlayerIndex = 0;
  NetListInfoF1[0].status = 1;
  netfmt::PutName(NetListInfoF1[0].name, F1_NetPlayerName);
  netfmt::PutName(NetListInfoF1[0].computer, F1_NetComputerName);
  return 1;
}

u8 F1_LobbyJoin(u8 row) {
  if (!F1_NetComputerName[0]) return 0;
  MyF1Number = NET_NOPLAYER;
  if (KXNetworkConnect(KXNET_JOIN, F1_NetPlayerName, row) == KXNET_FAILED) {
    F1_NetStatus = NET_FAILED;
    return 1;
  }
  KXNetEnumeratePlayer();
  F1_SendToServerInfo(F1_NetPlayerName, F1_NetComputerName);
  F1_NetStatus = NET_JOINED;
  return 1;
}

u8 F1_LobbyChangeProtocol(u16 row) {
  if (F1_LobbyConnected()) return 0;
  F1_Protocol = row;
  KXNetworkClose();
  KXNetworkInit(4, row);
  KXNetSaveConfig("DATA\\TRAVONE.INI");
  return 1;
}
