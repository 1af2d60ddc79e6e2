// The session transport of the Windows game: TCP in a star around the host,
// sessions found by a UDP query on the same port number.
#pragma once
#include "net_transport.h"

const u16 KXNET_PORT = 3452;

// A new transport on that port (0: 3452); the caller owns it. Protocol 0,
// "loopback", looks for sessions on 127.0.0.1; protocol 1, "LAN", by a
// broadcast to `lanAddress` (null: 255.255.255.255).
KXNetTransport *KXNetCreateTcpTransport(u16 port, const char *lanAddress = nullptr);

// Installs that transport on the port F1_NetPort and the Windows message box
// and beep into F1_NetShell (call after the initialisation file is read).
void F1_InstallNetWin();
