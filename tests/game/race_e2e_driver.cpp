// Drives a race of racer.exe under Wine and looks at it: asks for the frame
// dump, checks the dumped render buffer by its palette indexes (sky on top,
// road at the bottom, opponents on it) and a capture of the window (a live
// race picture in its place), then closes the game through its quit
// question. The display's own colour mapping decides the captured colours,
// so the window is checked by its structure, not by palette values.
// Usage: race_e2e_driver <racer.exe> <data root> <frame>
// Exit status 0 when everything matched; the reasons otherwise on stdout.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "childrun.h"

namespace {

std::atomic<int> failures{0};

void Fail(const std::string &why) {
  printf("FAIL: %s\n", why.c_str());
  ++failures;
}

// In a window the world keeps 20 reserved system colours: game colour k is
// palette entry k + 9.
const int kEntryOffset = 9;

// Game colours of the generated pictures (tools/datakit/pictures_game.cpp).
enum Kind { OTHER, SKY, ROAD, CAR };
Kind KindOf(int entry) {
  int c = entry - kEntryOffset;
  if ((c >= 80 && c <= 95) || (c >= 129 && c <= 144) || c == 28 || c == 240 || c == 106 ||
      c == 112 || c == 222)
    return SKY;
  if (c >= 32 && c <= 47) return ROAD;
  if ((c >= 160 && c <= 179) || (c >= 192 && c <= 211)) return CAR;
  return OTHER;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // indexes, rows of width
  unsigned char palette[768] = {};
};

unsigned Be32(const unsigned char *p) { return unsigned(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Reads the game's own PNG dumps: 8-bit palette pictures whose zlib stream
// is made of stored blocks and whose rows all use filter 0.
bool ReadDump(const std::string &path, Picture *pic) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> d;
  unsigned char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
  fclose(f);
  if (d.size() < 8 || memcmp(d.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  std::vector<unsigned char> z;
  for (size_t i = 8; i + 12 <= d.size();) {
    unsigned len = Be32(&d[i]);
    if (i + 12 + len > d.size()) return false;
    const unsigned char *type = &d[i + 4], *data = &d[i + 8];
    if (!memcmp(type, "IHDR", 4) && len >= 10) {
      pic->width = int(Be32(data));
      pic->height = int(Be32(data + 4));
      if (data[8] != 8 || data[9] != 3) return false;
    } else if (!memcmp(type, "PLTE", 4) && len == 768) {
      memcpy(pic->palette, data, 768);
    } else if (!memcmp(type, "IDAT", 4)) {
      z.insert(z.end(), data, data + len);
    }
    i += 12 + len;
  }
  if (pic->width < 1 || pic->height < 1 || pic->width > 4096 || pic->height > 4096) return false;
  std::vector<unsigned char> raw;
  for (size_t i = 2; i + 5 <= z.size();) {
    bool last = z[i] & 1;
    if ((z[i] >> 1) != 0) return false;  // only stored blocks
    size_t len = z[i + 1] | z[i + 2] << 8;
    if (i + 5 + len > z.size()) return false;
    raw.insert(raw.end(), z.begin() + long(i + 5), z.begin() + long(i + 5 + len));
    i += 5 + len;
    if (last) break;
  }
  size_t row = size_t(pic->width) + 1;
  if (raw.size() < row * size_t(pic->height)) return false;
  pic->pixels.resize(size_t(pic->width) * pic->height);
  for (int y = 0; y < pic->height; ++y) {
    if (raw[row * y] != 0) return false;
    memcpy(&pic->pixels[size_t(y) * pic->width], &raw[row * y + 1], size_t(pic->width));
  }
  return true;
}

struct Counts {
  long total = 0, kind[4] = {};
};

Counts CountDump(const Picture &p, int x1, int y1, int x2, int y2) {
  Counts n;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      Kind k = KindOf(p.pixels[size_t(y) * p.width + x]);
      ++n.total;
      ++n.kind[k];
    }
  return n;
}

void CheckDump(const Picture &b) {
  // The render buffer: its road area plus the 62 rows below it.
  int w = b.width, h = b.height - 62;
  if (w != 640 && w != 320) return Fail("render buffer width " + std::to_string(w));
  Counts top = CountDump(b, 0, 0, w - 1, h / 12);
  if (top.kind[SKY] * 10 < top.total * 9)
    Fail("sky rows: " + std::to_string(top.kind[SKY]) + " sky pixels of " + std::to_string(top.total));
  Counts road = CountDump(b, w * 7 / 16, h * 7 / 8, w * 9 / 16 - 1, h - 1);
  if (road.kind[ROAD] * 2 < road.total)
    Fail("road rows: " + std::to_string(road.kind[ROAD]) + " road pixels of " + std::to_string(road.total));
  Counts all = CountDump(b, 0, 0, w - 1, h - 1);
  printf("dump %dx%d: sky %ld, road %ld, cars %ld\n", w, h, all.kind[SKY], all.kind[ROAD], all.kind[CAR]);
  if (all.kind[CAR] < 200) Fail("no opponents in the picture: " + std::to_string(all.kind[CAR]));
}

// The window's client area as 32-bit pixels, top row first.
bool Capture(HWND w, int *cw, int *ch, std::vector<unsigned> *px) {
  RECT r;
  if (!GetClientRect(w, &r) || r.right < 1 || r.bottom < 1) return false;
  *cw = r.right;
  *ch = r.bottom;
  HDC wdc = GetDC(w);
  if (!wdc) return false;
  HDC mdc = CreateCompatibleDC(wdc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = *cw;
  bi.bmiHeader.biHeight = -*ch;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bmp = mdc ? CreateDIBSection(mdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  bool ok = false;
  if (bmp && bits) {
    HGDIOBJ old = SelectObject(mdc, bmp);
    ok = BitBlt(mdc, 0, 0, *cw, *ch, wdc, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    const unsigned *p = static_cast<const unsigned *>(bits);
    px->assign(p, p + size_t(*cw) * *ch);
    SelectObject(mdc, old);
  }
  if (bmp) DeleteObject(bmp);
  if (mdc) DeleteDC(mdc);
  ReleaseDC(w, wdc);
  return ok;
}

// A 24-bit BMP of the capture, for people to look at.
void SaveBmp(const std::string &path, int w, int h, const std::vector<unsigned> &px) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return;
  int stride = (w * 3 + 3) & ~3;
  unsigned size = 54u + unsigned(stride) * h;
  unsigned char head[54] = {'B', 'M'};
  auto put32 = [&](int at, unsigned v) {
    for (int i = 0; i < 4; ++i) head[at + i] = (unsigned char)(v >> (8 * i));
  };
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, unsigned(w));
  put32(22, unsigned(h));
  head[26] = 1;
  head[28] = 24;
  fwrite(head, 1, 54, f);
  std::vector<unsigned char> row(size_t(stride), 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      unsigned v = px[size_t(y) * w + x];
      row[size_t(3 * x)] = (unsigned char)v;
      row[size_t(3 * x + 1)] = (unsigned char)(v >> 8);
      row[size_t(3 * x + 2)] = (unsigned char)(v >> 16);
    }
    fwrite(row.data(), 1, row.size(), f);
  }
  fclose(f);
}

// The window's picture, wherever the display's palette puts its colours: the
// race area (client rows from 25, or 28 when enlarged) holds a varied
// picture whose top rows (sky) and bottom centre (road) show different
// colours, it changes while the race runs, and the client beside the 640
// columns of the picture stays black.
void CheckWindow(HWND w, int bufferWidth, int bufferHeight, const std::string &root) {
  int cw = 0, ch = 0, cw2 = 0, ch2 = 0;
  std::vector<unsigned> px, later;
  if (!Capture(w, &cw, &ch, &px)) return Fail("no capture of the window");
  Sleep(300);
  if (!Capture(w, &cw2, &ch2, &later) || cw2 != cw || ch2 != ch) return Fail("no second capture");
  SaveBmp(root + "\\WINDOW.BMP", cw, ch, px);
  const bool enlarged = bufferWidth == 320;
  const int top = enlarged ? 28 : 25;
  const int rows = enlarged ? 393 : bufferHeight;
  if (cw < 640 || ch < top + rows) return Fail("window too small");
  auto at = [&](const std::vector<unsigned> &p, int x, int y) { return p[size_t(y) * cw + x] & 0xFFFFFF; };
  auto dominant = [&](int x1, int y1, int x2, int y2, long *share) {
    std::vector<std::pair<unsigned, long>> seen;
    long total = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x, ++total) {
        unsigned v = at(px, x, y);
        size_t i = 0;
        while (i < seen.size() && seen[i].first != v) ++i;
        if (i == seen.size()) seen.push_back({v, 0});
        ++seen[i].second;
      }
    size_t best = 0;
    for (size_t i = 1; i < seen.size(); ++i)
      if (seen[i].second > seen[best].second) best = i;
    *share = seen.empty() ? 0 : seen[best].second * 100 / total;
    return seen.empty() ? 0u : seen[best].first;
  };
  long skyShare = 0, roadShare = 0;
  unsigned sky = dominant(0, top, 639, top + rows / 12, &skyShare);
  unsigned road = dominant(280, top + rows * 7 / 8, 359, top + rows - 1, &roadShare);
  std::vector<unsigned> colours;
  long changed = 0, picture = 0;
  for (int y = top; y < top + rows; ++y)
    for (int x = 0; x < 640; ++x, ++picture) {
      unsigned v = at(px, x, y);
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), v) == colours.end())
        colours.push_back(v);
      changed += v != at(later, x, y);
    }
  long lit = 0;
  for (int y = top; y < top + rows; ++y)
    for (int x = 660; x < cw; ++x) lit += at(px, x, y) != 0;
  printf("window %dx%d: sky %06x (%ld%%), road %06x (%ld%%), %zu colours, %ld of %ld changed\n", cw,
         ch, sky, skyShare, road, roadShare, colours.size(), changed, picture);
  if (colours.size() < 8) Fail("no race picture in the window");
  if (sky == road) Fail("sky and road show the same colour");
  if (skyShare < 50) Fail("the sky rows are not one sky");
  if (changed * 100 < picture) Fail("the window's picture stands still");
  if (lit) Fail("pixels drawn beside the picture: " + std::to_string(lit));
}

std::string Title(HWND w) {
  char t[128] = {};
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof(t), LPARAM(t), SMTO_ABORTIFHUNG, 5000, &r)) return "?";
  return t;
}

void Drive(const std::string &root) {
  HWND w = nullptr;
  for (int i = 0; i < 600 && !w; ++i) {
    w = FindWindowA("CursorWClass", nullptr);
    if (!w) Sleep(100);
  }
  if (!w) return Fail("no game window");
  const std::string screen = root + "\\RACESCR.PNG";
  bool dumped = false;
  for (int i = 0; i < 600 && !dumped; ++i) {
    dumped = GetFileAttributesA(screen.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!dumped) Sleep(100);
  }
  if (!dumped) {
    Fail("no frame dump");
  } else {
    Picture buffer, back;
    if (!ReadDump(root + "\\RACEBUF.PNG", &buffer)) {
      Fail("render buffer dump unreadable");
    } else {
      CheckDump(buffer);
      CheckWindow(w, buffer.width, buffer.height - 62, root);
    }
    if (!ReadDump(screen, &back) || back.width < 640 || back.height < 480)
      Fail("screen dump unreadable or smaller than 640 x 480");
  }
  if (Title(w).find("[Pause]") != std::string::npos) Fail("paused: " + Title(w));
  if (!PostMessageA(w, WM_CLOSE, 0, 0)) Fail("WM_CLOSE not posted");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    printf("usage: race_e2e_driver <racer.exe> <data root> <frame>\n");
    return 2;
  }
  std::string exe = argv[1], root = argv[2];
  if (!SetEnvironmentVariableA("TRAVONE_DUMP_FRAME", argv[3])) return 2;
  // Library traces go to the debugger output for the log of this run.
  WriteProfileStringA("KORVEX", "Debug", "TRUE");
  std::thread driver(Drive, root);
  ChildResult r = RunChild("\"" + exe + "\"", root, 120000, IDOK);
  driver.join();
  WriteProfileStringA("KORVEX", "Debug", nullptr);
  if (!r.started) Fail("racer.exe did not start");
  if (r.timedOut) Fail("racer.exe did not end");
  if (r.exitCode != 0) Fail("exit code " + std::to_string(r.exitCode));
  bool asked = false;
  for (auto &b : r.boxes) {
    printf("box: [%s] %s\n", b.title.c_str(), b.text.c_str());
    asked = asked || b.title == "Travone Arcade Racing";
  }
  if (!asked) Fail("no quit question");
  printf(failures ? "race_e2e_driver: failed\n" : "race_e2e_driver: passed\n");
  return failures ? 1 : 0;
}
