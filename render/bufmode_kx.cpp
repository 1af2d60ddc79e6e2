// ChangeBufMode's pictures and render bitmap, and the texture bindings (the
// copies of the buffer to the window are in draw/screen_copy.cpp).
#include "bufmode_kx.h"
#include "bufmode.h"
#include "mappers.h"
#include "race_link.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_picture.h"

// Prepares the pictures and the render bitmap for a buffer mode, and hands the drawing code raw
// pixel pointers with their row or page counts. The pixels belong to the KX bitmaps, so a pointer
// holds only as long as its bitmap, and binding must be repeated after a slot is replaced.
static KX_Bmap *canyonBmap = nullptr;  // material bitmap, rows of 256 bytes

void ChangeBufMode(i16 mode) {
  ApplyBufMode(mode);
  if (F1_Offscreen) KX_ClearBmap(F1_Offscreen);
  KX_SetDirectory("IMM");
  KX_Bmap *cockpit = KX_LoadIMC("COCKDEF", KX_BMAP_MEMORY);
  if (drawCockpit) {
    if (cockpit && KX_Screen_Var)
      KX_BitMove(cockpit, KX_Screen_Var, 0, 0, i16(cockpit->width - 1), i16(cockpit->height - 4), 0,
                 226, 0);
  } else if (KX_Screen_Var) {
    KX_ClearBmap(KX_Screen_Var);
  }
  KX_Bmap *bar = KX_LoadIMC("BARRE_A", KX_BMAP_MEMORY);
  if (bar) {
    const i16 width = KX_BMap8 ? KX_BMap8->width : bar->width;
    if (KX_Screen_Var) KX_BitMove(bar, KX_Screen_Var, 0, 0, i16(width - 1), 28, 0, 0, 0);
    KX_FreeBmap(bar);
  }
  KX_BMap0 = KX_InitBmap(u16(Buffer_Largeure), u16(Buffer_Hauteur + BUFFER_EXTRA_ROWS), KX_BMAP_VIRTUAL);
  OffscreenBits = KX_BMap0 ? KX_BMap0->pixels : nullptr;
  // Modes below 4 also keep a cockpit strip in the extra rows: with Buffer_Hauteur at 400, source
  // rows 199 to 260 go to row 400 onwards.
  if (GraphBufMode < 4 && cockpit && KX_BMap0)
    KX_BitMove(cockpit, KX_BMap0, 0, i16(Buffer_Hauteur - 201), 639, i16(Buffer_Hauteur - 140), 0,
               i16(Buffer_Hauteur), 0);
  if (cockpit) KX_FreeBmap(cockpit);
}

static i32 Bytes(const KX_Bmap *b) { return i32(b->bytesPerRow) * b->height; }

void BindRaceTextures() {
  // Cleared before the test, so a missing bitmap cannot leave the previous pointer in use.
  OffscreenBits6 = nullptr;
  TexturePageCount = 0;
  if (KX_BMap6 && KX_BMap6->pixels) {
    OffscreenBits6 = KX_BMap6->pixels;
    TexturePageCount = Bytes(KX_BMap6) / TEXTURE_PAGE_BYTES;
  }
  OffscreenBits9 = nullptr;
  TextureStripRows = 0;
  // No stride is published for the strip, so only rows of exactly STRIP_WIDTH bytes are accepted.
  if (KX_BMap9 && KX_BMap9->pixels && KX_BMap9->bytesPerRow == STRIP_WIDTH) {
    OffscreenBits9 = KX_BMap9->pixels;
    TextureStripRows = KX_BMap9->height;
  }
  LowTextureBits = nullptr;
  LowTextureRows = 0;
  if (KX_BMap11 && KX_BMap11->pixels && KX_BMap11->bytesPerRow == LOW_STRIP_WIDTH) {
    LowTextureBits = KX_BMap11->pixels;
    LowTextureRows = KX_BMap11->height;
  }
  SkyBits = nullptr;
  SkyHeight = 0;
  // A wider sky is accepted because SkyStride goes along with it.
  if (KX_BMap5 && KX_BMap5->pixels && KX_BMap5->width >= SKY_WIDTH) {
    SkyBits = KX_BMap5->pixels;
    SkyStride = KX_BMap5->bytesPerRow;
    SkyHeight = KX_BMap5->height;
  }
}

void LoadMaterialBitmap() {
  DisposeMaterialBitmap();
  canyonBmap = KX_LoadIMC("MATERIAL", KX_BMAP_MEMORY);
  // A bitmap with another stride stays unbound but is still held, and DisposeMaterialBitmap frees
  // it.
  if (canyonBmap && canyonBmap->pixels && canyonBmap->bytesPerRow == 256) {
    MaterialBits = canyonBmap->pixels;
    MaterialRows = canyonBmap->height;
  }
}

void DisposeMaterialBitmap() {
  if (canyonBmap) KX_FreeBmap(canyonBmap);
  canyonBmap = nullptr;
  MaterialBits = nullptr;
  MaterialRows = 0;
}
