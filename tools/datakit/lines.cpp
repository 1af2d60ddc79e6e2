// Line lists: the race messages OCmp128 to OCmp150 (texts in the pixel font
// turned into horizontal spans, centred on their origin) and the car drawings
// F1G.LIN (the car's near part: rear wing, engine cover, rear wheels),
// F1B.LIN (its far part: nose, front wing, front wheels, helmet) and
// F1R.LIN, each list drawn at the width its size stands for.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data_files.h"
#include "datakit.h"
#include "pixelfont.h"

namespace {

struct Span {
  int x, y, colour, length;
};

std::vector<uint8_t> ListBytes(const std::vector<Span> &spans) {
  std::vector<uint8_t> out;
  datakit::PutBE16(out, uint16_t(spans.size() + 1));
  for (int i = 0; i < 4; ++i) datakit::PutBE16(out, 0);  // record 0, never drawn
  for (const Span &s : spans) {
    datakit::PutBE16(out, uint16_t(int16_t(s.x)));
    datakit::PutBE16(out, uint16_t(int16_t(s.y)));
    datakit::PutBE16(out, uint16_t(int16_t(s.colour)));
    datakit::PutBE16(out, uint16_t(int16_t(s.length)));
  }
  return out;
}

// Runs of set pixels of an image, offset so that (cx, cy) is the origin.
std::vector<Span> Spans(const pixelfont::Image &img, int cx, int cy, int colour) {
  std::vector<Span> spans;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w;) {
      if (!img.At(x, y)) { ++x; continue; }
      int start = x;
      while (x < img.w && img.At(x, y)) ++x;
      spans.push_back({start - cx, y - cy, colour, x - start});
    }
  return spans;
}

// Message ids 0 to 22.
const char *const kMessages[kGraphMessageFiles] = {
    "10TH", "",        "WINNER!",  "1ST",   "YOU LOSE", "TIME EXTENDED", "1", "LAP RECORD",
    "GO!",  "GAME OVER", "FINAL LAP", "9TH",  "8TH",      "7TH",           "6TH", "5TH",
    "4TH",  "3RD",     "3",        "2ND",   "2",        "TIME IS UP",    "",
};

void WriteMessages(const std::string &root) {
  for (int k = 0; k < kGraphMessageFiles; ++k) {
    std::string text = kMessages[k][0] ? kMessages[k] : "-";
    int scale = text.size() <= 3 ? 6 : 4;
    int w = pixelfont::TextWidth(text, scale), h = 7 * scale;
    pixelfont::Image img(w + 4, h + 4, 0);
    // A dark outline under the letters keeps them readable over the road.
    pixelfont::Draw(img, 2, 2, text, scale, 1);
    std::vector<Span> spans = Spans(img, (w + 4) / 2, 0, 160);
    char name[32];
    snprintf(name, sizeof(name), "DATA/OCMP%d", 128 + k);
    datakit::WriteFile(root, name, ListBytes(spans));
  }
}

// A single-seater racing car seen from behind, `width` pixels wide; rows grow
// upwards from 0 (the road under the wheels). Codes 2 to 5 are the car's
// body colours (team colours, light to dark), codes above 20 plain colours.
// The near part is the back of the car: rear tyres, gearbox, engine cover
// and rear wing. The far part, drawn first and smaller, is what shows past
// it: front tyres, front wing, nose, sidepods, air box and the driver's
// helmet.
const int kTyre = 143, kDark = 145, kWhite = 184, kHelmet = 233, kLight = 212;

std::vector<Span> Car(int width, bool nearPart) {
  std::vector<Span> s;
  width = std::max(width, 3);
  const int h = std::max(2, width / 2);
  auto row = [&](int y, int x0, int x1, int code) {
    if (x1 >= x0) s.push_back({x0, -y, code, x1 - x0 + 1});
  };
  // Rows from a to b (fractions of h in percent), x from x0 to x1 (fractions
  // of the width in percent, 0 the car's middle); rounded corners when big.
  auto block = [&](int a, int b, int x0, int x1, int code, bool round) {
    const int y0 = a * h / 100, y1 = std::max(y0, b * h / 100 - 1);
    for (int y = y0; y <= y1; ++y) {
      const int cut = round && width >= 24 && (y == y0 || y == y1) ? std::max(1, width / 60) : 0;
      row(y, x0 * width / 100 + cut, x1 * width / 100 - cut, code);
    }
  };
  if (nearPart) {
    block(0, 62, -50, -27, kTyre, true);  // rear tyres
    block(0, 62, 27, 50, kTyre, true);
    if (width >= 16) {  // wheel hubs
      block(24, 36, -42, -34, kDark, false);
      block(24, 36, 34, 42, kDark, false);
    }
    block(4, 18, -22, 22, kDark, false);  // gearbox and diffuser
    for (int t = 14; t < 70; t += std::max(1, 100 / h)) {  // engine cover, narrowing upwards
      const int half = 22 - (t - 14) * 14 / 56;
      block(t, t + std::max(1, 100 / h), -half, -1, 2, false);
      block(t, t + std::max(1, 100 / h), 0, half, 3, false);
    }
    if (width >= 12) block(20, 26, -3, 3, kLight, false);  // rain light
    block(62, 84, -1, 1, kDark, false);                    // wing pillar
    block(62, 100, -42, -37, 4, false);                    // wing end plates
    block(62, 100, 37, 42, 4, false);
    block(80, 96, -41, 41, 5, false);  // rear wing
    if (width >= 20) block(96, 100, -41, 41, kWhite, false);
  } else {
    block(0, 46, -50, -32, kTyre, true);  // front tyres
    block(0, 46, 32, 50, kTyre, true);
    block(6, 40, -31, 31, 3, false);  // sidepods
    block(0, 10, -46, 46, 5, false);  // front wing and its end plates
    block(0, 22, -47, -44, 4, false);
    block(0, 22, 44, 47, 4, false);
    block(8, 34, -8, 8, 2, false);    // nose
    block(40, 88, -7, 7, 4, false);   // air box behind the driver
    block(62, 92, -9, 9, kHelmet, true);  // helmet
    if (width >= 16) block(74, 80, -7, 7, kTyre, false);  // visor
  }
  return s;
}

// Width in pixels of list L: the size the drawer picks L for.
int ListSize(int list) {
  if (list < 15) return 500 - 20 * list;
  if (list < 27) return 200 - 10 * (list - 15);
  return std::max(2, 80 - 3 * (list - 27));
}

std::vector<uint8_t> LinFile(int lists, bool nearPart, int shrink) {
  std::vector<uint8_t> out;
  for (int l = 0; l < lists; ++l) {
    std::vector<uint8_t> list = ListBytes(Car(ListSize(l) / shrink, nearPart));
    datakit::PutBE32(out, uint32_t(list.size()));
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

void WriteLines(const std::string &root) {
  WriteMessages(root);
  datakit::WriteFile(root, "DATA/F1G.LIN", LinFile(kCarListsG, true, 1));
  datakit::WriteFile(root, "DATA/F1B.LIN", LinFile(kCarListsB, false, 1));
  datakit::WriteFile(root, "DATA/F1R.LIN", LinFile(kCarListsR, true, 2));
}

datakit::Writer w("lines", WriteLines);

}  // namespace
