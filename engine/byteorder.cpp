// Byte-order readers for loaded images: the game's data files are big-endian,
// the library's own formats little-endian.
#include "kx_file.h"

u16 KX_ReadMLWord(const void *p) {
  const u8 *b = static_cast<const u8 *>(p);
  return u16((b[0] << 8) | b[1]);
}

u32 KX_ReadMLLong(const void *p) {
  const u8 *b = static_cast<const u8 *>(p);
  return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | b[3];
}

u16 KX_ReadLMWord(const void *p) {
  const u8 *b = static_cast<const u8 *>(p);
  return u16(b[0] | (b[1] << 8));
}

u32 KX_ReadLMLong(const void *p) {
  const u8 *b = static_cast<const u8 *>(p);
  return b[0] | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24);
}
