// The block-name list at the head of an animation or a scene file: a word
// count, then the names; each block is loaded into the block list.
#pragma once
#include "fmt_anm.h"
#include "kx_anim.h"

const u16 kNoSlot = 0xFFFF;  // a block that did not load

// Reads the list into a new array of *count slots (kNoSlot where a block did
// not load); false when the file is too short or the array cannot be had.
bool KX_ReadBlockNames(fmt_anm::Reader &r, KX_ListSlot **blocks, u16 *count);
