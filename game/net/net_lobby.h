// The network screen's state without its drawing: the server's and the
// client's lobby polls, the enabling of Start, session creation and join,
// and the change of protocol.
#pragma once
#include "kx_types.h"

enum NetLobbyEvent : u16 {
  LOBBY_NONE,  // nothing to redraw
  LOBBY_LIST,  // the player list changed
  LOBBY_INFO,  // the information panel is to be redrawn
  LOBBY_RACE,  // the server announced the circuit: a race follows
  LOBBY_END,   // the session is over
};

struct NetLobby {
  u8 startAllowed;  // the server's Start acts (with at least one client)
  u16 back;         // clients back from the race (messages 12)
};

// Opening of the network screen: fresh 1 from the main menu, 0 after a
// race, when Start waits until every client is back.
void F1_LobbyOpen(i8 fresh);
// One poll of the lobby's messages (server in state 8, client in state 1).
NetLobbyEvent F1_LobbyPoll();
// Start is re-evaluated on every join, leave and return.
void F1_LobbyUpdateStart();
bool F1_LobbyCanStart();
// Server button: hosts a session; 1 when created (else state 16).
u8 F1_LobbyHost();
// Joins the session of that row of the enumeration; 0 when no join was
// tried (the machine's name is unknown), else 1 (state 1 or 16).
u8 F1_LobbyJoin(u8 row);
// The server and client buttons act only while not connected.
bool F1_LobbyConnected();
// Protocol change: refused (0) while connected, so no session is cut.
u8 F1_LobbyChangeProtocol(u16 row);
