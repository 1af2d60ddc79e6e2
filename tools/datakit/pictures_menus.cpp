// The front end's pictures (IMM) and palettes (PAM): the introduction LV,
// PRODUCT and the title PREZDEF, the main menu MENUDEF, the cursor sheet
// UTILS, the options screen OPTIONS with its icon sheet ICONE, the joystick
// box CALIBRE and the credits background FOND. Every button is drawn where
// the game hit-tests it; icons lie in ICONE where the options screen copies
// them from. Pixel values are game colours of the one menu palette below.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "datakit.h"
#include "pixelfont.h"

namespace {

using pixelfont::Image;

// Game colours of the menu palette.
enum : uint8_t {
  BLACK = 0, DARK = 1, FACE = 13, FIELD = 14, GOLD = 15, LIGHT = 24, CYAN = 25,
  GREY = 2,        // 2..12 grey ramp
  ROAD = 32,       // 32..47 asphalt
  GRASS = 48,      // 48..63
  SKY = 64,        // 64..79 top to horizon
  RED = 80,        // 80..95 red car, dark to light
  BLUE = 96,       // 96..111 blue car
  TROPHY = 112,    // 112..127 gold shades
  PANEL = 128,     // 128..143 panel gradient
  ORANGE = 144,    // 144..159
  GREEN = 160,     // 160..175
  WHITE = 246,
};

struct Rgb {
  int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int t, int n) {
  return {a.r + (b.r - a.r) * t / n, a.g + (b.g - a.g) * t / n, a.b + (b.b - a.b) * t / n};
}

std::vector<uint8_t> MenuPam() {
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  p[DARK] = {6, 6, 8};
  for (int i = 2; i <= 12; ++i) p[size_t(i)] = {i * 5, i * 5, i * 5 + 2};
  p[FACE] = {12, 20, 38};
  p[FIELD] = {46, 46, 50};
  p[GOLD] = {63, 52, 10};
  for (int i = 16; i < 24; ++i) p[size_t(i)] = {20 + i, 20 + i, 24 + i};
  p[LIGHT] = {56, 58, 63};
  p[CYAN] = {20, 56, 63};
  for (int i = 26; i < 32; ++i) p[size_t(i)] = {i, i, i + 4};
  auto ramp = [&](int first, Rgb a, Rgb b) {
    for (int i = 0; i < 16; ++i) p[size_t(first + i)] = Mix(a, b, i, 15);
  };
  ramp(ROAD, {12, 12, 14}, {34, 34, 36});
  ramp(GRASS, {6, 22, 4}, {20, 44, 12});
  ramp(SKY, {10, 20, 50}, {44, 54, 63});
  ramp(RED, {24, 2, 2}, {63, 24, 20});
  ramp(BLUE, {2, 6, 28}, {24, 40, 63});
  ramp(TROPHY, {30, 18, 2}, {63, 60, 30});
  ramp(PANEL, {4, 6, 18}, {16, 24, 46});
  ramp(ORANGE, {40, 14, 0}, {63, 44, 10});
  ramp(GREEN, {2, 24, 6}, {20, 63, 26});
  p[WHITE] = {63, 63, 63};
  std::vector<uint8_t> out;
  for (const Rgb &c : p)
    for (int v : {c.r, c.g, c.b}) out.push_back(uint8_t(std::max(0, std::min(63, v))));
  return out;
}

// ---- Drawing helpers (inclusive corners) ----

void Disc(Image &img, int cx, int cy, int r, uint8_t c) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) img.Set(cx + x, cy + y, c);
}

void Ring(Image &img, int cx, int cy, int r, int w, uint8_t c) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      int d = x * x + y * y;
      if (d <= r * r && d > (r - w) * (r - w)) img.Set(cx + x, cy + y, c);
    }
}

void Line(Image &img, int x0, int y0, int x1, int y1, int w, uint8_t c) {
  int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    int x = n ? x0 + (x1 - x0) * i / n : x0, y = n ? y0 + (y1 - y0) * i / n : y0;
    img.Fill(x - w / 2, y - w / 2, x - w / 2 + w - 1, y - w / 2 + w - 1, c);
  }
}

// A filled triangle.
void Tri(Image &img, int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
  int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  for (int y = minY; y <= maxY; ++y) {
    int lo = 100000, hi = -100000;
    int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int e = 0; e < 3; ++e) {
      int ax = xs[e], ay = ys[e], bx = xs[(e + 1) % 3], by = ys[(e + 1) % 3];
      if ((y < ay && y < by) || (y > ay && y > by)) continue;
      if (ay == by) {
        lo = std::min({lo, ax, bx});
        hi = std::max({hi, ax, bx});
      } else {
        int x = ax + (bx - ax) * (y - ay) / (by - ay);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (lo <= hi) img.Fill(lo, y, hi, y, c);
  }
}

// A raised button face: light top and left edges, dark bottom and right.
void Bevel(Image &img, int l, int t, int r, int b, uint8_t face) {
  img.Fill(l, t, r, b, face);
  img.Fill(l, t, r, t, LIGHT);
  img.Fill(l, t, l, b, LIGHT);
  img.Fill(l, b, r, b, DARK);
  img.Fill(r, t, r, b, DARK);
}

// A panel with a vertical gradient and a frame.
void Panel(Image &img, int l, int t, int r, int b) {
  for (int y = t; y <= b; ++y) img.Fill(l, y, r, y, uint8_t(PANEL + 2 + (y - t) * 12 / std::max(1, b - t)));
  img.Fill(l, t, r, t, LIGHT);
  img.Fill(l, t, l, b, LIGHT);
  img.Fill(l, b, r, b, DARK);
  img.Fill(r, t, r, b, DARK);
}

void Text(Image &img, int cx, int y, const std::string &s, int scale, uint8_t c, bool shadow = true) {
  int x = cx - pixelfont::TextWidth(s, scale) / 2;
  if (shadow) pixelfont::Draw(img, x + scale, y + scale, s, scale, DARK);
  pixelfont::Draw(img, x, y, s, scale, c);
}

// A racing car seen from behind, centred at cx with its wheels on row y;
// w is its width. body is the first of its 16 shades.
void CarRear(Image &img, int cx, int y, int w, uint8_t body) {
  int h = w * 9 / 20;
  int tyreW = w / 5, tyreH = h * 6 / 10;
  img.Fill(cx - w / 2, y - tyreH, cx - w / 2 + tyreW, y, DARK);          // rear tyres
  img.Fill(cx + w / 2 - tyreW, y - tyreH, cx + w / 2, y, DARK);
  img.Fill(cx - w / 2 + tyreW / 3, y - tyreH + 2, cx - w / 2 + tyreW / 3 + 1, y - 2, GREY + 4);
  img.Fill(cx + w / 2 - tyreW / 3 - 1, y - tyreH + 2, cx + w / 2 - tyreW / 3, y - 2, GREY + 4);
  Tri(img, cx - w / 2 + tyreW, y - tyreH / 4, cx - w / 6, y - h, cx - w / 6, y - tyreH / 4, uint8_t(body + 8));
  Tri(img, cx + w / 2 - tyreW, y - tyreH / 4, cx + w / 6, y - h, cx + w / 6, y - tyreH / 4, uint8_t(body + 8));
  img.Fill(cx - w / 6, y - h, cx + w / 6, y - tyreH / 4, uint8_t(body + 11));   // engine cover
  img.Fill(cx - w / 8, y - h - h / 3, cx + w / 8, y - h, uint8_t(body + 6));    // airbox
  Disc(img, cx, y - h - h / 3, w / 14, DARK);                                   // helmet
  Disc(img, cx, y - h - h / 3 - 1, w / 18, GOLD);
  img.Fill(cx - w / 2 + tyreW / 2, y - h - h / 2, cx + w / 2 - tyreW / 2, y - h - h / 3, uint8_t(body + 4));  // wing
  img.Fill(cx - w / 2 + tyreW / 2, y - h - h / 2, cx + w / 2 - tyreW / 2, y - h - h / 2 + 1, uint8_t(body + 14));
  img.Fill(cx - w / 10, y - tyreH / 3, cx + w / 10, y - tyreH / 3 + std::max(1, w / 40), uint8_t(RED + 15));  // light
}

// A road running into the distance inside a rectangle, with grass and sky.
void RoadScene(Image &img, int l, int t, int r, int b, bool lines) {
  int horizon = t + (b - t) * 2 / 5;
  for (int y = t; y < horizon; ++y) img.Fill(l, y, r, y, uint8_t(SKY + (y - t) * 15 / std::max(1, horizon - t)));
  for (int y = horizon; y <= b; ++y) {
    int k = (y - horizon) * 15 / std::max(1, b - horizon);
    img.Fill(l, y, r, y, uint8_t(GRASS + 4 + k / 2));
    int cx = (l + r) / 2, half = 4 + (y - horizon) * (r - l) * 9 / 20 / std::max(1, b - horizon);
    img.Fill(cx - half, y, cx + half, y, uint8_t(ROAD + 4 + k / 3));
    int kerb = std::max(1, half / 12);
    uint8_t kc = ((y - horizon) / std::max(2, (y - horizon) / 6 + 2)) % 2 ? RED + 12 : WHITE;
    img.Fill(cx - half - kerb, y, cx - half, y, kc);
    img.Fill(cx + half, y, cx + half + kerb, y, kc);
    if (lines && ((y - horizon) / std::max(2, (y - horizon) / 4 + 2)) % 2 == 0)
      img.Fill(cx - half / 30, y, cx + half / 30, y, WHITE);
  }
}

void Trophy(Image &img, int cx, int top, int s, uint8_t base) {
  // Cup, handles, stem and plinth.
  for (int y = 0; y < s; ++y) {
    int half = s / 2 - y * y / (2 * s) ;
    img.Fill(cx - half, top + y, cx + half, top + y, uint8_t(base + 6 + 8 * (s - y) / s));
  }
  img.Fill(cx - s / 2, top, cx + s / 2, top + 2, uint8_t(base + 15));
  Ring(img, cx - s / 2 - s / 8, top + s / 4, s / 5, std::max(2, s / 14), uint8_t(base + 10));
  Ring(img, cx + s / 2 + s / 8, top + s / 4, s / 5, std::max(2, s / 14), uint8_t(base + 10));
  img.Fill(cx - s / 12, top + s, cx + s / 12, top + s + s / 3, uint8_t(base + 8));
  img.Fill(cx - s / 3, top + s + s / 3, cx + s / 3, top + s + s / 3 + s / 6, uint8_t(base + 5));
  img.Fill(cx - s / 2, top + s + s / 2, cx + s / 2, top + s + s / 2 + s / 6, GREY + 3);
  Text(img, cx, top + s / 4, "1", std::max(1, s / 20), WHITE, false);
}

void Stopwatch(Image &img, int cx, int cy, int r) {
  img.Fill(cx - r / 6, cy - r - r / 3, cx + r / 6, cy - r, GREY + 8);   // crown
  img.Fill(cx - r / 3, cy - r - r / 2, cx + r / 3, cy - r - r / 3, GREY + 9);
  Line(img, cx + r * 3 / 4, cy - r * 3 / 4, cx + r, cy - r, std::max(2, r / 8), GREY + 8);
  Disc(img, cx, cy, r, GREY + 9);
  Disc(img, cx, cy, r - std::max(3, r / 8), WHITE);
  for (int k = 0; k < 12; ++k) {
    double a = k * 3.14159265 / 6;
    int x0 = cx + int((r - r / 4) * sin(a)), y0 = cy - int((r - r / 4) * cos(a));
    int x1 = cx + int((r - r / 6) * sin(a)), y1 = cy - int((r - r / 6) * cos(a));
    Line(img, x0, y0, x1, y1, 2, DARK);
  }
  Line(img, cx, cy, cx + r / 2, cy - r / 3, std::max(2, r / 12), RED + 10);
  Line(img, cx, cy, cx, cy - r * 2 / 3, std::max(2, r / 14), DARK);
  Disc(img, cx, cy, std::max(2, r / 10), DARK);
}

// A joystick: base, stick and ball, button.
void Joystick(Image &img, int cx, int bottom, int s, uint8_t ball) {
  img.Fill(cx - s / 2, bottom - s / 4, cx + s / 2, bottom, GREY + 3);
  img.Fill(cx - s / 2, bottom - s / 4, cx + s / 2, bottom - s / 4 + 1, GREY + 7);
  Line(img, cx, bottom - s / 4, cx - s / 8, bottom - s, std::max(2, s / 8), GREY + 8);
  Disc(img, cx - s / 8, bottom - s, s / 6, ball);
  Disc(img, cx + s / 3, bottom - s / 4 - 2, std::max(2, s / 12), RED + 12);
}

// A loudspeaker facing right; bars sound waves (0: crossed out).
void Speaker(Image &img, int l, int t, int size, int waves, bool crossed) {
  int cy = t + size / 2;
  img.Fill(l, cy - size / 6, l + size / 5, cy + size / 6, GREY + 9);
  Tri(img, l + size / 5, cy - size / 6, l + size / 2, cy - size / 2 + 2, l + size / 2, cy + size / 2 - 2, GREY + 9);
  Tri(img, l + size / 5, cy + size / 6, l + size / 2, cy + size / 2 - 2, l + size / 5, cy - size / 6, GREY + 9);
  for (int w = 0; w < waves; ++w) {
    int x = l + size / 2 + 6 + w * 6;
    int hh = size / 6 + w * 3;
    img.Fill(x, cy - hh, x + 2, cy + hh, GREEN + 10);
  }
  if (crossed) {
    Line(img, l + size / 2 + 6, cy - size / 4, l + size / 2 + 22, cy + size / 4, 3, RED + 12);
    Line(img, l + size / 2 + 6, cy + size / 4, l + size / 2 + 22, cy - size / 4, 3, RED + 12);
  }
}

void Note(Image &img, int x, int y, int s, uint8_t c) {
  Disc(img, x, y, s / 4, c);
  img.Fill(x + s / 4 - 1, y - s, x + s / 4, y, c);
  Line(img, x + s / 4, y - s, x + s / 2 + 2, y - s + s / 3, 2, c);
}

// An icon cell of ICONE: a bevelled face with an optional caption.
// Captions are digits only: words would stay in one language.
void Cell(Image &img, int l, int t, int r, int b, const std::string &caption) {
  Bevel(img, l, t, r, b, FACE);
  if (!caption.empty()) Text(img, (l + r) / 2, b - 10, caption, 1, WHITE);
}

// ---- The pictures ----

Image Studio() {
  Image img(640, 480, 0);
  for (int y = 0; y < 480; ++y) img.Fill(0, y, 639, y, uint8_t(PANEL + y * 6 / 480));
  // A chequered-flag emblem.
  for (int gy = 0; gy < 6; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      img.Fill(256 + gx * 16, 120 + gy * 16 + gx * 2, 271 + gx * 16, 135 + gy * 16 + gx * 2,
               (gx + gy) % 2 ? WHITE : BLACK);
  Line(img, 250, 116, 250, 260, 5, GREY + 8);
  Text(img, 320, 300, "A KORVEX STUDIO GAME", 3, WHITE);
  Text(img, 320, 340, "PRESENTS", 2, GOLD);
  return img;
}

Image Product() {
  Image img(640, 480, 0);
  for (int y = 0; y < 480; ++y) img.Fill(0, y, 639, y, uint8_t(PANEL + 8 - y * 8 / 480));
  Ring(img, 320, 190, 90, 10, ORANGE + 12);
  Ring(img, 320, 190, 70, 4, ORANGE + 6);
  Text(img, 320, 175, "KX", 6, WHITE);
  Text(img, 320, 310, "KORVEX ENGINE", 4, ORANGE + 14);
  Text(img, 320, 360, "PSEUDO 3D ROAD RENDERER", 2, LIGHT);
  return img;
}

Image Title() {
  Image img(640, 480, 0);
  RoadScene(img, 0, 0, 639, 479, true);
  CarRear(img, 320, 440, 220, RED);
  CarRear(img, 200, 300, 70, BLUE);
  CarRear(img, 430, 280, 56, uint8_t(GREEN));
  Text(img, 320, 40, "TRAVONE", 8, GOLD);
  Text(img, 320, 110, "ARCADE RACING", 4, WHITE);
  return img;
}

// Main menu: the four ways of playing as pictures, three small buttons.
Image Menu() {
  Image img(640, 480, 0);
  for (int y = 0; y < 480; ++y) img.Fill(0, y, 639, y, uint8_t(PANEL + y * 4 / 480));
  Text(img, 320, 8, "TRAVONE ARCADE RACING", 2, GOLD);
  struct Way {
    int l, t, r, b;
    const char *name;
  } ways[4] = {{27, 35, 306, 205, "CHAMPIONSHIP"}, {333, 35, 612, 205, "ARCADE"},
               {27, 219, 306, 390, "PRACTICE"},     {333, 219, 612, 389, "NETWORK"}};
  for (const Way &w : ways) Panel(img, w.l, w.t, w.r, w.b);
  // Championship: a trophy on a podium.
  Trophy(img, 166, 58, 60, TROPHY);
  img.Fill(96, 160, 236, 176, GREY + 6);
  img.Fill(126, 150, 206, 160, GREY + 8);
  // Arcade: a car on the road.
  RoadScene(img, 345, 45, 600, 170, true);
  CarRear(img, 472, 165, 110, RED);
  // Practice: a stopwatch beside an empty road.
  RoadScene(img, 39, 229, 294, 354, false);
  Stopwatch(img, 166, 295, 48);
  // Network: two cars side by side and a link between them.
  RoadScene(img, 345, 229, 600, 354, true);
  CarRear(img, 430, 348, 84, RED);
  CarRear(img, 520, 348, 84, BLUE);
  Line(img, 430, 262, 520, 262, 3, CYAN);
  Disc(img, 430, 262, 6, CYAN);
  Disc(img, 520, 262, 6, CYAN);
  for (const Way &w : ways) Text(img, (w.l + w.r) / 2, w.b - 24, w.name, 2, WHITE);
  // The small buttons; the game writes their labels.
  Bevel(img, 510, 403, 612, 424, FACE);
  Bevel(img, 27, 403, 129, 424, FACE);
  Bevel(img, 269, 403, 371, 424, FACE);
  return img;
}

Image Utils() {
  Image img(640, 480, 0);
  // The cursor: an arrow with a dark outline in the 21 x 21 square at (0, 0).
  for (int y = 0; y < 18; ++y) {
    int w = y < 12 ? y * 2 / 3 + 1 : 12 - (y - 12) * 2;
    for (int x = 0; x <= w && x < 20; ++x) img.Set(x, y, (x == 0 || x == w || y == 17) ? DARK : WHITE);
  }
  Line(img, 6, 12, 11, 20, 3, DARK);
  Line(img, 6, 12, 10, 19, 1, WHITE);
  return img;
}

// Options: the picture under the buttons.
Image Options() {
  Image img(640, 480, 0);
  for (int y = 0; y < 480; ++y) img.Fill(0, y, 639, y, uint8_t(PANEL + y * 4 / 480));
  Panel(img, 12, 40, 300, 440);
  Panel(img, 372, 40, 600, 440);
  Text(img, 320, 10, "OPTIONS", 2, GOLD);
  // Control rows: a sign of each control left of its button.
  const int rows[6] = {73, 130, 187, 244, 301, 358};
  for (int i = 0; i < 6; ++i) {
    int t = rows[i], cy = t + 14;
    Bevel(img, 159, t, 276, t + 28, FACE);
    Bevel(img, 30, t - 6, 140, t + 34, PANEL + 6);
    switch (i) {
      case 0:  // steer left: a wheel and an arrow
      case 1:
        Ring(img, 60, cy, 14, 4, GREY + 9);
        img.Fill(47, cy - 1, 73, cy + 1, GREY + 9);
        if (i == 0) Tri(img, 84, cy, 104, cy - 12, 104, cy + 12, GREEN + 12);
        else Tri(img, 128, cy, 108, cy - 12, 108, cy + 12, GREEN + 12);
        img.Fill(i == 0 ? 104 : 94, cy - 4, i == 0 ? 124 : 108, cy + 4, GREEN + 12);
        break;
      case 2:  // accelerator pedal
        img.Fill(56, cy - 14, 84, cy + 14, GREEN + 10);
        for (int k = 0; k < 4; ++k) img.Fill(60, cy - 10 + k * 6, 80, cy - 9 + k * 6, GREEN + 3);
        // Faster: two chevrons (no word, which would stay in one language).
        for (int k = 0; k < 2; ++k) Tri(img, 100 + k * 14, cy - 10, 112 + k * 14, cy, 100 + k * 14, cy + 10, GREEN + 12);
        break;
      case 3:  // brake pedal
        img.Fill(52, cy - 10, 88, cy + 10, RED + 10);
        for (int k = 0; k < 3; ++k) img.Fill(56, cy - 6 + k * 6, 84, cy - 5 + k * 6, RED + 3);
        // Stop: a red disc with a white bar.
        Disc(img, 116, cy, 11, RED + 12);
        img.Fill(108, cy - 2, 124, cy + 2, WHITE);
        break;
      default:  // gear lever with the way of the change
        Disc(img, 66, cy - 10, 7, GREY + 10);
        img.Fill(64, cy - 10, 68, cy + 14, GREY + 8);
        if (i == 4) Tri(img, 100, cy - 14, 88, cy + 2, 112, cy + 2, GOLD);
        else Tri(img, 100, cy + 14, 88, cy - 2, 112, cy - 2, GOLD);
        img.Fill(96, i == 4 ? cy + 2 : cy - 12, 104, i == 4 ? cy + 12 : cy - 2, GOLD);
        break;
    }
  }
  // Faces under the setting buttons (the icons cover them).
  const int faces[10][4] = {{385, 54, 468, 114},  {504, 54, 587, 114}, {385, 155, 468, 215},
                            {504, 155, 587, 215}, {385, 250, 468, 310}, {503, 250, 587, 311},
                            {385, 345, 445, 411}, {504, 345, 587, 405}, {385, 122, 468, 147},
                            {504, 122, 587, 147}};
  for (auto &f : faces) Bevel(img, f[0] - 1, f[1] - 1, f[2] + 1, f[3] + 1, PANEL + 4);
  // The back button's face: an arrow over the label the game writes.
  Bevel(img, 504, 345, 587, 405, FACE);
  Tri(img, 528, 356, 540, 346, 540, 366, GOLD);
  img.Fill(540, 352, 562, 360, GOLD);
  // Leave the music-button places as plain panel (shown outside sound mode 3).
  for (int i = 0; i < 2; ++i) {
    int l = i ? 504 : 385;
    for (int y = 122; y <= 150; ++y) img.Fill(l, y, l + 83, y, uint8_t(PANEL + 2 + (y - 40) * 12 / 400));
  }
  return img;
}

void Flag(Image &img, int l, int t, int r, int b, int language) {
  int w = r - l + 1, h = b - t + 1;
  const char *codes[5] = {"EN", "FR", "DE", "IT", "ES"};
  switch (language) {
    case 0:  // blue field, white and red cross
      img.Fill(l, t, r, b, BLUE + 3);
      Line(img, l, t, r, b, 6, WHITE);
      Line(img, r, t, l, b, 6, WHITE);
      img.Fill(l, t + h / 2 - 6, r, t + h / 2 + 6, WHITE);
      img.Fill(l + w / 2 - 6, t, l + w / 2 + 6, b, WHITE);
      img.Fill(l, t + h / 2 - 3, r, t + h / 2 + 3, RED + 10);
      img.Fill(l + w / 2 - 3, t, l + w / 2 + 3, b, RED + 10);
      break;
    case 1:
      img.Fill(l, t, l + w / 3, b, BLUE + 6);
      img.Fill(l + w / 3, t, l + 2 * w / 3, b, WHITE);
      img.Fill(l + 2 * w / 3, t, r, b, RED + 10);
      break;
    case 2:
      img.Fill(l, t, r, t + h / 3, BLACK);
      img.Fill(l, t + h / 3, r, t + 2 * h / 3, RED + 8);
      img.Fill(l, t + 2 * h / 3, r, b, GOLD);
      break;
    case 3:
      img.Fill(l, t, l + w / 3, b, GREEN + 6);
      img.Fill(l + w / 3, t, l + 2 * w / 3, b, WHITE);
      img.Fill(l + 2 * w / 3, t, r, b, RED + 10);
      break;
    default:
      img.Fill(l, t, r, b, RED + 9);
      img.Fill(l, t + h / 4, r, t + 3 * h / 4, GOLD);
      break;
  }
  img.Fill(l + 2, b - 12, l + 18, b - 2, DARK);
  pixelfont::Draw(img, l + 4, b - 10, codes[language], 1, WHITE);
}

// A little road picture for a detail setting: more of the scenery as the
// detail grows; the enlarged modes in big blocks.
void DetailIcon(Image &img, int l, int t, int level, int blocks) {
  Image pic(84, 48, 0);
  RoadScene(pic, 0, 0, 83, 47, level >= 1);
  if (level >= 2)
    for (int k = 0; k < 3; ++k) {
      int x = 10 + k * 8, y = 26 - k * 2;
      Tri(pic, x, y - 10 + k, x - 5, y, x + 5, y, GRASS + 2);
      Tri(pic, 84 - x, y - 10 + k, 79 - x, y, 89 - x, y, GRASS + 2);
    }
  if (level >= 3) CarRear(pic, 42, 46, 26, RED);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 84; ++x)
      img.Set(l + x, t + y, blocks > 1 ? pic.At(x / blocks * blocks, y / blocks * blocks) : pic.At(x, y));
  img.Fill(l, t + 48, l + 83, t + 59, FACE);
  // No words (the captions would stay in one language): one square a level
  // of detail, and the enlargement of the big modes.
  int squares = level + 1, x0 = l + 42 - (squares * 8 - 2) / 2 - (blocks > 1 ? 10 : 0);
  for (int k = 0; k < squares; ++k) img.Fill(x0 + k * 8, t + 51, x0 + k * 8 + 5, t + 56, WHITE);
  if (blocks > 1) Text(img, x0 + squares * 8 + 10, t + 50, "x" + std::to_string(blocks), 1, GOLD, false);
}

Image Icone() {
  Image img(640, 480, 0);
  // Detail settings: buffer modes 1, 2, 3 at two details, 4 and 5.
  DetailIcon(img, 0, 0, 0, 1);
  DetailIcon(img, 84, 0, 1, 1);
  DetailIcon(img, 168, 0, 2, 1);
  DetailIcon(img, 252, 0, 3, 1);
  DetailIcon(img, 458, 250, 3, 2);
  DetailIcon(img, 542, 250, 3, 3);
  // Sound modes: menu music; effects; effects and race music.
  Cell(img, 420, 0, 503, 60, "");
  Note(img, 461, 32, 20, GOLD);
  Cell(img, 504, 0, 587, 60, "");
  Note(img, 526, 32, 18, GOLD);
  Speaker(img, 540, 8, 36, 2, false);
  Cell(img, 0, 61, 83, 121, "");
  Note(img, 18, 92, 16, GOLD);
  Note(img, 36, 96, 16, GOLD);
  Speaker(img, 44, 68, 32, 2, false);
  // Difficulty: one to three bars.
  for (int d = 0; d < 3; ++d) {
    int l = 84 + 84 * d;
    Cell(img, l, 61, l + 83, 121, "");
    for (int k = 0; k <= d; ++k) img.Fill(l + 22 + k * 14, 96 - k * 10, l + 32 + k * 14, 104, uint8_t(k == 2 ? RED + 12 : k ? ORANGE + 10 : GREEN + 10));
  }
  // Gearbox: manual (a gate in H) and automatic.
  Cell(img, 336, 61, 418, 121, "");
  img.Fill(356, 72, 358, 100, GREY + 10);
  img.Fill(376, 72, 378, 100, GREY + 10);
  img.Fill(396, 72, 398, 100, GREY + 10);
  img.Fill(356, 85, 398, 87, GREY + 10);
  Disc(img, 377, 74, 5, RED + 12);
  Cell(img, 420, 61, 502, 121, "");
  pixelfont::Draw(img, 432, 70, "P", 2, GREY + 10);
  pixelfont::Draw(img, 448, 70, "R", 2, GREY + 10);
  pixelfont::Draw(img, 464, 70, "N", 2, GREY + 10);
  pixelfont::Draw(img, 480, 70, "D", 2, GOLD);
  img.Fill(478, 88, 492, 90, GOLD);
  // Flags of the five languages.
  Flag(img, 504, 61, 588, 121, 0);
  Flag(img, 61, 122, 144, 182, 1);
  Flag(img, 145, 122, 228, 182, 2);
  Flag(img, 168, 250, 251, 310, 3);
  Flag(img, 313, 122, 396, 182, 4);
  // The calibration button: a joystick.
  Cell(img, 0, 122, 60, 188, "");
  Joystick(img, 30, 180, 44, RED + 12);
  // Sound switch and volume icons.
  Cell(img, 336, 250, 419, 310, "");
  Speaker(img, 350, 256, 40, 0, true);
  Cell(img, 252, 250, 335, 310, "");
  Speaker(img, 266, 256, 40, 3, false);
  for (int v = 2; v <= 9; ++v) {
    int l = v <= 7 ? 84 * (v - 2) : (v - 8) * 84, t = v <= 7 ? 189 : 250;
    Cell(img, l, t, l + 83, t + 60, std::to_string(v));
    Speaker(img, l + 8, t + 4, 36, std::min(5, v / 2 + 1), false);
  }
  // The music buttons' face.
  Bevel(img, 61, 337, 143, 362, FACE);
  datakit::DrawPlayerIcons(img);
  return img;
}

Image Calibre() {
  Image img(410, 252, 0);
  Bevel(img, 0, 0, 409, 251, PANEL + 8);
  Joystick(img, 374, 30, 22, RED + 12);
  Text(img, 250, 14, "JOYSTICK", 1, GOLD);
  for (auto &b : std::vector<std::vector<int>>{{310, 219, 401, 244}, {7, 219, 133, 244}, {159, 37, 341, 65},
                                               {159, 140, 341, 168}, {220, 70, 280, 136}})
    Bevel(img, b[0], b[1], b[2], b[3], FACE);
  // The position field with its centre cross, and the message area.
  img.Fill(19, 39, 146, 166, FIELD);
  img.Fill(19, 102, 146, 102, GREY + 8);
  img.Fill(82, 39, 82, 166, GREY + 8);
  Bevel(img, 9, 175, 399, 208, FIELD);
  img.Fill(10, 176, 398, 207, FIELD);
  return img;
}

// The credits background, shown with the OPTIONS palette (pictures_net.cpp):
// its blue greys 1 to 9, gold 15, the text field 13, car red 160 and white.
// The credits' lines are drawn in white and, shifted, in gold 15 and cyan 25.
Image Fond() {
  const uint8_t kGold = 15, kWindow = 13, kCarRed = 160, kWhite = 246;
  Image img(640, 480, 0);
  for (int y = 0; y < 480; ++y) img.Fill(0, y, 639, y, uint8_t(1 + y * 9 / 480));
  // Chequered flag bands above and below the window.
  for (int x = 0; x < 640; x += 8)
    for (int row = 0; row < 2; ++row) {
      uint8_t c = ((x / 8) + row) % 2 ? kWhite : 0;
      img.Fill(x, 6 + row * 8, x + 7, 13 + row * 8, c);
      img.Fill(x, 440 + row * 8, x + 7, 447 + row * 8, c);
    }
  // A car at the right of the window, nose up.
  img.Fill(586, 250, 606, 380, kCarRed);
  img.Fill(570, 240, 622, 252, kCarRed);
  img.Fill(572, 360, 620, 374, kCarRed);
  img.Fill(566, 280, 578, 310, 0);
  img.Fill(614, 280, 626, 310, 0);
  img.Fill(566, 340, 578, 372, 0);
  img.Fill(614, 340, 626, 372, 0);
  img.Fill(590, 300, 602, 320, kWhite);
  // The window the credits scroll through: dark, framed in gold.
  img.Fill(28, 28, 555, 410, kGold);
  img.Fill(30, 30, 553, 408, kWindow);
  return img;
}

void Put(const std::string &root, const std::string &name, const Image &img) {
  datakit::WriteFile(root, "IMM/" + name + ".IMM", pixelfont::Imm(img));
}

void WriteMenus(const std::string &root) {
  std::vector<uint8_t> pam = MenuPam();
  Put(root, "LV", Studio());
  Put(root, "PRODUCT", Product());
  Put(root, "PREZDEF", Title());
  Put(root, "MENUDEF", Menu());
  Put(root, "UTILS", Utils());
  Put(root, "OPTIONS", Options());
  Put(root, "ICONE", Icone());
  Put(root, "CALIBRE", Calibre());
  Put(root, "FOND", Fond());
  // OPTIONS.PAM is the network screen's palette (pictures_net.cpp), which
  // the credits show FOND with.
  for (const char *name : {"LV", "PRODUCT", "PREZDEF", "MENUDEF", "ICONE", "UTILS", "CALIBRE"})
    datakit::WriteFile(root, std::string("PAM/") + name + ".PAM", pam);
}

datakit::Writer w("pictures_menus", WriteMenus);

}  // namespace
