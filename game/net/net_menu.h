// The screens of network play: the network screen RESEAU3 (the lobby) and
// its dialogs over it, the player name (DPLAY2), the open sessions and the
// protocols (DPLAY1); and two drawing helpers that other screens use too.
#pragma once
#include "cockpit.h"  // MRect
#include "kx_types.h"

// The network screen: fresh 1 from the main menu (network play starts
// here), 0 back from a race; 1 when a race is to follow, 0 when network play
// has ended.
u32 F1_DrawNetWorkDlg(i8 flag);
// Installs F1_DrawNetWorkDlg as the screen F1_NetSelected opens.
void F1_InstallNetMenu();

// A button face: its inside filled with colour 14 in KX_BMap0, language
// text n (or `text` when n is -1) centred on it, then KX_BMap0 copied into
// KX_BMap1; the rectangle is taken moved by (dx, dy).
void F1_DrawString(const MRect *r, i16 dx, i16 dy, i16 n, const char *text);
// The line entry of a name field; the name typed goes into buffer (room for
// size bytes), which is returned.
char *F1_ReadName(const MRect *r, char *buffer, u32 size);
MRect *F1_OffsetRect(MRect *r, i16 dx, i16 dy);

// The session list of the session dialog: at most 5 names of at most 99
// characters each.
const int kNetSessions = 5;
const int kNetSessionName = 100;
extern char SessionName[kNetSessions][kNetSessionName];
extern u16 SessionCount, SessionPosX, SessionPosY;
i32 EnumSession(u16 session, const char *name);
// A protocol name as its row shows it: longer than 19 characters, its first
// 19 and " ...".
void F1_ProtocolLabel(const char *name, char *out, u32 size);
