// A small pixel font of our own for the game's data: 5 x 7 glyphs drawn by
// hand for the digits, the capital letters and some punctuation (small
// letters use the capitals), and helpers that paint text into 8-bit images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pixelfont {

const int kWidth = 5, kHeight = 7;

// Rows of the glyph of c, top first; bit 4 is the leftmost column.
const uint8_t *Glyph(char c);

// An 8-bit picture under construction.
struct Image {
  int w, h;
  std::vector<uint8_t> px;
  Image(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width * height), fill) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
  }
  uint8_t At(int x, int y) const { return px[size_t(y * w + x)]; }
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
};

// Paints text with its top-left corner at (x, y), each font pixel scale x
// scale, one blank column between glyphs; returns the width painted.
int Draw(Image &img, int x, int y, const std::string &text, int scale, uint8_t colour);
int TextWidth(const std::string &text, int scale);

// The plain .IMM picture of an image ("KVXN", little-endian size, pixels).
std::vector<uint8_t> Imm(const Image &img);

}  // namespace pixelfont
