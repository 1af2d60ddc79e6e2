// The road height under the player's car under its short name, kept apart
// from player_car.h so that only the files that read it see it.
#pragma once
#include "kx_types.h"

extern i16 T;  // height of the nearest road point, the take-off height of a jump
