// PNG writer for 8-bit palette pictures: stored (uncompressed) deflate blocks,
// so it needs no compression library.
#include "picture_dump.h"
#include "bufmode.h"
#include <cstdio>
#include <vector>

// Builds a complete PNG in memory, then writes it to disk in one go. WritePng8 does the work: it
// passes header, palette, pixel data and end marker through Chunk, which frames them using Put32
// and Crc32. WritePng8From6Bit and DumpRenderBuffer only prepare arguments for it, and failure
// comes back as false.
static u32 CrcTableEntry(u32 n) {
  u32 c = n;
  for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  return c;
}

// Passing an earlier result as crc continues that checksum, because the inversions on entry and
// exit cancel out.
u32 Crc32(u32 crc, const void *data, u32 size) {
  static u32 table[256];
  static bool ready = false;
  if (!ready) {
    for (u32 n = 0; n < 256; n++) table[n] = CrcTableEntry(n);
    ready = true;
  }
  const u8 *p = static_cast<const u8 *>(data);
  crc = ~crc;
  for (u32 i = 0; i < size; i++) crc = table[(crc ^ p[i]) & 255] ^ (crc >> 8);
  return ~crc;
}

static void Put32(std::vector<u8> &out, u32 v) {
  out.push_back(u8(v >> 24));
  out.push_back(u8(v >> 16));
  out.push_back(u8(v >> 8));
  out.push_back(u8(v));
}

// The length counts the data alone, while the CRC also covers the four type bytes.
static void Chunk(std::vector<u8> &out, const char *type, const std::vector<u8> &data) {
  Put32(out, u32(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(0, out.data() + start, u32(out.size() - start)));
}

// rgb must hold 768 bytes; stride may exceed width, and the surplus is skipped.
bool WritePng8(const char *path, const u8 *pixels, i32 width, i32 height, i32 stride, const u8 *rgb) {
  if (!path || !pixels || !rgb || width < 1 || height < 1 || stride < width) return false;
  std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> ihdr;
  Put32(ihdr, u32(width));
  Put32(ihdr, u32(height));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no interlace
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "PLTE", std::vector<u8>(rgb, rgb + 768));

  // Raw scanlines (filter byte 0), then a zlib stream of stored blocks.
  std::vector<u8> raw;
  raw.reserve(size_t(height) * (width + 1));
  for (i32 y = 0; y < height; y++) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + size_t(y) * stride, pixels + size_t(y) * stride + width);
  }
  std::vector<u8> z = {0x78, 0x01};
  // A stored block's length field is 16 bits, hence the 65535 limit: 640 x 480 gives 307680 raw
  // bytes, so four full blocks and one of 45540.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    const bool final = pos + len >= raw.size();
    z.push_back(final ? 1 : 0);
    z.push_back(u8(len));
    z.push_back(u8(len >> 8));
    z.push_back(u8(~len));
    z.push_back(u8(~len >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
    pos += len;
    if (final) break;
  }
  // Adler-32 runs over the raw scanlines, not the block headers, and is stored high byte first.
  u32 a = 1, b = 0;
  for (u8 c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});

  FILE *f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose flushes buffered data, so its failure counts too.
  return std::fclose(f) == 0 && ok;
}

bool WritePng8From6Bit(const char *path, const u8 *pixels, i32 width, i32 height, i32 stride,
                       const u8 *rgb6) {
  if (!rgb6) return false;
  u8 rgb[768];
  // Repeating the top two bits at the bottom spans the full range: 63 becomes 255, 32 becomes 130.
  for (int i = 0; i < 768; i++) rgb[i] = u8(((rgb6[i] & 63) << 2) | ((rgb6[i] & 63) >> 4));
  return WritePng8(path, pixels, width, height, stride, rgb);
}

bool DumpRenderBuffer(const char *path, const u8 *rgb, bool withExtra) {
  const i32 rows = Buffer_Hauteur + (withExtra ? BUFFER_EXTRA_ROWS : 0);
  return WritePng8(path, OffscreenBits, Buffer_Largeure, rows, Buffer_Largeure, rgb);
}
