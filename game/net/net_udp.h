// The session transport of the Windows game: UDP datagrams on the network
// port, sessions found by a probe to this machine and to the local network.
#pragma once
#include "net_transport.h"

// A new transport on that UDP port (0: 3452); the caller owns it.
KXNetTransport *KXNetCreateUdpTransport(u16 port);

// Installs that transport on the port F1_NetPort and the Windows message box
// and beep into F1_NetShell (call after the initialisation file is read).
void F1_InstallNetWin();
