// Korvex picture files: .IMM and .BMA readers and writers. Every size in a
// header is checked against the bytes loaded before a pixel is copied.
#include "kx_picture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_bma.h"
#include "fmt_imm.h"
#include "fmt_pam.h"
#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_graph.h"

namespace {
// Turns .IMM and .BMA files into bitmaps and back. The bitmap loaders take the whole file into
// memory, let its first bytes decide how the pixels are read, and release the file image before
// they return. The writers put out the header fields low byte first, then the rows from the top.
// KX_BmapDepth_Var is shared by both sides: it sets the row size on writing, and a .BMA of another
// depth is refused. A .BMA may have run-length packed rows and may end with a palette, which
// KX_LoadPalette can fetch without reading the pixels.
void WithExtension(const char *name, const char *ext, char *out, u32 outSize) {
  snprintf(out, outSize, "%s", name);
  if (out[0] && !strchr(out, '.') && strlen(out) + strlen(ext) < outSize) strcat(out, ext);
}

// The whole file on the top stack; the bottom stack is selected again.
u8 *LoadTop(const char *path, u32 *size) {
  *size = KX_FileSize(path);
  if (*size == 0) return nullptr;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoad(path));
  KX_SelectMemDown();
  return image;
}

bool WriteAll(u16 h, const void *data, u32 n) { return KX_Write(h, data, n) == i32(n); }

// Only 8-bit pixels are palette indices that need mapping; a null bitmap from a failed load passes
// through.
void AdaptIfIndexed(KX_Bmap *b) {
  if (b && KX_BmapDepth_Var == 8) KX_Sys_AdaptSystemBmap(b);
}
}  // namespace

void KX_GetPictExt(const char *name, char *out, u32 outSize) {
  snprintf(out, outSize, "%s.IMM", name);
}

void *KX_LoadPictFile(const char *name, u32 *size) {
  char path[48];
  *size = 0;
  // 39 characters, ".IMM" and the terminator make 44, inside the 48 of path.
  if (strlen(name) > 39) return nullptr;
  KX_GetPictExt(name, path, sizeof path);
  *size = KX_FileSize(path);
  if (*size == 0) return nullptr;
  void *image = KX_FileLoad(path);
  if (!image) *size = 0;
  return image;
}

KX_Bmap *KX_LoadIMC(const char *name, u16 kind) {
  u32 size;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_LoadPictFile(name, &size));
  KX_SelectMemDown();
  if (!image) return nullptr;
  KX_Bmap *b = nullptr;
  if (size >= fmt_imm::kMagicSize && memcmp(image, fmt_imm::kMagicPlain, 4) == 0)
    b = KX_CreateDecompBmap(image, size, kind);
  else if (size >= fmt_imm::kMagicSize && memcmp(image, fmt_imm::kMagicPacked, 4) == 0)
    b = KX_CreateCompBmap(image, size, kind);
  KX_Release(image);
  AdaptIfIndexed(b);
  return b;
}

u8 KX_SaveIMC(const char *name, const KX_Bmap *b, u8 flag) {
  if (!b || !b->pixels) return 0;
  char path[260];
  KX_GetPictExt(name, path, sizeof path);
  u16 h = KX_Open(path, KX_CREATE);
  if (h == KX_BADHANDLE) return 0;
  u8 header[9];
  memcpy(header, fmt_imm::kMagicPlain, 4);
  header[4] = u8(b->width);
  header[5] = u8(u16(b->width) >> 8);
  header[6] = u8(b->height);
  header[7] = u8(u16(b->height) >> 8);
  header[8] = flag;
  bool ok = WriteAll(h, header, sizeof header);
  // 320 pixels at 16 bits are 640 bytes; depths below 8 count as one byte per pixel.
  u32 rowBytes = u32(b->width) * (KX_BmapDepth_Var >= 8 ? KX_BmapDepth_Var / 8u : 1u);
  // Row padding is left out of the file, and a write takes no more than one row's stride.
  if (rowBytes > b->bytesPerRow) rowBytes = b->bytesPerRow;
  for (i32 y = 0; ok && y < b->height; ++y)
    ok = WriteAll(h, b->pixels + u32(y) * b->bytesPerRow, rowBytes);
  KX_Close(h);
  return ok ? 1 : 0;
}

KX_Bmap *KX_LoadBMAP(const char *name, u16 kind) {
  char path[260];
  WithExtension(name, ".BMA", path, sizeof path);
  u32 size;
  u8 *image = LoadTop(path, &size);
  if (!image) return nullptr;
  KX_Bmap *b = nullptr;
  const u8 *hd = image;
  // The size is tested first because the tests after it read the header.
  bool ok = size >= fmt_bma::kHeaderSize &&
            memcmp(hd, fmt_bma::kSignature, fmt_bma::kSignatureChecked) == 0 &&
            hd[fmt_bma::kDepthAt] == KX_BmapDepth_Var && kind != KX_BMAP_REAL;
  u16 w = 0, ht = 0, fileRow = 0;
  u8 packing = 0, depth = 0;
  u32 end = size;
  if (ok) {
    w = KX_ReadLMWord(hd + fmt_bma::kWidthAt);
    ht = KX_ReadLMWord(hd + fmt_bma::kHeightAt);
    fileRow = KX_ReadLMWord(hd + fmt_bma::kRowBytesAt);
    depth = hd[fmt_bma::kDepthAt];
    packing = hd[fmt_bma::kPackingAt];
    if (hd[fmt_bma::kPaletteFlagAt]) {
      ok = size >= fmt_bma::kHeaderSize + fmt_pam::kSize;
      // The palette is the last block of the file, and ending the pixel data before it keeps
      // pixels from being read out of it. The value of end counts only while ok holds.
      end = size - fmt_pam::kSize;
    }
    u32 rowBytes = u32(w) * (depth / 8u);
    ok = ok && w <= 32767 && ht <= 32767 && (depth == 8 || depth == 16) &&
         (packing == 0 ? fileRow >= rowBytes &&
                             uint64_t(fileRow) * ht <= end - fmt_bma::kHeaderSize
                       : packing == 1 && depth == 8);
  }
  if (ok) b = KX_InitBmap(w, ht, kind);
  if (b && b->pixels) {
    const u8 *src = image + fmt_bma::kHeaderSize;
    u32 rowBytes = u32(w) * (depth / 8u);
    if (packing == 0) {
      // File rows may be padded: with 8-bit pixels, w = 101 and fileRow = 104, 101 bytes are
      // copied and src moves on by 104.
      for (u32 y = 0; y < ht; ++y, src += fileRow) {
        u8 *row = b->pixels + y * b->bytesPerRow;
        if (depth == 16) {
          for (u32 x = 0; x < w; ++x) {
            // The file has the low byte first; the bitmap holds the pixel in the machine's own
            // order.
            u16 v = KX_ReadLMWord(src + 2 * x);
            memcpy(row + 2 * x, &v, 2);
          }
        } else {
          memcpy(row, src, rowBytes);
        }
      }
    } else {
      const u8 *limit = image + end;
      for (u32 y = 0; ok && y < ht; ++y) {
        u8 *row = b->pixels + y * b->bytesPerRow;
        u32 x = 0;
        while (ok && x < w) {
          if (src >= limit) { ok = false; break; }
          u8 c = *src++;
          // A control byte of kRunFlag + 5 means five copies of the next byte; a plain 3 means
          // three bytes taken as they stand. A count of 0 sets no pixel but still uses up input,
          // so the loop comes to an end.
          u32 n = c >= fmt_bma::kRunFlag ? u32(c - fmt_bma::kRunFlag) : c;
          u32 need = c >= fmt_bma::kRunFlag ? 1 : n;
          // A run must stay inside the file and inside its row.
          if (u32(limit - src) < need || n > w - x) { ok = false; break; }
          if (c >= fmt_bma::kRunFlag) {
            memset(row + x, *src, n);
            src += 1;
          } else {
            memcpy(row + x, src, n);
            src += n;
          }
          x += n;
        }
      }
      if (!ok) {
        // A half-unpacked picture is not handed out.
        KX_FreeBmap(b);
        b = nullptr;
      }
    }
  }
  KX_Release(image);
  AdaptIfIndexed(b);
  return b;
}

// The row 5 5 5 7 8 8 becomes kRunFlag | 3, 5, then 2, 7, 8, then 1, 8: a literal stretch takes
// the first pixel of a following pair with it. The caller must give out room for the worst case,
// which KX_SaveBMAP gets from KX_PackBound.
i16 KX_PackBmapLine(const u8 *row, u8 *out, i16 width) {
  i32 n = width, i = 0, o = 0;
  while (i < n) {
    // k counts the pixels after the first; its limit of 126 keeps the stored count at 127 or less,
    // so that it stays clear of the run flag.
    i32 k = 0;
    while (k < 126 && i + k + 1 < n && row[i + k + 1] == row[i]) ++k;
    if (k > 0) {
      out[o++] = u8(fmt_bma::kRunFlag | (k + 1));
      out[o++] = row[i];
    } else {
      while (k < 126 && i + k + 1 < n && row[i + k] != row[i + k + 1]) ++k;
      out[o++] = u8(k + 1);
      memcpy(out + o, row + i, u32(k + 1));
      o += k + 1;
    }
    i += k + 1;
  }
  return i16(o);
}

u8 KX_SaveBMAP(const char *name, const KX_Bmap *b, const KX_Palette *palette, u16 pack) {
  if (!b || !b->pixels || b->width < 0 || b->height < 0) return 0;
  char path[260];
  WithExtension(name, ".BMA", path, sizeof path);
  u8 depth = KX_BmapDepth_Var;
  u32 rowBytes = u32(b->width) * (depth / 8u);
  bool packed = pack && depth == 8;
  u8 *buffer = static_cast<u8 *>(KX_GetMem(packed ? KX_PackBound(u32(b->width)) : rowBytes + 1));
  if (!buffer) return 0;
  // The buffer is taken before the file is created, so a lack of memory leaves no empty file
  // behind.
  u16 h = KX_Open(path, KX_CREATE);
  if (h == KX_BADHANDLE) {
    KX_Release(buffer);
    return 0;
  }
  u8 header[fmt_bma::kHeaderSize] = {};
  memcpy(header, fmt_bma::kSignature, sizeof fmt_bma::kSignature);
  header[fmt_bma::kWidthAt] = u8(b->width);
  header[fmt_bma::kWidthAt + 1] = u8(u16(b->width) >> 8);
  header[fmt_bma::kHeightAt] = u8(b->height);
  header[fmt_bma::kHeightAt + 1] = u8(u16(b->height) >> 8);
  header[fmt_bma::kRowBytesAt] = u8(rowBytes);
  header[fmt_bma::kRowBytesAt + 1] = u8(rowBytes >> 8);
  header[fmt_bma::kDepthAt] = depth;
  header[fmt_bma::kPackingAt] = packed ? 1 : 0;
  header[fmt_bma::kPaletteFlagAt] = palette ? 1 : 0;
  bool ok = WriteAll(h, header, sizeof header);
  for (i32 y = 0; ok && y < b->height; ++y) {
    const u8 *row = b->pixels + u32(y) * b->bytesPerRow;
    if (packed) {
      ok = WriteAll(h, buffer, u32(KX_PackBmapLine(row, buffer, b->width)));
    } else if (depth == 16) {
      for (u32 x = 0; x < u32(b->width); ++x) {
        u16 v;
        memcpy(&v, row + 2 * x, 2);
        buffer[2 * x] = u8(v);
        buffer[2 * x + 1] = u8(v >> 8);
      }
      ok = WriteAll(h, buffer, rowBytes);
    } else {
      ok = WriteAll(h, row, rowBytes);
    }
  }
  if (ok && palette) {
    // A palette record without data still gets its block, filled with zeros, since the header has
    // already promised one.
    u8 zero[fmt_pam::kSize] = {};
    ok = WriteAll(h, palette->data ? palette->data : zero, fmt_pam::kSize);
  }
  KX_Close(h);
  KX_Release(buffer);
  return ok ? 1 : 0;
}

KX_Palette *KX_LoadPalette(const char *name) {
  char path[260];
  WithExtension(name, ".BMA", path, sizeof path);
  u16 h = KX_Open(path, 0);
  if (h == KX_BADHANDLE) return nullptr;
  KX_Palette *p = nullptr;
  u8 header[fmt_bma::kHeaderSize];
  u32 size = KX_Seek(h, 0, 2);
  KX_Seek(h, 0, 0);
  if (size >= fmt_bma::kHeaderSize + fmt_pam::kSize &&
      KX_Read(h, header, sizeof header) == i32(sizeof header) &&
      header[fmt_bma::kPaletteFlagAt] &&
      KX_Seek(h, i32(size - fmt_pam::kSize), 0) == size - fmt_pam::kSize) {
    u8 *data = static_cast<u8 *>(KX_GetMem(fmt_pam::kSize));
    if (data && KX_Read(h, data, fmt_pam::kSize) == i32(fmt_pam::kSize)) {
      p = KX_InitPalette();
      if (p) {
        p->data = data;
        p->owned = 1;
        // The record owns the block now, so the release below must not see it; if KX_InitPalette
        // gave null, data is released there.
        data = nullptr;
      }
    }
    if (data) KX_Release(data);
  }
  KX_Close(h);
  return p;
}
