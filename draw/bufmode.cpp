// Buffer-mode settings, the low-detail block selector and the pixel-doubling
// copy (the picture loads and the window copy are in bufmode_kx.cpp).
#include "bufmode.h"
#include "circprm.h"
#include "kx_arena.h"
#include <cstdint>
#include <cstring>

i32 Buffer_Largeure = 640;
i32 Buffer_Hauteur = 240;
i32 DecalX = 320, DecalY = 660;
i32 drawCockpit = 1;
i32 FLATMODE = 0;
i32 LOWFLAT = 0;
i32 LowTexture = 0;
u32 *speedTable = nullptr;
// Arena blocks lie at any byte address: the table is placed on the first
// 4-byte boundary of a block 3 bytes longer, which is what gets released.
static void *speedBlock = nullptr;
u8 *OffscreenBits = nullptr;

i32 ApplyBufMode(i32 mode) {
  FLATMODE = simplifie < 2 ? 1 : 0;
  LOWFLAT = GraphBufMode == 1 ? 1 : 0;
  if (mode == 4 || mode == 5) {
    Buffer_Largeure = 320;
    Buffer_Hauteur = 210;
    DecalX = 160;
    DecalY = 405;
    GraphBufMode = mode;
    drawCockpit = 0;
  } else {
    Buffer_Largeure = 640;
    Buffer_Hauteur = 240;
    DecalX = 320;
    DecalY = 660;
    GraphBufMode = 3;
    drawCockpit = 1;
  }
  return GraphBufMode;
}

void SetLowTexture(i32 block) { LowTexture = block; }

void FillZOOMTable(u32 *table) {
  for (u32 i = 0; i < 65536; i++) {
    const u32 lo = i & 255, hi = i >> 8;
    table[i] = (hi << 24) | (hi << 16) | (lo << 8) | lo;
  }
}

void InitZOOMTable() {
  speedBlock = KX_GetMem(262144 + 3);
  if (!speedBlock) return;
  speedTable = reinterpret_cast<u32 *>((reinterpret_cast<uintptr_t>(speedBlock) + 3) & ~uintptr_t(3));
  FillZOOMTable(speedTable);
}

void DisposZOOMTable() {
  if (speedBlock) KX_Release(speedBlock);
  speedBlock = nullptr;
  speedTable = nullptr;
}

void CopyZoom(const u8 *source, u8 *destination, i32) {
  // The table's entries hold their bytes in memory order a, a, b, b on this
  // little-endian machine; a pair is read as one 16-bit value, a low.
  for (int j = 0; j < 160; j += 8) {
    for (int k = 0; k < 8; k++) {
      const u32 pair = u32(source[2 * (j + k)]) | (u32(source[2 * (j + k) + 1]) << 8);
      std::memcpy(destination + 4 * (j + k), &speedTable[pair], 4);
    }
  }
}

void ZoomBufferInto(const u8 *source, u8 *screen, i32 mode) {
  if (mode == 4) {
    for (int r = 0; r <= 210; r++) CopyZoom(source + 320 * r, screen + 640 * (28 + 2 * r), 160);
  } else {
    for (int r = 0; r <= 420; r++) CopyZoom(source + 320 * (r / 2), screen + 640 * (28 + r), 160);
  }
}
