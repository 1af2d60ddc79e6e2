// Data kit: the library's small test pictures and palettes (IMM, PAM) and a
// packed data file (DATA/KXDEMO.DAT) holding them, for the demonstration
// program and the tests. The game's own pictures come with the game.
#include "datakit.h"
#include "kxformats.h"

namespace {

// Four vertical bands of game colours 1 to 4 over a 256 x 192 picture.
const uint16_t kWidth = 256, kHeight = 192;

kxfmt::Bytes DemoPixels() {
  kxfmt::Bytes p(size_t(kWidth) * kHeight);
  for (uint16_t y = 0; y < kHeight; ++y)
    for (uint16_t x = 0; x < kWidth; ++x) p[size_t(y) * kWidth + x] = uint8_t(1 + x / (kWidth / 4));
  return p;
}

// Red, green, blue and yellow for colours 1 to 4, a grey ramp for the rest.
kxfmt::Bytes DemoPalette() {
  kxfmt::Bytes pal(768);
  for (int i = 0; i < 256; ++i) pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = uint8_t(i / 4);
  const uint8_t bands[4][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) pal[(k + 1) * 3 + c] = bands[k][c];
  return pal;
}

void WriteGraphics(const std::string &root) {
  kxfmt::Bytes pixels = DemoPixels(), palette = DemoPalette();
  kxfmt::Bytes plain = kxfmt::MakeImm(kWidth, kHeight, pixels, false);
  kxfmt::Bytes packed = kxfmt::MakeImm(kWidth, kHeight, pixels, true);
  kxfmt::Bytes pam = kxfmt::MakePam(palette);
  datakit::WriteFile(root, "IMM/KXDEMO.IMM", plain);
  datakit::WriteFile(root, "IMM/KXDEMOC.IMM", packed);
  datakit::WriteFile(root, "PAM/KXDEMO.PAM", pam);
  datakit::WriteFile(root, "IMM/KXDEMO.BMA", kxfmt::MakeBma(kWidth, kHeight, pixels, true, &palette));
  datakit::WriteFile(root, "DATA/KXDEMO.DAT",
                     kxfmt::MakeDat({{"KXDEMO.IMM", plain, true}, {"KXDEMO.PAM", pam, false}}));
}

datakit::Writer w("graphics", WriteGraphics);

}  // namespace
