// Screen captures for end-to-end drivers under Wine: the X screen as the X
// server shows it, taken by the run script's loop (tests/shotwatch.sh) on
// request through the driver's scratch directory.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t *At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  bool Dark(int x, int y) const {
    const uint8_t *p = At(x, y);
    return p[0] + p[1] + p[2] < 150;
  }
};

// Captures into <work>\<relative> (relative with '/'), <work> the scratch
// directory the run script watches, and reads the picture.
inline bool CaptureScreen(const std::string &work, const std::string &relative, Shot &shot) {
  auto exists = [](const std::string &p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; };
  auto read = [](const std::string &p, std::vector<uint8_t> &data) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  std::string req = work + "\\xreq", done = work + "\\xdone";
  DeleteFileA(done.c_str());
  {
    std::ofstream out(req + ".tmp", std::ios::binary);
    out << "shot " << relative << "\n";
    if (!out) return false;
  }
  if (!MoveFileExA((req + ".tmp").c_str(), req.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  DWORD start = GetTickCount();
  while (!exists(done)) {
    if (GetTickCount() - start > 20000) return false;
    Sleep(50);
  }
  Sleep(50);
  std::vector<uint8_t> answer;
  bool ok = read(done, answer) && !answer.empty() && answer[0] == '0';
  DeleteFileA(done.c_str());
  std::string path = relative;
  for (char &c : path)
    if (c == '/') c = '\\';
  std::vector<uint8_t> ppm;
  if (!ok || !read(work + "\\" + path, ppm)) return false;
  ppm.push_back(0);
  int maxval = 0, consumed = 0;
  if (sscanf(reinterpret_cast<const char *>(ppm.data()), "P6 %d %d %d%n", &shot.w, &shot.h, &maxval, &consumed) != 3)
    return false;
  size_t begin = static_cast<size_t>(consumed) + 1, n = static_cast<size_t>(shot.w) * shot.h * 3;
  if (ppm.size() < begin + n) return false;
  shot.rgb.assign(ppm.begin() + begin, ppm.begin() + begin + n);
  return true;
}

// Captures again, waitMs apart, until faults(shot) finds nothing, at most
// tries times (a loaded machine may paint late). Returns what the last
// capture showed wrong.
template <class Faults>
std::vector<std::string> CaptureUntilDrawn(const std::string &work, const std::string &relative, Faults faults,
                                           int tries, DWORD waitMs) {
  std::vector<std::string> found;
  for (int i = 0; i < tries; ++i) {
    Sleep(waitMs);
    Shot shot;
    if (!CaptureScreen(work, relative, shot)) return {"no capture of the screen"};
    found = faults(shot);
    if (found.empty()) break;
  }
  return found;
}
