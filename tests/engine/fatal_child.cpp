// engine_fatal_child <mode> [code]: starts the library in the current
// directory and ends it the way the mode says, for the fatal-path tests.
#include <cstdlib>
#include <cstring>

#include "kx_arena.h"
#include "kx_lib.h"

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (strcmp(mode, "nomem") == 0) {
    KX_Startup(0xFFFFFFF0u, 0);
    return 3;
  }
  KX_Startup(100000, 0);
  if (strcmp(mode, "arena") == 0) {
    KX_GetMem(200000);
  } else if (strcmp(mode, "twice") == 0) {
    void *p = KX_GetMem(10);
    KX_Release(p);
    KX_Release(p);
  } else if (strcmp(mode, "nested") == 0) {
    static char outside[32];
    if (KX_ErrNum_Var > 0) KX_ErrTxt_Var[KX_ErrNum_Var - 1] = outside + 16;
    KX_Error(13, "Size:1");
  } else if (strcmp(mode, "unknown") == 0) {
    KX_Error(65535, "Colour depth not supported");
  } else if (strcmp(mode, "exit") == 0) {
    KX_Message("Missing data file");
    KX_ShutDown();
    KX_Exit(u16(argc > 2 ? atoi(argv[2]) : 0));
    return 42;  // only code 0 returns here
  }
  return 3;  // the fatal path did not end the process
}
