// Bitmap slots and the race pictures of IMM.
#include "bitmap_slots.h"

#include <cstdio>

#include "data_files.h"
#include "kx_errors.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_picture.h"

KX_Bmap *KX_BMap0, *KX_BMap1, *KX_BMap2, *KX_BMap3, *KX_BMap4, *KX_BMap5, *KX_BMap6, *KX_BMap7,
    *KX_BMap8, *KX_BMap9, *KX_BMap10, *KX_BMap11;
u8 *OffscreenBits6, *OffscreenBits9;

static KX_Bmap **const kSlots[12] = {&KX_BMap0, &KX_BMap1, &KX_BMap2, &KX_BMap3,
                                     &KX_BMap4, &KX_BMap5, &KX_BMap6, &KX_BMap7,
                                     &KX_BMap8, &KX_BMap9, &KX_BMap10, &KX_BMap11};

// A race picture that must exist: the library's loader gives null for a
// missing or damaged file, and the race cannot be drawn without it.
static KX_Bmap *LoadPicture(const char *name, u16 kind) {
  KX_Bmap *b = KX_LoadIMC(name, kind);
  if (!b) {
    char detail[64];
    snprintf(detail, sizeof(detail), "File:IMM>%s.IMM missing or damaged", name);
    KX_Error(KX_ERR_DATA_FILE, detail);
    KX_Exit(1);
  }
  return b;
}

// Copies a loaded picture into a new bitmap of the given kind and frees it.
static KX_Bmap *CopyInto(const char *name, u16 width, u16 height, u16 kind) {
  KX_Bmap *pic = LoadPicture(name, 0);
  KX_Bmap *b = KX_InitBmap(width ? width : u16(pic->width), height ? height : u16(pic->height), kind);
  if (b) KX_BitMove(pic, b, 0, 0, i16(b->width - 1), i16(b->height - 1), 0, 0, 0);
  KX_FreeBmap(pic);
  return b;
}

i16 MountBitMapDATA(i16) {
  KX_SetDirectory("IMM");
  KX_BMap2 = CopyInto("COCKDEF", kCockpitWidth, kCockpitHeight, KX_BMAP_MASKED);
  // The cockpit overlay takes its rows here (F1_InitCockOpt) once the
  // cockpit displays exist.
  static const char *const skies[3] = {"DECR_A", "DECR_B", "DECR_C"};
  static const char *const pages[3] = {"MCTXT", "MCTXTRN", "MCTXTSN"};
  int set = TheEdit ? TheEdit->scenery : 1;
  if (set < 1 || set > 3) set = 1;
  KX_BMap5 = LoadPicture(skies[set - 1], 0);
  KX_BMap6 = LoadPicture(pages[set - 1], 0);
  if (KX_Screen_Var) KX_ClearBmap(KX_Screen_Var);
  KX_BMap7 = CopyInto("CHIFFRES", 0, 0, KX_BMAP_VIRTUAL);
  KX_BMap8 = LoadPicture("BARRE_A", 0);
  KX_BMap9 = LoadPicture("TEXTRRT", 0);
  KX_BMap10 = LoadPicture("TYRE", 0);
  KX_BMap11 = LoadPicture("MINITEXT", 0);
  OffscreenBits6 = KX_BMap6->pixels;
  OffscreenBits9 = KX_BMap9->pixels;
  // BuildTheWheelsClipTable's answer once the cockpit wheels exist.
  return 0;
}

i16 ReleaseBitMapDATA() {
  for (KX_Bmap **slot : kSlots) {
    if (*slot) KX_FreeBmap(*slot);
    *slot = nullptr;
  }
  OffscreenBits6 = OffscreenBits9 = nullptr;
  return 0;
}
