// The race game's state that the renderer reads, from the game's own headers:
// settings, loaded data, bitmap slots, the road window, the cars and the race
// loop's globals.
#pragma once
#include "kx_types.h"
#include "circprm.h"       // simplifie, GraphBufMode
#include "data_files.h"    // TheEdit, TabLinG, TabLinB
#include "road_window.h"   // RoadPoint, tabpt, Nbr_Points, Horizon
#include "cars.h"          // tabf1, TabOrder, tabcolorsF1, TabAtribF1Colors
#include "race_hooks.h"    // Playing_Mode
#include "race_loop.h"     // MultForTime, TheCielClr
#include "bitmap_slots.h"  // KX_BMap0..11, OffscreenBits6, OffscreenBits9
#include "shell.h"         // F1_Offscreen

const i32 PLAYING_PRACTICE = PLAY_PRACTICE;
