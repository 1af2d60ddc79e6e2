// The twelve bitmap slots of the game and the race pictures that fill them:
// in a race 0 the render buffer, 2 the masked cockpit, 5 the sky panorama,
// 6 the texture pages, 7 the digits, 8 the top bar, 9 the texture strip,
// 10 the tyre, 11 the low-detail strip; the screens use 0 to 3 as they need.
#pragma once
#include "kx_bmap.h"

extern KX_Bmap *KX_BMap0, *KX_BMap1, *KX_BMap2, *KX_BMap3, *KX_BMap4, *KX_BMap5, *KX_BMap6,
    *KX_BMap7, *KX_BMap8, *KX_BMap9, *KX_BMap10, *KX_BMap11;
extern u8 *OffscreenBits6, *OffscreenBits9;

const u16 kCockpitWidth = 640, kCockpitHeight = 235;

// Loads the race pictures of the circuit in TheEdit; the value is ignored.
// Returns what the wheels' clip table build returns (0 until it exists).
i16 MountBitMapDATA(i16 unused);
// Frees every slot that holds a bitmap and clears all twelve; returns 0.
i16 ReleaseBitMapDATA();
