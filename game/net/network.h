// Network play: the server and client sides of the lobby and of the race's
// frame exchange, pause, quit and end-of-race relays, and the player list
// and car list they share. The messages are laid out in net_format.h; they
// travel over the session transport of net_transport.h.
#pragma once
#include "kx_types.h"
#include "net_format.h"
#include "player_car.h"

const u16 NET_NOTCONNECTED = 0, NET_JOINED = 1, NET_SERVER = 8, NET_FAILED = 16;
const i16 NET_NOPLAYER = 5;  // a client's MyF1Number until the player list names it

using NetCarList = netfmt::CarList;

extern i16 F1_NetworkPerdu;  // the network was lost
extern i16 F1_NetworkQuit;   // the network asks to leave
extern i16 F1_NetPeerPause;  // the race's pause is a network peer's, ended by the peer
extern u16 F1_NbClient;
extern u16 F1_NetStatus;
extern u16 F1_NetPlayerIndex;
extern u8 F1_NetFirstTime;
extern char F1_NetPlayerName[netfmt::kNameField];
extern char F1_NetComputerName[255];
extern netfmt::PlayerEntry NetListInfoF1[9];
extern NetCarList NetListF1;
// Frames exchanged in full since the race was set up.
extern u32 F1_NetFrames;
// This machine's pause has been announced (message 9) and not yet ended.
extern u8 F1_NetPauseSent;

// What network play needs from the shell; each entry has a working default
// (message box: a trace; beep: nothing; Escape: the library key map; idle:
// nothing; network screen: 0, network play ends).
struct NetShellHooks {
  void (*Message)(const char *text);  // message box over the game window
  void (*Beep)();
  u8 (*EscapeDown)();
  void (*Idle)();                      // once per poll of every wait
  void (*Trace)(const char *text);     // the library's trace output
  u32 (*DrawNetWorkDlg)(i8 fresh);     // the network screen, 1: a race follows
  u32 (*Clock)();                      // milliseconds, for the frame waits
};
extern NetShellHooks F1_NetShell;
void F1_ResetNetShell();
// Plugs the network functions into the race's hooks.
void F1_InstallNetHooks();

u8 F1_InitNetWork();
u8 F1_CloseNetWork();
u8 F1_IsNetPresent();
void F1_NetInitForPlay();
void F1_GetFromNetworkF1(u32 car);
void F1_NetManager();
u8 F1_SendToServerInfo(const char *player, const char *computer);
u8 F1_SendToAllClientInfo();
u8 F1_SendCircuitSelection(i16 circuit);
void F1_SendClose();
void F1_NetSendEnterNetwork();
void F1_SendSynchro();
void F1_SendToServerMyF1(u16 car);
void F1_WaitToReceiveFromServer();
void F1_WaitToReceiveFromClient();
void F1_SendAllF1();
void F1_NetSendPause(u16 player);
// The world stops (focus lost, minimised, close box): during a network race
// the pause is announced now, so the peers wait for its end instead of
// taking this machine for a silent one.
void F1_NetAnnounceWorldPause();
void F1_NetSendUnpause(u16 player);
void F1_NetRecvPause(u16 player);
// While a pause holds the race: says at most once every kAliveMs that this
// machine is still there (message 13); nothing outside a network race.
const u32 kAliveMs = 1000;
void F1_NetKeepAlive();
void F1_NetWaitingUnpause();
void F1_NetSendEndPlay(u16 player);
void F1_NetRecvEndPlay(u16 player);
void F1_NetSendQuit(u16 player);
u8 F1_NetRecvQuit(u16 player);
u32 F1_NetSelected(u8 flag);
u16 F1_WaitClientConnection(netfmt::PlayerEntry *entry);
u16 F1_WaitServerInfo();
u32 F1_GetNumberListInfo(const char *computer);
// The server's lobby messages that came while it was away from the network
// screen (a join, a close, a player gone); 1 when the player list changed
// and was sent again.
u8 F1_NetCatchUpLobby();
// Whether a message of `size` bytes, received by a wait that reads at most
// `length`, is whole and its fields in range; the waits trace and drop one
// that fails.
bool F1_NetMessageValid(const netfmt::Frame &f, i32 size, u16 length);
void F1_InitNetListF1();
void F1_NetError(const char *text);
void F1_NetMessage(const char *text);
