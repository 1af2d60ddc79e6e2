// The race pictures (IMM) and palettes (PAM) of the game, drawn procedurally:
// the cockpit COCKDEF, the digits and small sprites CHIFFRES, the top bar,
// the tyre, the texture strip TEXTRRT and its low-detail twin MINITEXT, the
// three sky panoramas DECR_A/B/C with their palettes,
// the pause title and the ten cockpit palettes.
// Pixel values are game colours; the palettes place the colours the renderer
// reads at their indexes (road 32-47, ground 48-63, cockpit 64-79, sky 80-95,
// car bodies 160-179 and 192-211 shaded).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "datakit.h"
#include "pixelfont.h"

namespace {

using pixelfont::Image;

struct Rgb {
  int r, g, b;  // 0..63
};

Rgb Mix(Rgb a, Rgb b, int t, int n) {  // a + (b - a) * t / n
  return {a.r + (b.r - a.r) * t / n, a.g + (b.g - a.g) * t / n, a.b + (b.b - a.b) * t / n};
}

// Scenery sets: sky top, sky horizon, ground, hills, sun, and the underside
// of the roofs (stands, canopies), in shade and well apart from the sky that
// the roofs cover when the car passes under them.
struct SetColours {
  Rgb skyTop, skyLow, ground, hills, sun, roof;
};
const SetColours kSets[3] = {
    {{12, 24, 58}, {40, 52, 63}, {10, 38, 8}, {18, 30, 20}, {63, 63, 50}, {14, 15, 18}},  // day
    {{20, 36, 60}, {58, 56, 48}, {44, 38, 20}, {40, 30, 18}, {63, 60, 40}, {16, 15, 14}},  // harbour and desert
    {{14, 8, 30}, {63, 36, 18}, {14, 26, 12}, {24, 14, 24}, {63, 40, 10}, {4, 5, 4}},      // dusk
};

// The renderer's colours 21 and 22 (roofs, canopies, the flat levels'
// terraces) show entries 22 and 23; no picture uses them.
const int kRoofEntry = 22;

// Colours of the ten cars (four body tones each, bright).
const Rgb kCarColours[10] = {{60, 8, 8},  {8, 20, 60}, {60, 50, 8}, {8, 50, 16}, {50, 50, 50},
                             {50, 20, 50}, {60, 30, 0}, {0, 48, 48}, {30, 30, 30}, {40, 60, 20}};

std::vector<Rgb> Palette(int set) {
  const SetColours &s = kSets[set];
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  for (int i = 1; i < 32; ++i) p[size_t(i)] = {i * 2, i * 2, i * 2};  // greys
  p[3] = {22, 24, 18};                                                  // crossing ground
  p[10] = {63, 63, 63};                                                 // map line
  p[11] = {20, 20, 22};                                                 // walls, lintels
  p[12] = {44, 44, 46};
  p[13] = {36, 36, 30};
  p[18] = {58, 10, 10};                                                 // arches, posts
  p[kRoofEntry] = s.roof;                                               // roofs, alternating
  p[kRoofEntry + 1] = {s.roof.r + 4, s.roof.g + 4, s.roof.b + 4};
  for (int i = 0; i < 16; ++i) {
    p[size_t(32 + i)] = {16 + i, 16 + i, 18 + i};                       // road
    p[size_t(48 + i)] = Mix(s.ground, Rgb{s.ground.r + 10, s.ground.g + 14, s.ground.b + 6}, i, 15);
    p[size_t(64 + i)] = {8 + i * 2, 8 + i * 2, 10 + i * 2};             // cockpit (car palettes)
    p[size_t(80 + i)] = Mix(s.skyTop, s.skyLow, i, 15);                 // sky
    p[size_t(96 + i)] = Mix(Rgb{4, 20, 4}, Rgb{20, 44, 12}, i, 15);     // foliage
  }
  p[106] = s.skyLow;
  p[107] = s.ground;
  p[112] = s.skyTop;
  for (int i = 0; i < 16; ++i) {
    p[size_t(113 + i)] = Mix(Rgb{30, 12, 8}, Rgb{58, 40, 30}, i, 15);  // brick and stone
    p[size_t(129 + i)] = Mix(s.hills, Rgb{s.hills.r + 16, s.hills.g + 16, s.hills.b + 16}, i, 15);
  }
  p[143] = {12, 12, 12};  // tyre flank
  p[145] = {30, 30, 32};
  for (int c = 0; c < 10; ++c)
    for (int k = 0; k < 2; ++k) {
      p[size_t(160 + 2 * c + k)] = Mix(kCarColours[c], Rgb{63, 63, 63}, k, 4);
      p[size_t(192 + 2 * c + k)] = Mix(kCarColours[c], Rgb{0, 0, 0}, 1 + k, 3);
    }
  p[180] = {63, 56, 0};   // digits
  p[181] = {63, 20, 0};
  p[182] = {10, 60, 10};
  p[183] = {4, 16, 4};
  p[184] = {63, 63, 63};
  p[185] = {40, 0, 0};
  for (int i = 0; i < 10; ++i) p[size_t(212 + i)] = Mix(Rgb{50, 0, 0}, Rgb{63, 63, 63}, i, 9);
  p[222] = Mix(s.skyTop, s.skyLow, 1, 2);
  p[233] = {63, 63, 0};
  p[240] = s.sun;
  p[246] = {63, 63, 63};
  return p;
}

std::vector<uint8_t> Pam(const std::vector<Rgb> &p) {
  std::vector<uint8_t> out;
  for (const Rgb &c : p) {
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 63 ? 63 : v); };
    out.push_back(clamp(c.r));
    out.push_back(clamp(c.g));
    out.push_back(clamp(c.b));
  }
  return out;
}

// Small deterministic noise for textures.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

void Put(const std::string &root, const std::string &rel, const Image &img) {
  datakit::WriteFile(root, rel, pixelfont::Imm(img));
}

Image Cockpit() {
  Image img(640, 235, 0);
  for (int y = 0; y < 235; ++y) {
    // The hood shows above the dashboard; the sides stay open for the wheels.
    int left = 140 - y * 3, right = 511 + y * 3;
    if (left < 0) left = 0;
    if (right > 639) right = 639;
    for (int x = left; x <= right; ++x) {
      int shade = 64 + (y < 40 ? 4 + (x - 140) * 6 / 372 : 2 + (y % 40) / 5);
      img.Set(x, y, uint8_t(shade > 79 ? 79 : shade));
    }
  }
  // Dials and the wheel rim.
  for (int a = 0; a < 360; ++a) {
    double r = a * 3.14159265 / 180;
    for (int k = 0; k < 3; ++k) {
      img.Set(int(320 + (128 - k) * cos(r)), int(200 + (128 - k) * sin(r) * 0.6), 66);
      img.Set(int(270 + (24 - k) * cos(r)), int(160 + (24 - k) * sin(r)), 78);
      img.Set(int(370 + (24 - k) * cos(r)), int(160 + (24 - k) * sin(r)), 78);
    }
  }
  // The picture stands at screen row 226; the counters are drawn over it at
  // fixed places: the rev bar (screen 244..352 x 287..315), speed, revs,
  // gear and the speed unit (248..410 x 317..351). Dark wells hold them, and
  // the logo keeps clear of them.
  const int kRow = 226;
  img.Fill(242, 285 - kRow, 354, 317 - kRow, 65);  // rev bar well
  img.Fill(244, 316 - kRow, 412, 353 - kRow, 65);  // counters panel
  // The logo between the hood's edge and the rev bar.
  pixelfont::Draw(img, 284, 43, "KORVEX", 2, 79);
  return img;
}

void Digit(Image &img, int x, int y, int w, int h, int d, uint8_t fg, uint8_t bg) {
  img.Fill(x, y, x + w - 1, y + h - 1, bg);
  int scale = std::max(1, std::min((w - 2) / 5, (h - 2) / 7));
  int gx = x + (w - 5 * scale) / 2, gy = y + (h - 7 * scale) / 2;
  pixelfont::Draw(img, gx, gy, std::string(1, char('0' + d)), scale, fg);
}

Image Chiffres() {
  Image img(192, 168, 0);
  const uint8_t topBg = 2, dashBg = 65;
  for (int d = 0; d < 10; ++d) {
    Digit(img, d * 12, 0, 12, 23, d, 180, topBg);
    Digit(img, d * 19, 23, 19, 34, d, 184, dashBg);
    Digit(img, d * 10, 57, 10, 22, d, 182, dashBg);
    Digit(img, d * 6, 79, 6, 11, d, 184, 0);
  }
  img.Fill(121, 0, 133, 22, topBg);  // separator
  pixelfont::Draw(img, 125, 8, "/", 1, 180);
  img.Fill(134, 0, 139, 22, topBg);  // colon
  img.Fill(136, 7, 137, 8, 180);
  img.Fill(136, 15, 137, 16, 180);
  img.Fill(144, 0, 156, 22, topBg);  // blank cell
  // Speed units: other languages above, English below; column 99 is shared
  // with the last small digit and keeps its background.
  img.Fill(99, 57, 119, 72, dashBg);
  pixelfont::Draw(img, 101, 57, "KMH", 1, 184);
  pixelfont::Draw(img, 101, 65, "MPH", 1, 184);
  // Radar icons per car colour, full and small (every other row).
  for (int c = 0; c < 10; ++c) {
    uint8_t body = uint8_t(160 + 2 * c);
    img.Fill(101 + 8 * c, 74, 106 + 8 * c, 81, body);
    img.Fill(100 + 8 * c, 75, 100 + 8 * c, 76, 2);
    img.Fill(107 + 8 * c, 75, 107 + 8 * c, 76, 2);
    img.Fill(100 + 8 * c, 79, 100 + 8 * c, 80, 2);
    img.Fill(107 + 8 * c, 79, 107 + 8 * c, 80, 2);
    if (c < 10) {
      for (int r = 0; r < 3; ++r) img.Fill(101 + 4 * c, 83 + 2 * r, 102 + 4 * c, 83 + 2 * r, body);
    }
  }
  // Rev bar, lit and unlit.
  for (int x = 0; x <= 108; ++x) {
    uint8_t lit = x < 70 ? 182 : x < 95 ? 180 : 181;
    bool gap = x % 4 == 3;
    img.Fill(x, 103, x, 131, gap ? dashBg : lit);
    img.Fill(x, 135, x, 163, gap ? dashBg : 183);
  }
  // Steering mark: a small diamond; its right column is shared with the flag's
  // transparent left column.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 10; ++x)
      if (std::abs(x - 5) + std::abs(y - 5) <= 4) img.Set(113 + x, 123 + y, 181);
  // Start flag, four frames of a waving chequered flag.
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < 16; ++y)
      for (int x = 1; x < 24; ++x) {
        int wave = int(2 * sin((x + f * 6) * 0.5));
        int yy = y + wave;
        if (x == 1) {
          img.Set(123 + x, 88 + 16 * f + y, 12);
          continue;
        }
        if (yy < 2 || yy > 13) continue;
        bool dark = ((x / 4) + (yy / 4)) % 2;
        img.Set(123 + x, 88 + 16 * f + y, dark ? 2 : 246);
      }
  return img;
}

Image TopBar() {
  Image img(640, 25, 2);
  pixelfont::Draw(img, 170, 9, "BEST", 1, 184);
  pixelfont::Draw(img, 290, 9, "TIME", 1, 184);
  pixelfont::Draw(img, 420, 9, "POS", 1, 184);
  pixelfont::Draw(img, 520, 9, "LAP", 1, 184);
  return img;
}

Image Tyre() {
  Image img(128, 128, 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      bool tread = ((y / 6) % 2) && x > 10 && x < 118 && (x / 12) % 2;
      img.Set(x, y, tread ? 4 : (x < 6 || x > 121) ? 10 : 6);
    }
  return img;
}

// Road, tunnel roof, verges and scenery faces of the 400-wide strip.
Image TextureStrip() {
  Image img(400, 882, 0);
  for (int v = 1; v <= 7; ++v)
    for (int y = 80 * v; y < 80 * v + 80; ++y)
      for (int x = 0; x < 400; ++x) {
        // Asphalt in the road colours of the palette.
        int base = v == 5 || v == 6 ? 36 : v == 7 ? 40 : 32;
        int noise = int(Hash(uint32_t(x), uint32_t(y), uint32_t(v)) % 4);
        uint8_t c = uint8_t(base + noise);
        if ((x < 8 || x > 391) && v != 7) c = 28;  // edge lines
        img.Set(x, y, c);
      }
  // Tunnel roof, one segment deep: concrete panels with dark joints, and two
  // rows of lamps.
  for (int y = 640; y < 720; ++y)
    for (int x = 0; x < 400; ++x) {
      bool joint = y < 642 || x % 100 < 2;
      int lx = x >= 250 ? x - 250 : x - 110;  // across a lamp, 0 to 39
      bool lamp = lx >= 0 && lx < 40 && y >= 668 && y < 692;
      bool rim = lamp && (lx == 0 || lx == 39 || y == 668 || y == 691);
      uint8_t c = uint8_t(14 + Hash(x, y, 9) % 2);
      img.Set(x, y, joint ? 6 : rim ? 8 : lamp ? 180 : c);
    }
  for (int y = 720; y < 800; ++y)
    for (int x = 0; x < 400; ++x) {
      bool kerb = y < 760 && x < 24;
      uint8_t grass = uint8_t(96 + Hash(x, y, 3) % 8);
      img.Set(x, y, kerb ? ((x / 6 + y / 6) % 2 ? 212 : 221) : x < 4 ? 28 : grass);
    }
  for (int y = 800; y < 882; ++y)
    for (int x = 0; x < 400; ++x)
      img.Set(x, y, x < 80 ? uint8_t(212 + (x / 10 + y / 10) % 2 * 9) : uint8_t(113 + ((x / 16 + (y / 8) % 2) % 2) * 6));
  return img;
}

Image LowStrip() {
  Image img(256, 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      int block = y / 64;
      uint8_t c;
      switch (block) {
        case 0: c = uint8_t(96 + Hash(x, y, 1) % 8); break;                  // grass
        case 1: c = uint8_t(((x / 16 + (y / 8) % 2) % 2) ? 116 : 120); break; // bricks
        case 2: c = uint8_t(8 + Hash(x, y, 2) % 6); break;                   // concrete
        default: c = uint8_t((x / 8) % 2 ? 212 : 221); break;               // stripes
      }
      img.Set(x, y, c);
    }
  return img;
}

Image Panorama(int set) {
  Image img(1536, 118, 0);
  for (int y = 0; y < 118; ++y)
    for (int x = 0; x < 1536; ++x) img.Set(x, y, uint8_t(80 + std::min(15, y * 16 / 116)));
  // Hills wrap around the whole panorama.
  for (int x = 0; x < 1536; ++x) {
    double a = x * 2 * 3.14159265 / 1536;
    int top = 78 + int(14 * sin(3 * a + set) + 8 * sin(7 * a + 2 * set) + 4 * sin(17 * a));
    for (int y = top; y < 118; ++y) img.Set(x, y, uint8_t(129 + std::min(15, (y - top) / 2)));
  }
  for (int c = 0; c < 8; ++c) {  // clouds
    int cx = 96 + c * 190, cy = 18 + (c * 7) % 22;
    for (int y = -5; y <= 5; ++y)
      for (int x = -30; x <= 30; ++x)
        if (x * x / 9 + y * y * 4 < 100) img.Set((cx + x + 1536) % 1536, cy + y, 28);
  }
  for (int y = -8; y <= 8; ++y)  // sun
    for (int x = -8; x <= 8; ++x)
      if (x * x + y * y <= 64) img.Set(700 + x, 40 + y + set * 10, 240);
  return img;
}

void WritePictures(const std::string &root) {
  static const char *const skies[3] = {"DECR_A", "DECR_B", "DECR_C"};
  for (int s = 0; s < 3; ++s) {
    Put(root, std::string("IMM/") + skies[s] + ".IMM", Panorama(s));
    datakit::WriteFile(root, std::string("PAM/") + skies[s] + ".PAM", Pam(Palette(s)));
  }
  Put(root, "IMM/COCKDEF.IMM", Cockpit());
  Put(root, "IMM/CHIFFRES.IMM", Chiffres());
  Put(root, "IMM/BARRE_A.IMM", TopBar());
  Put(root, "IMM/TYRE.IMM", Tyre());
  Put(root, "IMM/TEXTRRT.IMM", TextureStrip());
  Put(root, "IMM/MINITEXT.IMM", LowStrip());
  Image pause(200, 40, 2);
  pixelfont::Draw(pause, 100 - pixelfont::TextWidth("PAUSE", 4) / 2, 6, "PAUSE", 4, 246);
  Put(root, "IMM/PAUSE.IMM", pause);
  // Cockpit palettes: colours 64 to 79 in the car's own colour.
  for (int car = 0; car < 10; ++car) {
    std::vector<Rgb> p = Palette(0);
    for (int i = 0; i < 16; ++i) p[size_t(64 + i)] = Mix(Rgb{4, 4, 6}, kCarColours[car], i, 15);
    char name[32];
    snprintf(name, sizeof(name), "PAM/COCK%X.PAM", car + 1);
    datakit::WriteFile(root, name, Pam(p));
  }
}

datakit::Writer w("pictures_game", WritePictures);

}  // namespace
