// The race game's courses and their companions: the fifteen circuits ROAD128
// to ROAD142, their racing lines TRJT128 to TRJT142, the time records TmEx128
// to TmEx130 and the factory parameter record CPrm128 (the demonstration
// drives are recorded on these courses by drives.cpp). Files are named in
// upper case, as the library opens them. Circuits are built from a list of
// corners: the straights between them are lengthened until the mini-map's
// turtle walk closes, hills are symmetric so the height comes back, and the start
// straight stays flat and straight over the grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "circprm.h"
#include "data_files.h"
#include "datakit.h"

namespace {

struct Corner {
  int degrees;  // turn of the corner; positive to the right
  int sharp;    // curvature magnitude of its steps, 1 to 6
};

struct Design {
  const char *name;
  int scenery;
  int straight;  // base length of the straights between corners
  std::vector<Corner> corners;
  int hills;     // gentle hills on the straights
  bool crest;    // one crest steep enough to make the car jump
  bool tunnel;
  int roadside;  // which roadside scheme dresses the course
};

// Courses in circuit order (ROAD128 first). Corner turns add up to 360.
const Design kDesigns[kCircuits] = {
    {"Showcase Ring", 1, 30, {{90, 2}, {90, 2}, {90, 2}, {90, 2}}, 1, false, true, 0},
    {"Harbour Loop", 2, 18, {{90, 4}, {-45, 3}, {135, 4}, {90, 5}, {90, 3}}, 1, false, false, 1},
    {"Pine Valley", 3, 16, {{60, 3}, {60, 2}, {-60, 3}, {120, 4}, {90, 5}, {90, 3}}, 2, false, true, 2},
    {"Quarry Run", 1, 30, {{180, 6}, {-30, 2}, {120, 3}, {90, 4}}, 1, true, false, 3},
    {"Dune Circuit", 2, 22, {{90, 3}, {90, 3}, {-90, 4}, {180, 5}, {90, 3}}, 0, false, false, 1},
    {"Old Town", 3, 14, {{90, 6}, {90, 6}, {-90, 6}, {90, 6}, {90, 5}, {90, 6}}, 1, false, true, 4},
    {"Lakeside", 1, 26, {{120, 2}, {120, 2}, {120, 2}}, 1, false, false, 2},
    {"Mountain Pass", 2, 15, {{45, 3}, {-45, 3}, {90, 5}, {90, 4}, {-60, 3}, {150, 5}, {90, 4}}, 2, false, true, 3},
    {"Riverside", 3, 20, {{90, 3}, {45, 2}, {45, 2}, {90, 4}, {-30, 2}, {120, 3}}, 1, false, false, 0},
    {"Forest Sprint", 1, 18, {{90, 5}, {-90, 5}, {90, 5}, {90, 4}, {90, 4}, {90, 5}}, 1, false, false, 2},
    {"Canyon", 2, 16, {{135, 5}, {-45, 4}, {135, 5}, {135, 4}}, 2, false, true, 3},
    {"Seaside Boulevard", 3, 24, {{90, 2}, {90, 3}, {90, 2}, {90, 3}}, 0, false, false, 4},
    {"Grand Prix", 1, 20, {{90, 4}, {-45, 3}, {45, 3}, {90, 5}, {90, 4}, {-90, 4}, {180, 6}}, 1, false, true, 1},
    {"Hill Climb", 2, 18, {{90, 3}, {90, 4}, {-90, 3}, {90, 4}, {90, 5}, {90, 4}}, 2, false, false, 2},
    {"Twilight Ring", 3, 22, {{90, 4}, {90, 3}, {90, 4}, {90, 3}}, 1, false, true, 4},
};

const int kStartRun = 14;  // straight, flat steps after the line
const int kGridRun = 40;   // straight, flat steps before it (the grid is 30)

// The roadside of step k of the start run: nothing over the line, the
// roofed stand (53 and 54 alternating) on kStandSteps, terraces after it.
const int kStandFirst = 3, kStandSteps = 8;
int StartObject(int k) {
  if (k < kStandFirst) return 0;
  if (k < kStandFirst + kStandSteps) return (k % 2) ? 53 : 54;
  return (k % 2) ? 58 : 59;
}

struct Step {
  int curvature = 0, slope = 0, surface = 0, object = 0, marking = 0, width = 0;
};

struct Segment {
  bool straight;
  int steps;
  int curvature;  // corners only
  bool fixedStart;
};

// Steps of the turtle walk of the mini-map: heading in degrees, 10 a step.
struct Turtle {
  double heading = 0, x = 0, y = 0;
  void Step(int curvature) {
    heading += 2 * curvature;
    if (heading > 360) heading -= 360;
    if (heading < 0) heading += 360;
    x += cos(heading * 0.017445917748151983) * 10.0;
    y += sin(heading * 0.017445917748151983) * 10.0;
  }
};

std::vector<int> Curvatures(const std::vector<Segment> &segs) {
  std::vector<int> c;
  for (auto &s : segs)
    for (int i = 0; i < s.steps; ++i) c.push_back(s.straight ? 0 : s.curvature);
  return c;
}

void Walk(const std::vector<int> &curv, double &ex, double &ey) {
  // The map walks steps 0 .. n - 1, step 0 being a copy of step n.
  Turtle t;
  t.Step(curv.back());
  for (size_t i = 0; i + 1 < curv.size(); ++i) t.Step(curv[i]);
  ex = t.x;
  ey = t.y;
}

// Corners as runs of equal curvature; a remainder turn becomes one milder step.
std::vector<Segment> Layout(const Design &d) {
  std::vector<Segment> segs;
  segs.push_back({true, kStartRun, 0, true});
  // Curvature units are 2 degrees; rounding the running total keeps the
  // whole course at exactly one turn.
  int total = 0;
  for (size_t i = 0; i < d.corners.size(); ++i) {
    int before = total >= 0 ? (total + 1) / 2 : -((-total + 1) / 2);
    total += d.corners[i].degrees;
    int after = total >= 0 ? (total + 1) / 2 : -((-total + 1) / 2);
    int turn = after - before;
    int sign = turn < 0 ? -1 : 1;
    int left = turn * sign;
    while (left > 0) {
      int c = left >= d.corners[i].sharp ? d.corners[i].sharp : left;
      int run = left / c;
      segs.push_back({false, run, c * sign, false});
      left -= run * c;
    }
    if (i + 1 < d.corners.size()) segs.push_back({true, d.straight, 0, false});
  }
  segs.push_back({true, kGridRun, 0, true});
  return segs;
}

// Lengthens and shortens the free straights until the walk ends where it began.
std::vector<Segment> Close(const Design &d) {
  std::vector<Segment> segs = Layout(d);
  double ex, ey;
  for (int iter = 0; iter < 4000; ++iter) {
    std::vector<int> curv = Curvatures(segs);
    Walk(curv, ex, ey);
    if (ex * ex + ey * ey < 36.0) break;
    // Heading of each straight: the walk's heading when it gets there.
    double best = 0;
    int bestSeg = -1, bestDelta = 0;
    double h = 2.0 * curv.back();
    size_t at = 0;
    for (size_t s = 0; s < segs.size(); ++s) {
      if (segs[s].straight) {
        double dx = cos(h * 0.017445917748151983) * 10.0, dy = sin(h * 0.017445917748151983) * 10.0;
        double gain = -(ex * dx + ey * dy);  // > 0: one more step reduces the error
        if (gain > best) { best = gain; bestSeg = int(s); bestDelta = 1; }
        if (!segs[s].fixedStart && segs[s].steps > 6 && -gain > best) {
          best = -gain; bestSeg = int(s); bestDelta = -1;
        }
      }
      for (int i = 0; i < segs[s].steps; ++i, ++at) h += 2.0 * curv[at];
    }
    if (bestSeg < 0) break;
    segs[size_t(bestSeg)].steps += bestDelta;
  }
  if (ex * ex + ey * ey >= 100.0) throw std::runtime_error(std::string("course does not close: ") + d.name);
  return segs;
}

// Gradient profile of a symmetric hill (g > 0) or valley (g < 0): the running
// sum of slopes rises to g, comes back through -g and ends at 0; the sum of
// the gradients is 0, so the height comes back too.
std::vector<int> HillGradients(int g, int hold) {
  std::vector<int> s;
  int sign = g < 0 ? -1 : 1, m = g * sign;
  for (int v = 1; v <= m; ++v) s.push_back(v * sign);
  for (int i = 0; i < hold; ++i) s.push_back(m * sign);
  for (int v = m - 1; v >= -m; --v) s.push_back(v * sign);
  for (int i = 0; i < hold; ++i) s.push_back(-m * sign);
  for (int v = -m + 1; v <= 0; ++v) s.push_back(v * sign);
  return s;
}

// The jump: a steep climb, a crest where the gradient falls from 8 to -8 in
// two steps, and the descent back to level.
std::vector<int> CrestGradients() {
  std::vector<int> s;
  for (int v = 1; v <= 8; ++v) s.push_back(v);
  for (int i = 0; i < 4; ++i) s.push_back(8);
  s.push_back(0);
  s.push_back(-8);
  for (int i = 0; i < 4; ++i) s.push_back(-8);
  for (int v = -7; v <= 0; ++v) s.push_back(v);
  return s;
}

// Every surface and object code the renderer draws; the showcase holds them all.
const int kShowSurfaces[] = {4,  5,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22,
                             23, 24, 25, 26, 27, 28, 29, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                             45, 46, 54, 60, 61, 65, 66, 67, 68, 72, 73, 75, 76, 77, 78, 79, 80,
                             81, 82, 83, 84, 85, 86, 87, 88};
const int kShowObjects[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                            40, 41, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60,
                            61, 62, 63, 64, 65, 66, 67, 72, 73, 75, 76, 77, 78, 79, 80, 81, 82,
                            83, 84, 85, 86, 87, 88};

// Roadside schemes: what straights and corners carry, cycled along the course.
struct Scheme {
  std::vector<int> straightSurface, straightObject, cornerSurface, cornerObject;
  int lineMarking;
};
const Scheme kSchemes[] = {
    {{0}, {0}, {0}, {0}, 3},
    {{35, 36, 37, 0, 38, 39, 40, 0}, {1, 13, 13, 1, 0, 12, 1, 13}, {65, 66, 0, 67, 68}, {84, 0, 28, 0, 12}, 5},
    {{0, 0, 17, 0}, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, {0, 61, 0}, {30, 31, 15, 32, 18, 35}, 3},
    {{7, 0, 7, 0}, {60, 61, 8, 62, 9, 63, 10, 64, 11, 65}, {7, 0, 7}, {30, 33, 34, 66, 67, 32}, 4},
    {{85, 86, 20, 87, 21, 88, 22, 0, 72, 73, 28}, {6, 0, 41, 0, 28, 0, 36, 0, 37}, {65, 75, 76, 77, 78}, {79, 80, 81, 82, 83}, 5},
};

struct Course {
  int scenery;
  std::vector<Step> steps;  // steps[1] .. steps[n]
};

Course Build(const Design &d, int index) {
  std::vector<Segment> segs = Close(d);
  Course c;
  c.scenery = d.scenery;
  c.steps.resize(1);
  for (auto &s : segs)
    for (int i = 0; i < s.steps; ++i) {
      Step st;
      st.curvature = s.straight ? 0 : s.curvature;
      st.marking = s.straight ? 0 : 2;
      c.steps.push_back(st);
    }
  int n = int(c.steps.size()) - 1;
  if (n < 150 || n > 400) throw std::runtime_error(std::string("course length out of range: ") + d.name);

  // Hills on the free straights (never on the start or the grid).
  int hills = d.hills + (d.crest ? 1 : 0);
  int at = 0, placed = 0;
  bool crestDone = !d.crest;
  for (size_t si = 0; si < segs.size() && placed < hills; ++si) {
    int first = at + 1;
    at += segs[si].steps;
    if (!segs[si].straight || segs[si].fixedStart) continue;
    std::vector<int> grad = !crestDone ? CrestGradients()
                                       : HillGradients((placed % 2) ? -1 : 1, 2);
    if (int(grad.size()) > segs[si].steps) continue;
    int start = first + (segs[si].steps - int(grad.size())) / 2;
    int prev = 0;
    for (size_t k = 0; k < grad.size(); ++k) {
      c.steps[size_t(start) + k].slope = grad[k] - prev;
      prev = grad[k];
    }
    crestDone = true;
    ++placed;
  }
  if (!crestDone) throw std::runtime_error(std::string("no straight for the crest: ") + d.name);

  const Scheme &sc = kSchemes[d.roadside];
  size_t sCount = 0, cCount = 0;
  for (int k = 1; k <= n; ++k) {
    Step &st = c.steps[size_t(k)];
    bool straight = st.curvature == 0;
    if (straight) {
      st.surface = sc.straightSurface[sCount % sc.straightSurface.size()];
      st.object = sc.straightObject[sCount % sc.straightObject.size()];
      st.marking = sc.lineMarking;
      ++sCount;
    } else {
      st.surface = sc.cornerSurface[cCount % sc.cornerSurface.size()];
      st.object = sc.cornerObject[cCount % sc.cornerObject.size()];
      st.width = 500;
      ++cCount;
    }
  }

  // Start and grid: wide road, painted lines; after the line an open
  // view, a roofed grandstand, then open terraces.
  for (int k = 1; k <= kStartRun; ++k) {
    Step &st = c.steps[size_t(k)];
    st.surface = 0;
    st.object = StartObject(k);
    st.marking = 5;
    st.width = 1500;
  }
  for (int k = n - kGridRun + 1; k <= n; ++k) {
    Step &st = c.steps[size_t(k)];
    st.surface = 0;
    st.object = (k % 3 == 0) ? 13 : 1;
    st.marking = 5;
    st.width = 1500;
  }
  c.steps[1].marking = c.steps[2].marking = kFinishMarking;

  int free0 = kStartRun + 1, freeN = n - kGridRun;
  if (index == 0) {
    // The showcase: every code on its own steps, surfaces and objects paired.
    size_t items = std::max(sizeof(kShowSurfaces), sizeof(kShowObjects)) / sizeof(int);
    int room = freeN - free0 + 1;
    int per = std::max(1, std::min(3, room / int(items)));
    for (size_t i = 0; i < items; ++i) {
      for (int r = 0; r < per; ++r) {
        int k = free0 + int(i) * per + r;
        if (k > freeN) break;
        Step &st = c.steps[size_t(k)];
        st.surface = i < sizeof(kShowSurfaces) / sizeof(int) ? kShowSurfaces[i] : 0;
        // A checkpoint counts on every step that carries it: one step each,
        // so that a lap earns about its own time.
        if (r > 0 && (st.surface == 4 || st.surface == 5 || st.surface == 11)) st.surface = 0;
        st.object = i < sizeof(kShowObjects) / sizeof(int) ? kShowObjects[i] : 0;
        st.marking = st.curvature ? 2 : 3 + int(i % 3);
      }
    }
    // Painted markings of the flat levels' road patch.
    for (int k = freeN - 3; k <= freeN; ++k) c.steps[size_t(k)].marking = 11;
  } else {
    if (d.tunnel) {
      // Into the longest free straight: a portal, shared-wall segments, a
      // restart of the walls, more segments.
      int best = -1, bestLen = 0, pos = 0;
      for (auto &s : segs) {
        if (s.straight && !s.fixedStart && s.steps > bestLen) { bestLen = s.steps; best = pos + 1; }
        pos += s.steps;
      }
      const int tunnel[] = {8, 9, 9, 9, 9, 10, 9, 9, 46};
      int len = int(sizeof(tunnel) / sizeof(int));
      if (best > 0 && bestLen >= len) {
        for (int i = 0; i < len; ++i) {
          Step &st = c.steps[size_t(best + (bestLen - len) / 2 + i)];
          st.surface = (i == 0 && index % 2) ? 45 : tunnel[i];
          st.object = 0;
          st.width = 0;
        }
      }
    }
    // A long raised crossing somewhere on the grid side, a banner after the line.
    c.steps[size_t(free0)].object = 6;
    c.steps[size_t(freeN)].object = 47;
  }
  // Checkpoints of the arcade race, away from the line.
  const int checks[3] = {4, 5, 11};
  for (int j = 0; j < 3; ++j) {
    int k = free0 + (freeN - free0) * (j + 1) / 4;
    if (index == 0) continue;  // the showcase has its own
    c.steps[size_t(k)].surface = checks[j];
  }
  return c;
}

std::vector<u8> RoadFile(const Course &c) {
  int n = int(c.steps.size()) - 1;
  CircuitRoad road;
  memset(&road, 0, sizeof(road));
  road.stepCount = u16(n);
  road.scenery = u16(c.scenery);
  auto put = [&](int slot, const Step &s) {
    RoadStep &r = road.steps[slot];
    r.curvature = i16(s.curvature);
    r.slope = i16(s.slope);
    r.surface = i16(s.surface);
    r.object = i16(s.object);
    r.marking = i16(s.marking);
    r.extraHalfWidth = i16(s.width);
  };
  for (int k = 1; k <= n; ++k) put(k, c.steps[size_t(k)]);
  // The window reads step 0 and steps n + 1 to n + 4: the course goes on.
  put(0, c.steps[size_t(n)]);
  for (int k = 1; k <= 4; ++k) put(n + k, c.steps[size_t(k)]);
  road.steps[0].marking = 5;
  F1_FormatRoadData(&road);
  const u8 *b = reinterpret_cast<const u8 *>(&road);
  return std::vector<u8>(b, b + sizeof(road));
}

// Four lines per step: lateral offsets that cut to the inside of the bends
// and speeds that fall with the sharpest curvature a few steps ahead.
const int kLanes[4] = {-3000, -1000, 1000, 3000};

std::vector<u8> PathFile(const Course &c, const int (&lanes)[4] = kLanes) {
  int n = int(c.steps.size()) - 1;
  auto step = [&](int k) -> const Step & { return c.steps[size_t((k - 1 + 100 * n) % n + 1)]; };
  std::vector<u8> out;
  for (int rec = 0; rec < kSavedPathRecords; ++rec) {
    int k = rec == 0 ? n : rec;
    int sharp = 0, bend = 0;
    for (int a = 0; a < 7; ++a) {
      int cv = step(k + a).curvature;
      if (std::abs(cv) > sharp) sharp = std::abs(cv);
      if (a < 3) bend += cv;
    }
    bool tunnel = false;
    for (int a = -1; a < 3; ++a) {
      int s = step(k + a).surface;
      tunnel = tunnel || s == 8 || s == 9 || s == 10 || s == 45;
    }
    int shift = std::max(-1500, std::min(1500, bend * 150));
    int speed = 4300 - 260 * sharp;
    for (int l = 0; l < 4; ++l) {
      int x = lanes[l] + shift;
      int limit = tunnel ? 3000 : 4000;
      x = std::max(-limit, std::min(limit, x));
      datakit::PutBE16(out, u16(i16(-x)));
      datakit::PutBE16(out, u16(speed - 40 * l));
    }
  }
  return out;
}

int LapSeconds(const Course &c) {
  int n = int(c.steps.size()) - 1;
  return (n * 2500) / 13500 + 1;
}

void WriteCourses(const std::string &root) {
  std::vector<Course> courses;
  for (int i = 0; i < kCircuits; ++i) courses.push_back(Build(kDesigns[i], i));
  for (int i = 0; i < kCircuits; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "DATA/ROAD%d", 128 + i);
    datakit::WriteFile(root, name, RoadFile(courses[size_t(i)]));
    snprintf(name, sizeof(name), "DATA/TRJT%d", 128 + i);
    datakit::WriteFile(root, name, PathFile(courses[size_t(i)]));
  }
  // Time records by difficulty: more time on the easier levels.
  static const int margin[3] = {25, 15, 8};
  for (int d = 0; d < 3; ++d) {
    std::vector<u8> out;
    for (int i = 0; i < kCircuits; ++i) {
      int n = int(courses[size_t(i)].steps.size()) - 1;
      datakit::PutBE16(out, 0);
      datakit::PutBE16(out, u16(LapSeconds(courses[size_t(i)]) + margin[d]));
      datakit::PutBE16(out, u16(n > 320 ? 2 : 3));
      datakit::PutBE16(out, 0);
    }
    char name[32];
    snprintf(name, sizeof(name), "DATA/TMEX%d", 128 + d);
    datakit::WriteFile(root, name, out);
  }
  CircParamBlock prm;
  F1_InitDefault(&prm);
  F1_FormatTabCircParamData(&prm);
  const u8 *b = reinterpret_cast<const u8 *>(&prm);
  datakit::WriteFile(root, "DATA/CPRM128", std::vector<u8>(b, b + sizeof(prm)));
  datakit::WriteText(root, "DATA/Travone.ini", "[Music]\r\nType = 1\r\n");
}

datakit::Writer w("circuits", WriteCourses);

}  // namespace

namespace datakit {

void WriteStraightCourse(const std::string &root, int circuit) {
  if (circuit < 0 || circuit >= kCircuits) throw std::runtime_error("no circuit " + std::to_string(circuit));
  Course c;
  c.scenery = 1;
  c.steps.resize(321);
  for (size_t k = 1; k < c.steps.size(); ++k) c.steps[k].marking = 3;
  c.steps[1].marking = c.steps[2].marking = kFinishMarking;
  // The other cars keep to the road's edges, out of the way of a car that
  // drives straight on from the grid.
  static const int edges[4] = {-6500, -6000, 6000, 6500};
  WriteFile(root, "DATA/ROAD" + std::to_string(128 + circuit), RoadFile(c));
  WriteFile(root, "DATA/TRJT" + std::to_string(128 + circuit), PathFile(c, edges));
}

}  // namespace datakit
