// The Windows side of network play's shell services: the message box over
// the game window, the lobby's beep and the TCP transport on the port of
// the initialisation file.
#include <windows.h>

#include "ini.h"
#include "net_tcp.h"
#include "network.h"
#include "win_sound.h"
#include "win_window.h"

static void NetMessageBox(const char *text) {
  // A box that cannot be shown still leaves the text in the trace.
  if (WIN_MessageBox(WinWorld.window, text, "Travone Arcade Racing ...",
                     MB_OK | MB_ICONEXCLAMATION) == 0)
    F1_NetError(text);
}

static void NetBeep() { WIN_Beep(); }

void F1_InstallNetWin() {
  static KXNetTransport *transport = nullptr;
  if (!transport) {
    u16 port = (F1_NetPort > 0 && F1_NetPort < 65536) ? u16(F1_NetPort) : 0;
    transport = KXNetCreateTcpTransport(port);
  }
  KXNetSetTransport(transport);
  F1_NetShell.Message = NetMessageBox;
  F1_NetShell.Beep = NetBeep;
}
