// LongPal and the span fills into the render buffer. Every write is clipped to
// the buffer's columns and to the rows 0..ClipBottom().
#include "spans.h"

#include <cstring>

#include "bufmode.h"
#include "cars.h"

i16 BottomMax = 240;
u32 LongPal[256];
i32 LongPalSystemUse = 0;

static u32 Repeat(i32 index) {
  const u32 b = u32(index > 255 ? 255 : index);
  return b * 0x01010101u;
}

void BuildLongPal(u32 *table, i32 systemUse) {
  // Each byte is built on its own and clamped, so the reserved-colour shift
  // cannot carry into the neighbouring bytes.
  const i32 base = systemUse == 1 ? 9 : 0;
  for (int i = 0; i <= 34; i++) table[i] = Repeat(base + i + 1);
  for (int i = 35; i <= 255; i++) table[i] = Repeat(base + i);
  for (int i = 0; i < 16; i++) table[64 + i] = table[48 + i];
  for (int k = 0; k < 16; k++) table[80 + k] = table[64 - k];
  for (int k = 0; k < 16; k++) table[48 + k] = table[47 - k];
}

void InitLongPal() {
  BuildLongPal(LongPal, LongPalSystemUse);
  for (int i = 0; i < 20; i++) TabOrder[i] = u16(i);
}

u8 *RowPtr(i32 y) {
  if (!OffscreenBits || y < 0 || y >= Buffer_Hauteur + BUFFER_EXTRA_ROWS) return nullptr;
  return OffscreenBits + i64(y) * Buffer_Largeure;
}

i32 ClipBottom() { return BottomMax < Buffer_Hauteur ? BottomMax : Buffer_Hauteur; }

// Byte k of the span gets byte k mod 4 of the pattern, lowest byte first.
static void FillPattern(u8 *dst, i32 length, u32 pattern) {
  const u8 bytes[4] = {u8(pattern), u8(pattern >> 8), u8(pattern >> 16), u8(pattern >> 24)};
  i32 k = 0;
  for (; k + 4 <= length; k += 4) std::memcpy(dst + k, bytes, 4);
  for (; k < length; k++) dst[k] = bytes[k & 3];
}

void ZER(u8 *row, i32 count, i16 colour, i32 x, i32 y) {
  // The callers clip; the checks here only keep a wrong caller inside the row.
  if (!row || count < 1 || y < 0 || y > ClipBottom()) return;
  if (x < 0 || x >= Buffer_Largeure) return;
  if (count > Buffer_Largeure - x) count = Buffer_Largeure - x;
  FillPattern(row + x, count, PatternOf(colour));
}

void Transfert(u8 *row, i32 length, u32 pattern, i32 x, i32 y) {
  if (!row || length < 1 || y > ClipBottom() || y < 0) return;
  const i32 w = Buffer_Largeure;
  i64 start = x, len = length;
  if (start < 0 && start + len > w) {
    start = 0;
    len = w;
  } else {
    if (start > w || start + len < 0) return;
    if (start < 0) {
      len += start;
      start = 0;
    }
    if (start + len > w) len = w - start;
  }
  if (len < 1 || len > w) return;
  FillPattern(row + start, i32(len), pattern);
}

void IndirectTransfert(u8 *row, i32 length, i16 colour, i32 x, i32 y) {
  Transfert(row, length, PatternOf(colour), x, y);
}
