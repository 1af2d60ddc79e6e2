// Horlog's application object and entry point.
#include <windows.h>
#include <commctrl.h>

#include "sockets.h"
#include "time_dialog.h"
#include "winframe.h"

class CTimeApp : public CApp {
 public:
  explicit CTimeApp(HINSTANCE instance) : CApp(instance) {}
  bool InitInstance() override {
    InitCommonControls();
    {
      CTimeDialog dialog;
      dialog.DoModal();
    }
    // Gives back the WinSock use the dialog's class registration took.
    ReleaseSocketWindowClass();
    return false;
  }
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CTimeApp app(instance);
  return app.Run();
}
