// Drives a race of racer.exe under Wine and looks at it: asks for the frame
// dump, checks the dumped render buffer by its palette indexes (sky on top,
// road at the bottom, opponents on it), then the screen as the X server
// shows it against the dumps' colours (sky, grass, road, top bar, cockpit),
// the same screen after a window has covered the game, and the quit
// question's box, text and buttons on the screen before it is answered.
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
#include "test_exit_win.h"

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

// ---- the screen as the X server shows it ----
// The test script captures the X screen when asked: the driver writes the
// picture's name to CAPTURE.REQ in the data root, the script answers with
// <name>.PPM (a 24-bit picture of the whole screen, through the colormap
// installed on the 8-bit display).

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
    const unsigned char *p = &rgb[(size_t(y) * width + x) * 3];
    return unsigned(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

bool ReadPpm(const std::string &path, Shot *s) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  int w = 0, h = 0, max = 0;
  bool ok = fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && max == 255 && w > 0 && h > 0 &&
            w <= 8192 && h <= 8192 && fgetc(f) != EOF;
  if (ok) {
    s->width = w;
    s->height = h;
    s->rgb.resize(size_t(w) * h * 3);
    ok = fread(s->rgb.data(), 1, s->rgb.size(), f) == s->rgb.size();
  }
  fclose(f);
  return ok;
}

bool CaptureScreen(const std::string &root, const std::string &name, Shot *s) {
  const std::string req = root + "\\CAPTURE.REQ", tmp = root + "\\CAPTURE.TMP",
                    out = root + "\\" + name + ".PPM";
  DeleteFileA(out.c_str());
  FILE *f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  fputs(name.c_str(), f);
  fclose(f);
  if (!MoveFileExA(tmp.c_str(), req.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  // The script removes the request once the picture is whole.
  for (int i = 0; i < 300; ++i) {
    if (GetFileAttributesA(req.c_str()) == INVALID_FILE_ATTRIBUTES)
      return ReadPpm(out, s);
    Sleep(50);
  }
  return false;
}

bool Near(unsigned a, unsigned b, int tolerance) {
  for (int sh = 0; sh <= 16; sh += 8) {
    int d = int((a >> sh) & 255) - int((b >> sh) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

unsigned PaletteRgb(const Picture &p, int index) {
  return unsigned(p.palette[3 * index]) << 16 | p.palette[3 * index + 1] << 8 | p.palette[3 * index + 2];
}

// Screen colours of the game's colour groups, from the dumped world palette
// (game colour c is palette entry c + 9).
enum Group { SKY_COLOURS, GRASS_COLOURS, ROAD_COLOURS, COCKPIT_COLOURS, GROUPS };
struct Colours {
  std::vector<unsigned> group[GROUPS];
  explicit Colours(const Picture &pal) {
    for (int c = 1; c < 246; ++c) {
      int g = (c >= 80 && c <= 95) || c == 106 || c == 112 || c == 222 ? SKY_COLOURS
              : (c >= 48 && c <= 63) || (c >= 96 && c <= 111)     ? GRASS_COLOURS
              : c >= 32 && c <= 47                                 ? ROAD_COLOURS
              : c >= 64 && c <= 79                                 ? COCKPIT_COLOURS
                                                                   : -1;
      if (g >= 0) group[g].push_back(PaletteRgb(pal, c + kEntryOffset));
    }
  }
  bool In(int g, unsigned rgb) const {
    for (unsigned v : group[g])
      if (Near(rgb, v, 8)) return true;
    return false;
  }
};

struct Rect {
  int x1, y1, x2, y2;  // client coordinates, inclusive
};

// Parts of the screen that change while the race runs: the counters of the
// top bar and of the cockpit, the steering mark and the wheels beside it.
const Rect kLive[] = {
    {228, 0, 296, 24},    // lap time
    {324, 0, 372, 24},    // race clock
    {446, 0, 496, 24},    // place
    {236, 284, 420, 356}, // rev bar, revs, speed, gear
    {300, 240, 340, 270}, // steering mark
    {0, 260, 139, 340},   // wheels
    {500, 260, 639, 340},
};

bool Live(int x, int y) {
  for (const Rect &r : kLive)
    if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
  return false;
}

// Pixels of r (live parts left out unless asked) showing the back screen
// dump's colour, of those compared.
struct Match {
  long same = 0, total = 0;
  bool AtLeast(int percent) const { return total > 0 && same * 100 >= total * percent; }
};
Match Compare(const Shot &s, POINT o, const Picture &back, Rect r, bool live = false) {
  Match m;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      if (!live && Live(x, y)) continue;
      ++m.total;
      m.same += Near(s.At(o.x + x, o.y + y), PaletteRgb(back, back.pixels[size_t(y) * back.width + x]), 8);
    }
  return m;
}

// Share in percent of the pixels of r showing colours of group g; black
// pixels (the enlarged modes' dark lines) are left out.
long Share(const Shot &s, POINT o, const Colours &c, int g, Rect r) {
  long n = 0, total = 0;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      const unsigned v = s.At(o.x + x, o.y + y);
      if (v == 0) continue;
      ++total;
      n += c.In(g, v);
    }
  return total * 4 >= long(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1) ? n * 100 / total : 0;
}

// Pixels of r that differ between two captures.
long Differing(const Shot &a, const Shot &b, POINT o, Rect r) {
  long n = 0;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) n += a.At(o.x + x, o.y + y) != b.At(o.x + x, o.y + y);
  return n;
}

// The game's place on the screen and its colours, for the quit question's
// check (found by CheckScreen).
// Set before the game is asked to quit.
POINT gOrigin;
Picture gBack;
std::atomic<bool> gHaveBack{false};

// Where the client area stands on the X screen: Wine's own idea of it, or
// near it where the top bar's labels are found (without a window manager
// the two may differ by the frame's width).
POINT ClientOrigin(HWND w, const Shot &s, const Picture &back) {
  POINT p = {0, 0};
  ClientToScreen(w, &p);
  POINT best = p;
  long bestSame = -1;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const POINT o = {p.x + dx, p.y + dy};
      long same = 0;
      for (int y = 2; y <= 22; ++y)
        for (int x = 160; x < 560; x += 2)
          same += Near(s.At(o.x + x, o.y + y), PaletteRgb(back, back.pixels[size_t(y) * back.width + x]), 8);
      if (same > bestSame) bestSame = same, best = o;
    }
  return best;
}

// The race as the player sees it, while it runs: the top bar's labels and
// the cockpit panel as the game drew them (its back screen), sky on top,
// road in the middle at the bottom and grass beside it in the game's
// colours. Then a window covers the game and goes: the repainted screen
// shows the same labels, cockpit and the counters that only change now and
// then (best lap, lap count).
void CheckScreen(HWND w, const Picture &buffer, const Picture &back, const std::string &root) {
  Shot shot;
  if (!CaptureScreen(root, "SCREEN", &shot)) return Fail("no capture of the screen");
  const POINT o = ClientOrigin(w, shot, back);
  gOrigin = o;
  gBack = back;
  gHaveBack = true;
  // Without a window manager Wine does not maximise the window, and its
  // client may end above the picture's last rows: the rows compared end
  // with the last one the screen shows.
  int bottom = 479;
  while (bottom > 300) {
    bool shown = false;
    for (int x = 0; x < 640 && !shown; ++x) shown = shot.At(o.x + x, o.y + bottom) != 0;
    if (shown) break;
    --bottom;
  }
  if (bottom < 479) printf("screen: the window shows rows 0 to %d of the picture\n", bottom);
  const bool enlarged = buffer.width == 320;
  const int rows = enlarged ? 393 : buffer.height - 62;
  const Colours colours(back);
  const Rect labels[4] = {{165, 2, 205, 22}, {285, 2, 320, 22}, {415, 2, 445, 22}, {515, 2, 545, 22}};
  Match lab;
  for (const Rect &r : labels) {
    Match m = Compare(shot, o, back, r);
    lab.same += m.same;
    lab.total += m.total;
  }
  printf("screen: client at (%ld, %ld); top bar labels %ld of %ld pixels as drawn\n", long(o.x),
         long(o.y), lab.same, lab.total);
  if (!lab.AtLeast(98)) Fail("the top bar's labels are not on the screen");
  const long sky = Share(shot, o, colours, SKY_COLOURS, {0, 25, 639, 25 + rows / 12});
  // The lower race picture above the cockpit's top edge.
  const long road = Share(shot, o, colours, ROAD_COLOURS, {0, 25 + rows / 2, 639, 25 + rows * 4 / 5});
  const long grass = Share(shot, o, colours, GRASS_COLOURS, {0, 25 + rows / 3, 639, 25 + rows - 1});
  printf("screen: sky %ld%% of the top rows; road %ld%%, grass %ld%% of the lower race picture\n",
         sky, road, grass);
  if (sky < 70) Fail("no sky on the screen");
  // The enlarged modes' low detail draws road and grass in other colours.
  if (!enlarged && road < 20) Fail("no road on the screen");
  if (!enlarged && grass < 3) Fail("no grass on the screen");
  if (!enlarged) {
    Match cockpit = Compare(shot, o, back, {0, 266, 639, bottom});
    const long share = Share(shot, o, colours, COCKPIT_COLOURS, {0, 266, 639, bottom});
    printf("screen: cockpit %ld of %ld pixels as drawn, %ld%% in cockpit colours\n", cockpit.same,
           cockpit.total, share);
    if (!cockpit.AtLeast(95) || share < 30) Fail("the cockpit is not on the screen");
  }

  // A window over the game, then gone: the game paints its picture again.
  Shot before;
  if (!CaptureScreen(root, "BEFORE", &before)) return Fail("no capture before the repaint");
  HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "STATIC", "",
                               WS_POPUP, o.x + 20, o.y, 600, 470, nullptr, nullptr, nullptr, nullptr);
  if (!cover) return Fail("no covering window");
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  UpdateWindow(cover);
  Sleep(500);
  DestroyWindow(cover);
  // The repaint may lag on a loaded machine: captures until it is whole,
  // for up to about 10 s.
  const Rect kept[] = {{0, 0, 323, 24}, {395, 0, 445, 24}, {497, 0, 545, 24}};
  Shot after;
  long topDiff = 0;
  Match cockpit;
  for (int attempt = 1;; ++attempt) {
    Sleep(700);
    if (!CaptureScreen(root, "REPAINT", &after)) return Fail("no capture after the repaint");
    // The labels and the best lap: not the race clock (to its tenths, x 331
    // to 388), the place or the lap count (x 549 on), which change when the
    // countdown ends between the two captures (the lap count goes from 0 to 1).
    topDiff = 0;
    for (const Rect &r : kept) topDiff += Differing(before, after, o, r);
    cockpit = Compare(after, o, back, {0, 341, 639, bottom});
    const bool whole = topDiff <= 20 && (enlarged || cockpit.AtLeast(95));
    if (whole || attempt == 12) {
      if (attempt > 1) printf("repaint: capture %d\n", attempt);
      break;
    }
  }
  printf("repaint: %ld pixels of the top bar's labels and best lap differ; cockpit %ld of %ld as drawn\n",
         topDiff, cockpit.same, cockpit.total);
  if (topDiff > 20) {
    // Where, for a look at the two captures.
    int x1 = 639, x2 = 0;
    for (const Rect &r : kept)
      for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
          if (before.At(o.x + x, o.y + y) != after.At(o.x + x, o.y + y)) x1 = std::min(x1, x), x2 = std::max(x2, x);
    printf("repaint: the top bar differs from x %d to %d\n", x1, x2);
    Fail("the top bar differs after a repaint");
  }
  if (!enlarged && !cockpit.AtLeast(95)) Fail("the cockpit is not on the screen after a repaint");
}

// The quit question as the screen shows it: a light box (its face may be
// dithered on the 8-bit display) with dark text pixels in its message and
// in both of its buttons. Returns what is wrong, with the measures printed
// when asked.
std::vector<std::string> QuitBoxFaults(HWND box, const std::string &root, bool print) {
  std::vector<std::string> faults;
  auto fault = [&](const char *why) {
    faults.push_back(why);
    return faults;
  };
  Shot s;
  if (!CaptureScreen(root, "QUITBOX", &s)) return fault("no capture of the quit question");
  auto count = [&](RECT a, bool dark) {
    long n = 0;
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) {
        unsigned v = s.At(x, y);
        if (v >> 24) continue;  // off the screen
        int r = int(v >> 16 & 255), g = int(v >> 8 & 255), b = int(v & 255);
        n += dark ? r + g + b < 200 : r > 150 && g > 150 && b > 150;
      }
    return n;
  };
  RECT r;
  if (!GetWindowRect(box, &r)) return fault("the quit question has no place");
  const long area = long(r.right - r.left) * (r.bottom - r.top);
  const long light = count(r, false);
  RECT text = r;
  HWND buttons[2] = {GetDlgItem(box, IDOK), GetDlgItem(box, IDCANCEL)};
  RECT b0;
  if (buttons[0] && GetWindowRect(buttons[0], &b0)) text.bottom = b0.top;  // the message above them
  text.top += 24;  // below any caption
  const long words = count(text, true);
  if (print)
    printf("quit question %ldx%ld: %ld light pixels, %ld dark pixels in its message\n",
           long(r.right - r.left), long(r.bottom - r.top), light, words);
  if (area <= 0 || light * 2 < area) fault("the quit question's box is not drawn");
  if (words < 100) fault("no text in the quit question");
  for (HWND b : buttons) {
    RECT br;
    if (!b || !GetWindowRect(b, &br)) {
      fault("a button of the quit question is missing");
      continue;
    }
    const long n = count(br, true);
    if (print) printf("button: %ld dark pixels\n", n);
    if (n < 20) fault("a button of the quit question has no caption on the screen");
  }
  // The pause picture (200 x 40 at the top left, its text and background
  // colours only) stays whole under the box, not cut by the race picture.
  if (!gHaveBack) return faults;
  const unsigned ink = PaletteRgb(gBack, 246 + kEntryOffset), ground = PaletteRgb(gBack, 2 + kEntryOffset);
  long pause = 0, total = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const int sx = gOrigin.x + x, sy = gOrigin.y + y;
      if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) continue;
      ++total;
      const unsigned v = s.At(sx, sy);
      pause += Near(v, ink, 8) || Near(v, ground, 8);
    }
  if (print) printf("pause picture: %ld of %ld pixels\n", pause, total);
  if (total == 0 || pause * 100 < total * 98) fault("the pause picture is not whole");
  return faults;
}

// A loaded machine may place and paint the box late: the screen is captured
// again until the box shows whole, for at most about 10 s.
void CheckQuitBox(HWND box, const std::string &root) {
  Sleep(300);
  for (int tries = 1; tries < 20 && !QuitBoxFaults(box, root, false).empty(); ++tries) Sleep(500);
  for (const std::string &why : QuitBoxFaults(box, root, true)) Fail(why);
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
    } else if (!ReadDump(screen, &back) || back.width < 640 || back.height < 480) {
      Fail("screen dump unreadable or smaller than 640 x 480");
    } else {
      CheckDump(buffer);
      CheckScreen(w, buffer, back, root);
    }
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
  ChildResult r = RunChild("\"" + exe + "\"", root, 120000, IDOK,
                           [&](void *box) { CheckQuitBox(static_cast<HWND>(box), root); });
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
  return TestExit(failures ? 1 : 0);
}
