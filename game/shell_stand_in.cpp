// The shell's flags that the race reads, for programs without the shell (the
// race harness, the data kit, tests). racer.exe takes the shell's own
// definitions, so this file is never linked into it.
#include "race_hooks.h"
#include "shell.h"

i16 F1_ExitApp;
i16 F1_NetworkPause;
i16 SCREENTRUEWIDTH = 640;
KX_Font *MyFont;
