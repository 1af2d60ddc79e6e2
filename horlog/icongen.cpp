// Writes Horlog's two icons (a clock face; the second frame moves the second
// hand) as 32x32, 16-colour .ico files: icongen <first.ico> <second.ico>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;
enum Colour { kBlack = 0, kDarkBlue = 4, kGrey = 8, kRed = 9, kWhite = 15 };

// The standard 16-colour palette as blue, green, red, reserved.
const uint8_t kPalette[16][4] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

struct Image {
  int colour[kSize][kSize];
  bool opaque[kSize][kSize];
};

void Line(Image &img, double angle, double length, int colour, double width) {
  const double c = 15.5, dx = std::sin(angle), dy = -std::cos(angle);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double px = x - c, py = y - c;
      const double along = px * dx + py * dy;
      const double across = std::fabs(px * dy - py * dx);
      if (along >= -1.0 && along <= length && across <= width) img.colour[y][x] = colour;
    }
}

Image Draw(double secondAngle) {
  Image img;
  const double c = 15.5;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double r = std::hypot(x - c, y - c);
      img.opaque[y][x] = r <= 15.5;
      img.colour[y][x] = r > 13.5 ? kDarkBlue : kWhite;
    }
  for (int h = 0; h < 12; ++h) {
    const double a = h * 3.14159265358979 / 6;
    const int x = static_cast<int>(std::lround(c + 11.5 * std::sin(a)));
    const int y = static_cast<int>(std::lround(c - 11.5 * std::cos(a)));
    img.colour[y][x] = kGrey;
  }
  Line(img, 10 * 3.14159265358979 / 6, 7.0, kBlack, 1.1);   // hour hand at ten
  Line(img, 2 * 3.14159265358979 / 6, 11.0, kBlack, 0.8);   // minute hand at ten past
  Line(img, secondAngle, 12.0, kRed, 0.5);
  return img;
}

void Put16(std::vector<uint8_t> &o, unsigned v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t> &o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

std::vector<uint8_t> Encode(const Image &img) {
  const uint32_t xorBytes = kSize * kSize / 2, andBytes = kSize * 4;
  const uint32_t imageBytes = 40 + 64 + xorBytes + andBytes;
  std::vector<uint8_t> o;
  Put16(o, 0);  // icon directory: reserved, type 1, one image
  Put16(o, 1);
  Put16(o, 1);
  o.push_back(kSize);
  o.push_back(kSize);
  o.push_back(16);
  o.push_back(0);
  Put16(o, 1);
  Put16(o, 4);
  Put32(o, imageBytes);
  Put32(o, 6 + 16);
  Put32(o, 40);  // bitmap header; height counts the colour and mask halves
  Put32(o, kSize);
  Put32(o, kSize * 2);
  Put16(o, 1);
  Put16(o, 4);
  for (int i = 0; i < 6; ++i) Put32(o, 0);
  for (const auto &p : kPalette) o.insert(o.end(), p, p + 4);
  for (int y = kSize - 1; y >= 0; --y)  // bottom-up rows
    for (int x = 0; x < kSize; x += 2) {
      const int a = img.opaque[y][x] ? img.colour[y][x] : 0;
      const int b = img.opaque[y][x + 1] ? img.colour[y][x + 1] : 0;
      o.push_back(static_cast<uint8_t>(a << 4 | b));
    }
  for (int y = kSize - 1; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i)
        if (!img.opaque[y][byte * 8 + i]) bits |= static_cast<uint8_t>(0x80 >> i);
      o.push_back(bits);
    }
  return o;
}

bool Write(const char *path, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icongen <first.ico> <second.ico>\n");
    return 2;
  }
  const double pi = 3.14159265358979;
  if (!Write(argv[1], Encode(Draw(6 * pi / 6))) || !Write(argv[2], Encode(Draw(7 * pi / 6)))) {
    std::fprintf(stderr, "icongen: cannot write the icons\n");
    return 1;
  }
  return 0;
}
