// The shell's globals that the game's libraries read, one definition for
// racer.exe and for every other program over the game (the race harness, the
// data kit, tests), which have no shell of their own.
#include "shell.h"

i16 F1_ExitApp;
i16 F1_NetworkPause;
KX_Bmap *F1_Offscreen;
i16 SCREENWIDTH, SCREENTRUEWIDTH, SCREENHEIGHT;
KX_Font *MyFont;
