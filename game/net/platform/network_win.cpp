// The Windows side of network play's shell services: the message box over
// the game window, the lobby's beep, the keep-alive of a stopped window and
// the TCP transport on the port of the initialisation file.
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

// A stopped window (focus lost, minimised, the quit question) waits in the
// message loop with its pause announced: a timer there says once a second
// that this player is still there, so that the others keep waiting.
static void CALLBACK AliveTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (F1_NetPauseSent) F1_NetKeepAlive();
}

void F1_InstallNetWin() {
  static KXNetTransport *transport = nullptr;
  if (!transport) {
    u16 port = (F1_NetPort > 0 && F1_NetPort < 65536) ? u16(F1_NetPort) : 0;
    transport = KXNetCreateTcpTransport(port);
  }
  KXNetSetTransport(transport);
  static UINT_PTR timer = 0;
  if (!timer) timer = SetTimer(nullptr, 0, kAliveMs, AliveTimer);
  F1_NetShell.Message = NetMessageBox;
  F1_NetShell.Beep = NetBeep;
}
