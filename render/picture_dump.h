// Picture dumps for tests and people: 8-bit pixels with a palette written as
// a PNG file, and the CRC-32 used to compare frames.
#pragma once
#include "kx_types.h"

// rgb: 256 entries of red, green, blue (8 bits each). Returns true when the
// whole file was written.
bool WritePng8(const char *path, const u8 *pixels, i32 width, i32 height, i32 stride, const u8 *rgb);

// Same, from a palette of 6-bit components (the library's .PAM values).
bool WritePng8From6Bit(const char *path, const u8 *pixels, i32 width, i32 height, i32 stride,
                       const u8 *rgb6);

// CRC-32 (polynomial 0xEDB88320), continuing from `crc` (0 to start).
u32 Crc32(u32 crc, const void *data, u32 size);

// The render buffer's road area and, when `withExtra`, the rows below it.
bool DumpRenderBuffer(const char *path, const u8 *rgb, bool withExtra);
