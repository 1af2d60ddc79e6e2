// A cockpit on generated pictures: the arena, a render buffer and a screen
// held as memory bitmaps (so both builds can read them back), a CHIFFRES
// whose every region has its own pixel value, a cockpit and a tyre.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap_slots.h"
#include "bufmode.h"
#include "circprm.h"
#include "cockpit.h"
#include "data_files.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "minimap.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_messages.h"
#include "race_setup.h"
#include "spans.h"

namespace cockpittest {

// Pixel values of the generated CHIFFRES.
const u8 kTopDigit = 100, kSeparator = 120, kColon = 121, kBlank = 122;
const u8 kLargeDigit = 130, kSmallDigit = 140, kTinyDigit = 150;
const u8 kRevLit = 160, kRevUnlit = 161, kMark = 170, kRadarIcon = 180, kSmallIcon = 190;
const u8 kFlag = 200;
const u8 kCockpit = 66, kTyre = 4;

inline u32 &ClockMs() {
  static u32 ms;
  return ms;
}
inline u32 Clock() { return ClockMs(); }

inline void Fill(KX_Bmap *b, int x1, int y1, int x2, int y2, u8 v) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) b->pixels[y * b->bytesPerRow + x] = v;
}

class Cockpit : public ::testing::Test {
 protected:
  void SetUp() override {
    KX_Flags_Var = 0;
    KX_MemAsked_Var = 8u << 20;
    ASSERT_EQ(0, KX_InitMemManager());
    KX_BmapDepth_Var = 8;
    KX_VideoMode_Var = 2;
    KX_ClipX1_Var = KX_NONE;
    KX_MaskColor_Var = KX_SourceDelta_Var = KX_Adder_Var = 0;
    F1_ResetRaceHooks();
    savedVoice_ = F1_MessageVoice;
    ClockMs() = 0;
    F1_RaceHooks.ReadMs = Clock;
    BuildLongPal(LongPal, 0);
    AutoDemoMode = 1;  // F1_Random draws 0
    LangueParm = 1;
    MultForTime = 1;
    Decole = 0;
    vt = 0;
    StopAnims = 0;
    tRegime = 0;
    oldGraphRegime = 0;
    radarMode = 2;
    WheelSpot = WheelSpotShown = 0;
    WheelRotation = 0;
    SetWheel(0, 0, 0);
    F1_InitCockOpt(nullptr);
    F1_InitTables();  // needle and steering points
    InitWheelTables();
    InitLowResolutionCounter();
    KX_Screen_Var = KX_InitBmap(640, 480, KX_BMAP_MEMORY);
    KX_BMap7 = Chiffres();
    KX_BMap2 = CockpitPicture();
    KX_BMap10 = Tyre();
    Mode(3);
  }

  void TearDown() override {
    for (KX_Bmap **slot : {&KX_BMap0, &KX_BMap2, &KX_BMap7, &KX_BMap10, &KX_Screen_Var}) {
      if (*slot) KX_FreeBmap(*slot);
      *slot = nullptr;
    }
    OffscreenBits = nullptr;
    F1_ReleaseTables();
    F1_ResetRaceHooks();
    F1_MessageVoice = savedVoice_;
    AutoDemoMode = 0;
    EXPECT_EQ(0, KX_NbBmap_Var);
    KX_ShutMemManager();
  }

  // Applies a buffer mode and makes a fresh, cleared render buffer for it.
  void Mode(int mode) {
    GraphBufMode = mode;
    ApplyBufMode(mode);
    if (KX_BMap0) KX_FreeBmap(KX_BMap0);
    KX_BMap0 = KX_InitBmap(u16(Buffer_Largeure), u16(Buffer_Hauteur + 62), KX_BMAP_MEMORY);
    memset(KX_BMap0->pixels, 0, size_t(KX_BMap0->bytesPerRow) * KX_BMap0->height);
    OffscreenBits = KX_BMap0->pixels;
    BottomMax = i16(Buffer_Hauteur);
  }

  static KX_Bmap *Chiffres() {
    KX_Bmap *b = KX_InitBmap(192, 168, KX_BMAP_MEMORY);
    memset(b->pixels, 0, size_t(b->bytesPerRow) * b->height);
    for (int d = 0; d < 10; ++d) {
      Fill(b, d * 12, 0, d * 12 + 11, 22, u8(kTopDigit + d));
      Fill(b, d * 19, 23, d * 19 + 18, 56, u8(kLargeDigit + d));
      Fill(b, d * 10, 57, d * 10 + 9, 78, u8(kSmallDigit + d));
      Fill(b, d * 6, 79, d * 6 + 5, 89, u8(kTinyDigit + d));
      Fill(b, 100 + 8 * d, 73, 107 + 8 * d, 82, u8(kRadarIcon + d));
      for (int r = 0; r < 3; ++r) Fill(b, 100 + 4 * d, 83 + 2 * r, 103 + 4 * d, 83 + 2 * r, u8(kSmallIcon + d));
    }
    Fill(b, 121, 0, 133, 22, kSeparator);
    Fill(b, 134, 0, 139, 22, kColon);
    Fill(b, 144, 0, 156, 22, kBlank);
    Fill(b, 0, 103, 108, 131, kRevLit);
    Fill(b, 0, 135, 108, 163, kRevUnlit);
    Fill(b, 113, 123, 123, 133, kMark);
    // Flag frames: value 200 + frame, left column transparent.
    for (int f = 0; f < 4; ++f) Fill(b, 124, 88 + 16 * f, 146, 103 + 16 * f, u8(kFlag + f));
    return b;
  }

  // A cockpit of 235 rows opaque in the middle (as the game's): row r spans
  // 140 - 3r .. 511 + 3r, clipped to the picture.
  static KX_Bmap *CockpitPicture() {
    KX_Bmap *b = KX_InitBmap(640, 235, KX_BMAP_MASKED);
    memset(b->pixels, 0, size_t(b->bytesPerRow) * b->height);
    for (int r = 0; r < 235; ++r) {
      int left = 140 - 3 * r, right = 511 + 3 * r;
      Fill(b, left < 0 ? 0 : left, r, right > 639 ? 639 : right, r, kCockpit);
    }
    return b;
  }

  static KX_Bmap *Tyre() {
    KX_Bmap *b = KX_InitBmap(128, 128, KX_BMAP_MEMORY);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) b->pixels[y * 128 + x] = u8(kTyre + (y & 1));
    return b;
  }

  u32 (*savedVoice_)(i16) = nullptr;

  static u8 Screen(int x, int y) { return KX_Screen_Var->pixels[y * KX_Screen_Var->bytesPerRow + x]; }
  static u8 Buf(int x, int y) { return KX_BMap0->pixels[y * KX_BMap0->bytesPerRow + x]; }
  static void ClearScreen() {
    memset(KX_Screen_Var->pixels, 0, size_t(KX_Screen_Var->bytesPerRow) * KX_Screen_Var->height);
  }
  // Pixels of the render buffer that are not 0.
  static int BufferCount() {
    int n = 0;
    for (int i = 0; i < KX_BMap0->bytesPerRow * KX_BMap0->height; ++i) n += KX_BMap0->pixels[i] != 0;
    return n;
  }
};

}  // namespace cockpittest
