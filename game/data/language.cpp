// The language texts of LANGUE.TXT: five languages read in two passes from
// one image, each language's texts packed into one arena block.
#include "language.h"

#include <cstring>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"

// Splits the text file into lines, groups them by language and hands them out by index.
// ML_InitMessage runs Pass once to add up the sizes, allocates the blocks, then runs it again to
// copy the texts and set ML_Ptr; ML_Message then only looks up. ML_FreeMessage must come before a
// second load, which overwrites the block pointers without releasing them.
char *ML_Base[ML_LANGUAGES];
static char *ML_Ptr[ML_LANGUAGES][ML_TEXTS];
static u16 ML_Count[ML_LANGUAGES];

bool ML_ReadLine(const u8 *&p, const u8 *end, char *line) {
  while (p < end && *p < 32) ++p;
  if (p >= end) return false;
  u32 n = 0;
  while (p < end && *p >= 32) {
    // Bytes past the limit are consumed but dropped, so the rest of a long line is not taken for a
    // new one.
    if (n < ML_LINE_MAX) line[n++] = char(*p);
    ++p;
  }
  line[n] = 0;
  return true;
}

namespace {

int TextNumber(const char *line) {
  int v = 0;
  for (int i = 0; i < 3 && line[i] >= '0' && line[i] <= '9'; ++i) v = v * 10 + (line[i] - '0');
  return v;
}

// One pass over the image; with `fill` the texts are copied into the blocks,
// else their sizes are added to `sizes`.
void Pass(const u8 *image, u32 size, u32 *sizes, bool fill) {
  const u8 *p = image, *end = image + size;
  int last[ML_LANGUAGES], current = -1;
  u32 used[ML_LANGUAGES] = {};
  for (int l = 0; l < ML_LANGUAGES; ++l) {
    last[l] = -1;
    ML_Count[l] = 0;
  }
  char line[ML_LINE_MAX + 1];
  while (ML_ReadLine(p, end, line)) {
    if (strncmp(line, "LANGUE=", 7) == 0) {
      int v = 0, i = 7;
      bool digits = false;
      // Stopping at index 12 allows five digits, so v cannot overflow.
      for (; line[i] >= '0' && line[i] <= '9' && i < 12; ++i, digits = true) v = v * 10 + (line[i] - '0');
      current = digits && v < ML_LANGUAGES ? v : -1;
      continue;
    }
    if (strncmp(line, "END", 3) == 0) break;
    if (current < 0) continue;
    int num = TextNumber(line);
    // Numbers must rise within a language; a repeated or lower one is dropped. A text's slot is
    // its place in that order, not its number: 001 and 005 land in slots 0 and 1.
    if (num <= last[current] || ML_Count[current] >= ML_TEXTS) continue;
    last[current] = num;
    // Three digits and one separator come before the text: 012 Start gives Start.
    const char *text = strlen(line) > 4 ? line + 4 : "";
    u32 len = u32(strlen(text)) + 1;
    if (fill) {
      if (!ML_Base[current]) continue;
      char *dst = ML_Base[current] + used[current];
      memcpy(dst, text, len);
      ML_Ptr[current][ML_Count[current]] = dst;
    } else {
      sizes[current] += len;
    }
    used[current] += len;
    ML_Count[current]++;
  }
}

}  // namespace

void ML_InitMessage() {
  u32 size = 0;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoadSized("LANGUE.TXT", &size));
  KX_SelectMemDown();
  if (!image) {
    KX_Message("LANGUE.TXT missing");
    KX_Exit(10);
    return;
  }
  u32 sizes[ML_LANGUAGES] = {};
  Pass(image, size, sizes, false);
  for (int l = 0; l < ML_LANGUAGES; ++l) {
    ML_Base[l] = sizes[l] ? static_cast<char *>(KX_GetMem(sizes[l])) : nullptr;
    for (int k = 0; k < ML_TEXTS; ++k) ML_Ptr[l][k] = nullptr;
  }
  Pass(image, size, sizes, true);
  // The texts were copied into the blocks, so nothing points into the image any more.
  KX_Release(image);
}

const char *ML_Message(i16 language, i16 number) {
  if (language < 0 || language >= ML_LANGUAGES || number < 0 || number >= ML_TEXTS) return "";
  const char *t = ML_Ptr[language][number];
  return t ? t : "";
}

void ML_FreeMessage() {
  for (int l = 0; l < ML_LANGUAGES; ++l) {
    if (ML_Base[l]) KX_Release(ML_Base[l]);
    ML_Base[l] = nullptr;
    for (int k = 0; k < ML_TEXTS; ++k) ML_Ptr[l][k] = nullptr;
    ML_Count[l] = 0;
  }
}
