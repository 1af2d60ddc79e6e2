// The screen bitmap the shell makes at start-up; the cockpit tests link the
// game's libraries without the shell.
#include "kx_bmap.h"

KX_Bmap *F1_Offscreen;
