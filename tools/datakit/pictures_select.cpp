// The pictures of the selection and results screens: CARSELCT and CHAMPIO
// (car view, car grid, name field, buttons), CARS (the ten cars drawn from
// the game's own car line lists in their team colours), CIRCUIT (each
// generated course's outline walked from its road file, with its name),
// CLASSMNT, ARRIVEE, ALERT and the end pictures WINCOMP, VICTORI and DEFAITE
// with one palette per car. The screens share the race palette of scenery
// set 1 with colours of their own in entries it leaves free (146 to 157,
// 186 to 189).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cars.h"
#include "datakit.h"
#include "pixelfont.h"
#include "race_setup.h"

namespace {

using pixelfont::Image;
typedef std::vector<uint8_t> Bytes;

// Screen colours (game colour indexes).
enum : uint8_t {
  C_BLACK = 0, C_NAME = 13, C_FACE = 14, C_EDGE = 24, C_GREY = 20, C_TYRE = 22,
  C_NAVY = 146, C_PANEL = 147, C_PANEL_LIGHT = 148, C_RED = 149, C_BORDER = 150, C_GRASS = 151,
  C_ASPHALT = 152, C_GOLD = 153, C_SILVER = 154, C_GREEN = 155, C_BRONZE = 156, C_SKY = 157,
  C_CAR = 186,  // 186 to 189: the car of the end pictures, set by each car's palette
  C_WHITE = 246,
};

const char *const kCourseNames[15] = {
    "Showcase Ring", "Harbour Loop", "Pine Valley", "Quarry Run", "Dune Circuit",
    "Old Town", "Lakeside", "Mountain Pass", "Riverside", "Forest Sprint",
    "Canyon", "Seaside Boulevard", "Grand Prix", "Hill Climb", "Twilight Ring"};

Bytes ReadAll(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int BE16(const Bytes &b, size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("short data file");
  return int16_t(uint16_t(b[at] << 8 | b[at + 1]));
}

// The screens' palette: the race palette of set 1 and the screen colours.
Bytes ScreenPalette(const std::string &root) {
  Bytes p = ReadAll(root + "/PAM/DECR_A.PAM");
  if (p.size() < 768) throw std::runtime_error("short DECR_A.PAM");
  p.resize(768);
  auto set = [&](int i, int r, int g, int b) {
    p[size_t(i * 3)] = uint8_t(r);
    p[size_t(i * 3 + 1)] = uint8_t(g);
    p[size_t(i * 3 + 2)] = uint8_t(b);
  };
  set(C_NAME, 8, 12, 26);  // dark: the name is typed in white
  set(C_FACE, 40, 8, 8);
  set(C_EDGE, 60, 60, 60);
  set(C_NAVY, 4, 6, 18);
  set(C_PANEL, 10, 14, 30);
  set(C_PANEL_LIGHT, 18, 24, 44);
  set(C_RED, 50, 6, 6);
  set(C_BORDER, 40, 44, 56);
  set(C_GRASS, 10, 30, 10);
  set(C_ASPHALT, 44, 44, 48);
  set(C_GOLD, 63, 50, 8);
  set(C_SILVER, 46, 46, 50);
  set(C_GREEN, 8, 46, 12);
  set(C_BRONZE, 44, 26, 10);
  set(C_SKY, 20, 36, 60);
  for (int i = 0; i < 4; ++i) set(C_CAR + i, 40, 40, 40);
  set(C_WHITE, 63, 63, 63);
  return p;
}

// The end pictures' palette of a car: 186 to 189 take the colours of the
// car's four body colours.
Bytes CarPalette(const Bytes &screen, int car) {
  Bytes p = screen;
  for (int i = 0; i < 4; ++i) {
    int from = tabcolorsF1[car].body[i];
    for (int c = 0; c < 3; ++c) p[size_t((C_CAR + i) * 3 + c)] = screen[size_t(from * 3 + c)];
  }
  return p;
}

void Put(const std::string &root, const std::string &name, const Image &img) {
  datakit::WriteFile(root, "IMM/" + name + ".IMM", pixelfont::Imm(img));
}

void Box(Image &img, int x0, int y0, int x1, int y1, uint8_t fill, uint8_t edge) {
  img.Fill(x0, y0, x1, y1, edge);
  img.Fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
}

void Centred(Image &img, int cx, int y, const std::string &text, int scale, uint8_t colour) {
  pixelfont::Draw(img, cx - pixelfont::TextWidth(text, scale) / 2, y, text, scale, colour);
}

// The car line lists of DATA: list L of F1G.LIN (near part) or F1B.LIN.
struct CarLists {
  std::vector<Bytes> nearPart, farPart;
};

std::vector<Bytes> ReadLists(const std::string &path) {
  Bytes b = ReadAll(path);
  std::vector<Bytes> lists;
  size_t at = 0;
  while (at + 4 <= b.size()) {
    size_t n = size_t(b[at]) << 24 | size_t(b[at + 1]) << 16 | size_t(b[at + 2]) << 8 | b[at + 3];
    at += 4;
    if (at + n > b.size()) throw std::runtime_error("damaged " + path);
    lists.emplace_back(b.begin() + long(at), b.begin() + long(at + n));
    at += n;
  }
  return lists;
}

// Draws a car as the road draws it: the far part, then the near part, spans
// with body codes 2 to 5 in the car's colours (or in `bodyBase` + code - 2).
void DrawCar(Image &img, const CarLists &cars, size_t list, int car, int cx, int baseY,
             int bodyBase = -1) {
  for (const Bytes *l : {&cars.farPart.at(list), &cars.nearPart.at(list)}) {
    int count = BE16(*l, 0);
    for (int k = 1; k < count; ++k) {
      size_t at = 2 + size_t(k) * 8;
      int x = BE16(*l, at), y = BE16(*l, at + 2), code = BE16(*l, at + 4), len = BE16(*l, at + 6);
      int colour;
      if (code > 20)
        colour = code;
      else if (code >= 2 && code <= 5)
        colour = bodyBase >= 0 ? bodyBase + code - 2 : tabcolorsF1[car].body[code - 2];
      else
        continue;
      img.Fill(cx + x, baseY + 1 + y, cx + x + len - 1, baseY + 1 + y, uint8_t(colour));
    }
  }
}

const size_t kViewList = 15;  // 200 pixels wide
const size_t kCellList = 29;  // small, for the grid cells

Image Cars(const CarLists &cars) {
  Image img(395, 1000, C_PANEL);
  for (int car = 0; car < F1_CARS; ++car) {
    int top = car * 100;
    img.Fill(0, top + 70, 394, top + 99, C_ASPHALT);  // the road under the car
    img.Fill(0, top + 70, 394, top + 71, C_WHITE);
    DrawCar(img, cars, kViewList, car, 197, top + 94);
    char number[16];
    std::snprintf(number, sizeof number, "CAR %d", car + 1);
    pixelfont::Draw(img, 6, top + 6, number, 2, C_GOLD);
    pixelfont::Draw(img, 6, top + 24, tabcolorsF1[car].name, 1, C_WHITE);
  }
  return img;
}

void StartButton(Image &img, int x0, int y0, int x1, int y1) {
  Box(img, x0, y0, x1, y1, C_GREEN, C_BORDER);
  // A chequered flag above the word.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      img.Fill(x0 + 24 + 6 * x, y0 + 8 + 5 * y, x0 + 29 + 6 * x, y0 + 12 + 5 * y,
               (x + y) % 2 ? C_BLACK : C_WHITE);
  Centred(img, (x0 + x1) / 2, y0 + 36, "START", 2, C_WHITE);
}

// A button whose label the game writes: an arrow pointing back above it.
void BackButton(Image &img, int x0, int y0, int x1, int y1) {
  Box(img, x0, y0, x1, y1, C_RED, C_BORDER);
  int cx = (x0 + x1) / 2, cy = y0 + 11;
  for (int d = 0; d < 8; ++d) img.Fill(cx - 10 + d, cy - d, cx - 10 + d, cy + d, C_WHITE);
  img.Fill(cx - 2, cy - 2, cx + 12, cy + 2, C_WHITE);
}

Image CarScreen(const CarLists &cars, bool championship) {
  Image img(640, 480, C_NAVY);
  Box(img, 119, 27, 521, 158, C_PANEL, C_BORDER);   // car view
  Centred(img, 320, 8, championship ? "CHAMPIONSHIP" : "CHOOSE YOUR CAR", 2, C_GOLD);
  img.Fill(10, 210, 630, 336, C_BORDER);
  for (int car = 0; car < F1_CARS; ++car) {
    int c = car % 5, r = car / 5;
    int x0 = 10 + 124 * c, y0 = 210 + 63 * r;
    Box(img, x0, y0, x0 + 124, y0 + 63, C_PANEL_LIGHT, C_BORDER);
    DrawCar(img, cars, kCellList, car, x0 + 62, y0 + 56);
    pixelfont::Draw(img, x0 + 5, y0 + 5, std::to_string(car + 1), 1, C_WHITE);
  }
  StartButton(img, 278, 371, 361, 431);
  BackButton(img, 496, 371, 579, 431);
  if (championship) {
    Box(img, 193, 163, 447, 202, C_NAME, C_BORDER);   // name field
    pixelfont::Draw(img, 150, 178, "NAME", 1, C_WHITE);
    Box(img, 36, 371, 119, 431, C_PANEL_LIGHT, C_BORDER);  // load: a disc
    img.Fill(62, 380, 92, 408, C_SILVER);
    img.Fill(68, 380, 86, 390, C_PANEL);
    img.Fill(66, 398, 88, 408, C_WHITE);
    Centred(img, 77, 414, "LOAD", 2, C_WHITE);
  }
  return img;
}

// Outline of a course as the cockpit's map walks it: 2 x curvature degrees
// of turn and 10 units of way per step.
std::vector<std::pair<double, double>> Outline(const Bytes &road) {
  int steps = BE16(road, 0);
  std::vector<std::pair<double, double>> pts;
  int heading = 0;
  double x = 0, y = 0;
  for (int i = 0; i < steps && i < 2001; ++i) {
    heading += 2 * BE16(road, 4 + size_t(i) * 12);
    heading = ((heading % 360) + 360) % 360;
    double a = heading * 3.14159265358979 / 180.0;
    x += std::cos(a) * 10;
    y += std::sin(a) * 10;
    pts.emplace_back(x, y);
  }
  return pts;
}

void Line(Image &img, double x0, double y0, double x1, double y1, uint8_t c, int thick) {
  int n = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
  for (int i = 0; i <= n; ++i) {
    int x = int(x0 + (x1 - x0) * i / n), y = int(y0 + (y1 - y0) * i / n);
    img.Fill(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
  }
}

Image CircuitScreen(const std::string &root) {
  Image img(640, 480, C_NAVY);
  Centred(img, 320, 12, "CHOOSE A CIRCUIT", 2, C_GOLD);
  for (int i = 0; i < 15; ++i) {
    int c = i % 5, r = i / 5;
    int x0 = 22 + 121 * c, y0 = 44 + 129 * r;
    Box(img, x0, y0, x0 + 105, y0 + 105, C_GRASS, C_BORDER);
    char name[32];
    std::snprintf(name, sizeof name, "/DATA/ROAD%d", 128 + i);
    std::vector<std::pair<double, double>> pts = Outline(ReadAll(root + name));
    if (pts.empty()) continue;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (auto &p : pts) {
      minX = std::min(minX, p.first);
      maxX = std::max(maxX, p.first);
      minY = std::min(minY, p.second);
      maxY = std::max(maxY, p.second);
    }
    double s = 74.0 / std::max(1.0, std::max(maxX - minX, maxY - minY));
    double ox = x0 + 53 - (maxX - minX) * s / 2, oy = y0 + 46 - (maxY - minY) * s / 2;
    auto at = [&](size_t k) {
      return std::make_pair(ox + (pts[k].first - minX) * s, oy + (pts[k].second - minY) * s);
    };
    for (size_t k = 0; k < pts.size(); ++k) {
      auto a = at(k), b = at((k + 1) % pts.size());
      Line(img, a.first, a.second, b.first, b.second, C_ASPHALT, 3);
    }
    auto start = at(0);
    img.Fill(int(start.first) - 2, int(start.second) - 2, int(start.first) + 2,
             int(start.second) + 2, C_RED);
    // The name in a band along the bottom of the cell.
    img.Fill(x0 + 2, y0 + 89, x0 + 103, y0 + 103, C_PANEL);
    std::string label = kCourseNames[i];
    if (pixelfont::TextWidth(label, 1) > 100) label = label.substr(0, label.find(' '));
    Centred(img, x0 + 53, y0 + 93, label, 1, C_WHITE);
    pixelfont::Draw(img, x0 + 5, y0 + 5, std::to_string(i + 1), 1, C_WHITE);
  }
  Box(img, 509, 413, 611, 434, C_RED, C_BORDER);
  return img;
}

Image Classement() {
  Image img(640, 480, C_NAVY);
  Centred(img, 320, 20, "RESULTS", 3, C_GOLD);
  Box(img, 80, 90, 560, 400 - 8, C_PANEL, C_BORDER);
  for (int r = 0; r < 10; ++r) {
    uint8_t band = r == 0 ? C_GOLD : r == 1 ? C_SILVER : r == 2 ? C_BRONZE : C_PANEL_LIGHT;
    img.Fill(84, 96 + 30 * r, 90, 96 + 30 * r + 20, band);
  }
  for (int b = 0; b < 3; ++b) Box(img, 82 + 171 * b, 397, 215 + 171 * b, 425, C_RED, C_BORDER);
  return img;
}

// A chequered banner; the middle (x 221 to 389) holds the finish line sign.
Image Arrivee() {
  Image img(640, 50, C_NAVY);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 64; ++x)
      img.Fill(x * 10, y * 10, x * 10 + 9, y * 10 + 9, (x + y) % 2 ? C_BLACK : C_WHITE);
  Box(img, 221, 0, 389, 49, C_RED, C_GOLD);
  Centred(img, 305, 14, "FINISH", 3, C_WHITE);
  return img;
}

// The box of the question: masked, colour 0 outside its frame.
Image Alert() {
  Image img(312, 172, C_BLACK);
  Box(img, 0, 0, 311, 171, C_PANEL, C_GOLD);
  img.Fill(4, 4, 307, 24, C_RED);
  Centred(img, 156, 8, "!", 2, C_WHITE);
  Box(img, 18, 31, 294, 119, C_PANEL_LIGHT, C_BORDER);
  return img;
}

// End pictures: the player's car (colours 186 to 189) under its title.
Image EndPicture(const CarLists &cars, int kind) {
  Image img(640, 480, kind == 3 ? C_NAVY : C_SKY);
  img.Fill(0, 330, 639, 479, C_ASPHALT);
  if (kind == 1) {
    Centred(img, 320, 30, "YOU WIN!", 6, C_GOLD);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 64; ++x)
        img.Fill(x * 10, 320 + y * 5, x * 10 + 9, 324 + y * 5, (x + y) % 2 ? C_BLACK : C_WHITE);
    DrawCar(img, cars, 10, 0, 320, 440, C_CAR);
  } else if (kind == 2) {
    Centred(img, 320, 24, "CHAMPION!", 6, C_GOLD);
    // The cup on its podium.
    img.Fill(250, 250, 390, 330, C_SILVER);
    img.Fill(290, 120, 350, 200, C_GOLD);
    img.Fill(270, 120, 370, 140, C_GOLD);
    img.Fill(310, 200, 330, 230, C_GOLD);
    img.Fill(290, 230, 350, 245, C_GOLD);
    Centred(img, 320, 280, "1", 4, C_BLACK);
    DrawCar(img, cars, 13, 0, 320, 460, C_CAR);
  } else {
    // Shown after any race not won, the championship going on or not.
    Centred(img, 320, 40, "NO WIN THIS TIME", 4, C_RED);
    Centred(img, 320, 110, "KEEP RACING", 2, C_WHITE);
    for (int k = 0; k < 3; ++k) DrawCar(img, cars, 20, 1 + k * 3, 180 + 140 * k, 320);
    DrawCar(img, cars, 12, 0, 320, 470, C_CAR);
  }
  return img;
}

void WriteSelectPictures(const std::string &root) {
  F1_InitAllColors();
  CarLists cars{ReadLists(root + "/DATA/F1G.LIN"), ReadLists(root + "/DATA/F1B.LIN")};
  Bytes screen = ScreenPalette(root);
  Put(root, "CARSELCT", CarScreen(cars, false));
  Put(root, "CHAMPIO", CarScreen(cars, true));
  Put(root, "CARS", Cars(cars));
  Put(root, "CIRCUIT", CircuitScreen(root));
  Put(root, "CLASSMNT", Classement());
  Put(root, "ARRIVEE", Arrivee());
  Put(root, "ALERT", Alert());
  for (const char *pal : {"CARSELCT", "CIRCUIT", "CLASSMNT"})
    datakit::WriteFile(root, std::string("PAM/") + pal + ".PAM", screen);
  static const char *const kEnds[3] = {"WINCOMP", "VICTORI", "DEFAITE"};
  for (int kind = 1; kind <= 3; ++kind) {
    Put(root, kEnds[kind - 1], EndPicture(cars, kind));
    for (int car = 0; car < F1_CARS; ++car) {
      char name[32];
      std::snprintf(name, sizeof name, "PAM/%s%X.PAM", kEnds[kind - 1], car + 1);
      datakit::WriteFile(root, name, CarPalette(screen, car));
    }
  }
}

datakit::Writer w("pictures_select", WriteSelectPictures);

}  // namespace
