// The road window's ring indexes under their short names, kept apart from
// road_window.h so that only the files that step through the ring see them.
#pragma once
#include "kx_types.h"

extern i16 n;        // slot recycled last: the farthest point
extern i16 pp, pp2;  // near points (set by the road-side effects)
