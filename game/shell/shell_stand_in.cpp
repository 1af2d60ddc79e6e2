// The shell's flags that the race reads, for the programs without the shell
// (the race harness, the data kit, tests); racer.exe defines its own in main.cpp.
#include "shell.h"

i16 F1_ExitApp;
i16 F1_NetworkPause;
i16 SCREENTRUEWIDTH = 640;
KX_Font *MyFont;
