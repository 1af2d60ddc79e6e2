// What the host side of the front end lets tests set and read.
#pragma once
#include "kx_types.h"

extern u16 FE_HostDisplayMode;       // the world's display mode (1: a window)
extern i16 FE_HostQuitAnswer;        // answer of the quit box
extern i16 FE_HostJoyTypeWritten;    // last joystick type written
extern i32 FE_HostSystemMenuRefreshes;
