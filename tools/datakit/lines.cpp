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

// A car seen from behind, `width` pixels wide; rows grow upwards from 0 (the
// road under the wheels). Codes 2 to 5 are the car's body colours, codes
// above 20 plain colours.
std::vector<Span> Car(int width, bool nearPart) {
  std::vector<Span> s;
  width = std::max(width, 3);
  int h = std::max(2, width * 2 / 5);
  auto row = [&](int y, int x0, int x1, int code) {
    if (x1 >= x0) s.push_back({x0, -y, code, x1 - x0 + 1});
  };
  int half = width / 2;
  int wheel = std::max(1, width / 5);
  for (int y = 0; y < h; ++y) {
    int t = y * 100 / h;
    if (nearPart) {
      if (t < 55) {  // rear wheels and the body between them
        row(y, -half, -half + wheel - 1, 22);
        row(y, half - wheel + 1, half, 22);
        row(y, -half + wheel, half - wheel, t < 20 ? 3 : 2);
      } else if (t < 75) {  // engine cover
        row(y, -width / 6, width / 6, 4);
      } else {  // rear wing
        row(y, -half * 4 / 5, half * 4 / 5, 5);
      }
    } else {
      if (t < 35) {  // front wheels, smaller, and the nose
        int fw = std::max(1, wheel * 3 / 4);
        row(y, -half * 9 / 10, -half * 9 / 10 + fw - 1, 22);
        row(y, half * 9 / 10 - fw + 1, half * 9 / 10, 22);
        row(y, -width / 10, width / 10, 3);
      } else if (t < 70) {  // cockpit sides
        row(y, -width / 5, width / 5, 2);
      } else {  // helmet
        row(y, -width / 10, width / 10, 30);
      }
    }
  }
  if (nearPart && width >= 12) row(h / 3, -1, 1, 212);  // rain light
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
