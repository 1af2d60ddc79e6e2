// The buffer-mode work that reaches the engine's bitmaps: applying a mode
// with its cockpit pictures and render bitmap, the texture sources taken from
// the race's bitmap slots and the material bitmap of the general mapper.
#pragma once
#include "kx_types.h"

struct KX_Bmap;


void ChangeBufMode(i16 mode);

// Points the mappers and the sky at the race's pictures in KX_BMap5, 6, 9
// and 11 (after MountBitMapDATA); a missing slot leaves its source unbound.
void BindRaceTextures();

void LoadMaterialBitmap();
void DisposeMaterialBitmap();
