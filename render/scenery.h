// The roadside scenery passes the frame runs for every drawn segment: trees
// first, then pass I (which runs passes II and III).
#pragma once
#include "kx_types.h"
#include "road_window.h"

void ContinuOtherDisplayFirst(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
void ContinuOtherDisplay(u8 *bits, i16 nearIndex, i16 farIndex, RoadPoint *road);
