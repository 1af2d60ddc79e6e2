// Korvex start-up words: the table of recognised words and the parser that
// applies them before the library starts.
#include <cstring>

#include "kx_bmap.h"
#include "kx_lib.h"
#include "kx_params.h"
#include "kx_sound.h"

// Applies the start-up words to the option variables and keeps the rest as program arguments.
// KX_InitParams compares an upper-cased copy of each word with kWords and applies the first match;
// an unmatched word goes into KX_Args_Var. The array holds the caller's own pointers, so those
// strings must outlive its use.
const char *KX_Args_Var[KX_ARGS_MAX];

namespace {

// Flags add up, while a video or sound word replaces the earlier choice: "+SOUND_BLASTER" followed
// by "+PC_SOUND" leaves only KX_SND_PC.
enum Effect { kFlag, kVideo, kSound };

struct Word {
  const char *text;
  Effect effect;
  u32 value;
};

// In the order they are compared.
const Word kWords[] = {
    {"+FL_FROMRUNNER", kFlag, FL_FROMRUNNER},
    {"+MCGA_MODE", kVideo, 32},
    {"+FL_MEM", kFlag, FL_MEM},
    {"+FL_ERROR", kFlag, FL_ERROR},
    {"+FL_FILE", kFlag, FL_FILE},
    {"+FL_BMAP", kFlag, FL_BMAP},
    {"+FL_PAL", kFlag, FL_PAL},
    {"+FL_FONT", kFlag, FL_FONT},
    {"+FL_SOUND", kFlag, FL_SOUND},
    {"+FL_MOD", kFlag, FL_MOD},
    {"+FL_BLK", kFlag, FL_BLK},
    {"+FL_ANIM", kFlag, FL_ANIM},
    {"+FL_SCENE", kFlag, FL_SCENE},
    {"+FL_MUSIC", kFlag, FL_MUSIC},
    {"+FL_DAT", kFlag, FL_DAT},
    {"+FL_DMEXT", kFlag, FL_DMEXT},
    {"+FL_ONLYTEX", kFlag, FL_ONLYTEX},
    {"+FL_NOSTRETCH", kFlag, FL_NOSTRETCH},
    {"+FL_CALCSTRETCH", kFlag, FL_CALCSTRETCH},
    {"+FL_DRAWRECT", kFlag, FL_DRAWRECT},
    {"+FL_MOVIE", kFlag, FL_MOVIE},
    {"+FL_PEOPLE", kFlag, FL_PEOPLE},
    {"+FL_MAP", kFlag, FL_MAP},
    {"+FL_ZONE", kFlag, FL_ZONE},
    {"+FL_ADLIBMOD", kFlag, FL_ADLIBMOD},
    {"+FL_DMAMOD", kFlag, FL_DMAMOD},
    {"+FL_NODMA", kFlag, FL_NODMA},
    {"+SOUND_BLASTER", kSound, KX_SND_SAMPLES | KX_SND_ADLIB},
    {"+AD_LIB", kSound, KX_SND_ADLIB},
    {"+PC_SOUND", kSound, KX_SND_PC},
    {"+HPC_SOUND", kSound, KX_SND_HPC},
    {"+NO_SOUND", kSound, 0},
};

// An upper-cased copy of at most 127 characters.
const u32 kWordMax = 127;

}  // namespace

i16 KX_InitParams(i16 count, const char *const *words) {
  i16 kept = 0;
  for (i16 i = 0; i < count; ++i) {
    if (!words[i]) continue;
    char upper[kWordMax + 1];
    // strncpy writes no terminator when the word has 127 characters or more, hence the next line.
    strncpy(upper, words[i], kWordMax);
    upper[kWordMax] = '\0';
    KX_StrUpper(upper);
    const Word *found = nullptr;
    for (const Word &w : kWords)
      if (strcmp(upper, w.text) == 0) {
        found = &w;
        break;
      }
    if (!found) {
      // Keeps the original spelling, not the upper-cased copy. Once the array is full, further
      // words are dropped and not counted in the result.
      if (u32(kept) < KX_ARGS_MAX) KX_Args_Var[kept++] = words[i];
      continue;
    }
    switch (found->effect) {
      case kFlag: KX_Flags_Var |= found->value; break;
      case kVideo: KX_VideoAsked_Var = u16(found->value); break;
      case kSound: KX_SoundAsked_Var = u16(found->value); break;
    }
  }
  return kept;
}
