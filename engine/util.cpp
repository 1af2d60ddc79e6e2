// Library utilities and the platform helpers that are the same everywhere:
// the random generator, upper-casing, copies and the frame sync point.
#include <cstring>

#include "kx_lib.h"
#include "kx_record.h"
#include "kx_sys_machine.h"
#include "kx_sys_mem.h"

// The C run-time's linear congruential generator, written out so that every
// build draws the same sequence (replays rely on it).
u32 KX_Sys_RandSeed_Var = 1;

void KX_Sys_Randomize() {}

u16 KX_Sys_Random(u16 n) {
  KX_Sys_RandSeed_Var = KX_Sys_RandSeed_Var * 22695477u + 1u;
  u32 r = (KX_Sys_RandSeed_Var >> 16) & 0x7FFF;
  return u16(u32(n) * r / 32767u);
}

void KX_Sys_StrUpper(char *text) {
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

void KX_Sys_MemCpy(void *dst, const void *src, u32 length) { memcpy(dst, src, length); }

void KX_Sys_Sync() {}

// Passes through the input recorder, so a replay draws the recorded values;
// a recorded value out of range is held to n, as a live draw is.
u16 KX_Random(u16 n) {
  u16 r = KX_PlayEventWord(KX_Sys_Random(n));
  return r > n ? n : r;
}

i32 KX_ExtToLong(const u8 *ext) {
  bool negative = (ext[0] & 0x80) != 0;
  i32 exponent = i32(((ext[0] & 0x7F) << 8) | ext[1]) - 16383;
  if (exponent < 0) return 0;
  // Values of 2^31 and more do not fit the result.
  if (exponent > 30) return negative ? -0x7FFFFFFF : 0x7FFFFFFF;
  u32 top = (u32(ext[2]) << 24) | (u32(ext[3]) << 16) | (u32(ext[4]) << 8) | ext[5];
  i32 value = i32(top >> (31 - exponent));
  return negative ? -value : value;
}

void KX_Sync() { KX_Sys_Sync(); }

void KX_MemCpy(void *dst, const void *src, u32 n) { KX_Sys_MemCpy(dst, src, n); }

void KX_StrUpper(char *text) { KX_Sys_StrUpper(text); }

void KX_GiveExtension(char *name, const char *ext) {
  if (name[0] == '\0' || strchr(name, '.')) return;
  strcat(name, ext);
}
