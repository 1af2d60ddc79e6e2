// Korvex start-up words: command-line words beginning with '+' set the
// library's option flags, the video mode asked or the sound devices; the
// others are handed back to the program.
#pragma once
#include "kx_types.h"

const u32 KX_ARGS_MAX = 20;
// The words not recognised, in their order (the caller's strings, not copies).
extern const char *KX_Args_Var[KX_ARGS_MAX];

// Call before KX_Startup. Letter case is ignored; flags are ORed in, the
// sound and video words replace what an earlier word set. Returns the number
// of words kept in KX_Args_Var (further unrecognised words are dropped).
i16 KX_InitParams(i16 count, const char *const *words);
