// The frame's running ring index under its short name, kept apart from
// frame.h so that only the passes that step through the ring see it.
#pragma once
#include "kx_types.h"

extern i16 k;  // ring index of the segment being drawn
