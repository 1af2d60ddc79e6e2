// The front end's host side for tests: a display mode, picture offset, quit
// answer and joystick type that tests set and read.
#include "cursor.h"
#include "frontend_host.h"

u16 FE_HostDisplayMode = 1;
i16 FE_HostQuitAnswer = 1;
i16 FE_HostJoyTypeWritten;
i32 FE_HostSystemMenuRefreshes;

u16 F1_WorldDisplayMode() { return FE_HostDisplayMode; }

void F1_WorldPictureOffset(i16 *x, i16 *y) { *x = *y = 0; }

void F1_TraceScreen(const char *) {}

i32 F1_TestStartMode() { return 0; }

i16 F1_QuitDialog() { return FE_HostQuitAnswer; }

u8 F1_WriteJoyType(i16 type) {
  FE_HostJoyTypeWritten = type;
  return 1;
}

void F1_RefreshSystemMenu() { ++FE_HostSystemMenuRefreshes; }
