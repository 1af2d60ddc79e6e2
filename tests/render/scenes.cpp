// The fixed road windows of the renderer's tests and benchmark.
#include "scenes.h"
#include "cars.h"
#include <cstring>

namespace rtest {

static Scene Base(const std::string &name) {
  Scene s;
  s.name = name;
  s.points = 16;
  s.firstZ = -800;
  s.curve = 0;
  s.slope = 0;
  s.crestAt = 0;
  for (int i = 0; i < 32; i++) {
    s.surface[i] = 1;
    s.object[i] = 0;
    s.marking[i] = 5;
  }
  for (int c = 0; c < 9; c++) s.carsZ[c] = 0, s.carsX[c] = 0;
  s.halfWidth = -1;
  s.lateral = 0;
  s.pitch = 0;
  s.height = 0;
  return s;
}

std::vector<Scene> GoldenScenes() {
  std::vector<Scene> out;
  out.push_back(Base("straight"));
  Scene left = Base("curve_left");
  left.curve = -150;
  out.push_back(left);
  Scene right = Base("curve_right");
  right.curve = 220;
  right.lateral = 400;
  for (int i = 0; i < 32; i++) right.marking[i] = i < 6 ? 2 : 4;  // kerbs near
  out.push_back(right);
  Scene crest = Base("crest");
  crest.slope = -40;
  crest.crestAt = 5;
  out.push_back(crest);
  Scene tunnel = Base("tunnel");
  for (int i = 0; i < 32; i++) tunnel.surface[i] = i >= 4 && i <= 10 ? 9 : 1;
  tunnel.surface[3] = 8;
  out.push_back(tunnel);
  Scene inside = Base("inside_tunnel");
  for (int i = 0; i < 32; i++) inside.surface[i] = i < 6 ? 9 : (i == 6 ? 10 : 1);
  inside.curve = 80;
  out.push_back(inside);
  Scene finish = Base("finish");
  finish.marking[1] = 1000;
  finish.marking[2] = 1000;
  out.push_back(finish);
  // Just past the start line, as on every generated circuit: grandstands
  // (objects 53 and 54) with their roofs on posts beside the road, the
  // nearest roof and fences reaching behind the camera.
  Scene stands = Base("grandstands");
  for (int i = 0; i < 32; i++) stands.object[i] = i <= 12 ? (i % 2 ? 53 : 54) : 0;
  stands.marking[0] = 1000;
  out.push_back(stands);
  // The start run as the data kit lays it, seen from a car under the roofed
  // stand and off the road's centre: the nearest roofs reach behind the
  // camera and fill the upper corners, the terraces follow.
  Scene overhead = Base("stand_overhead");
  overhead.firstZ = -1200;
  overhead.halfWidth = 1500;
  overhead.lateral = 3000;
  for (int i = 0; i < 32; i++) overhead.object[i] = i <= 5 ? (i % 2 ? 53 : 54) : i <= 9 ? (i % 2 ? 58 : 59) : 0;
  out.push_back(overhead);
  Scene walls = Base("low_walls");
  for (int i = 0; i < 32; i++) walls.surface[i] = i >= 2 && i <= 9 ? 7 : 1;
  walls.curve = -60;
  out.push_back(walls);
  Scene ground = Base("plain_ground");
  for (int i = 0; i < 32; i++) ground.object[i] = (i >= 3 && i <= 6) || i >= 11 ? 47 : 0;
  out.push_back(ground);
  Scene near = Base("cars_near");
  near.carsZ[0] = 1800, near.carsX[0] = -1800;
  near.carsZ[1] = 3200, near.carsX[1] = 2000;
  near.carsZ[2] = 700, near.carsX[2] = 2500;
  out.push_back(near);
  Scene far = Base("cars_far");
  far.curve = 90;
  for (int c = 0; c < 9; c++) far.carsZ[c] = 6000 + 3500 * c, far.carsX[c] = (c % 2 ? 2000 : -2000);
  out.push_back(far);
  Scene dip = Base("dip_pitch");
  dip.slope = 60;
  dip.pitch = 9000;
  dip.height = -200;
  dip.points = 31;
  out.push_back(dip);
  return out;
}

Scene WorstCase() {
  Scene s = Base("worst_case");
  s.points = 31;
  s.curve = 60;
  for (int i = 0; i < 32; i++) s.surface[i] = (i >= 2 && i <= 12) ? 9 : (i == 13 ? 10 : (i == 1 ? 8 : 1));
  for (int c = 0; c < 9; c++) s.carsZ[c] = 1500 + 4000 * c, s.carsX[c] = (c % 2 ? 1800 : -1800);
  return s;
}

void LoadScene(const Scene &s) {
  Nbr_Points = i16(s.points);
  i32 x = 0, dx = 0, y = 40, dy = 0;
  for (int i = 0; i <= s.points; i++) {
    RoadPoint &p = tabpt[i];
    p = RoadPoint{};
    p.x = x;
    p.y = y;
    p.z = s.firstZ + 2500 * i;
    p.surface = s.surface[i];
    p.object = s.object[i];
    p.marking = s.marking[i];
    p.halfWidth = s.halfWidth >= 0 ? s.halfWidth : i16((i % 5) * 100);
    p.step = u16(i + 1);
    p.variant = u16(1 + (i * 3) % 7);
    dx += s.curve;
    x += dx;
    const i32 slope = (s.crestAt && i >= s.crestAt) ? -s.slope * 2 : s.slope;
    dy += slope;
    y += dy;
  }
  Horizon = {1, 20, 40000, 0};
  for (int c = 0; c < F1_CARS; c++) {
    tabf1[c] = F1Car{};
    tabf1[c].control = F1_CONTROL_LOCAL;
    tabf1[c].z = c < 9 && s.carsZ[c] ? s.carsZ[c] : -100000;
    tabf1[c].x = c < 9 ? s.carsX[c] : 0;
    tabf1[c].trackPos = 2500 * (c + 3);
  }
  for (int c = 0; c < 20; c++) TabOrder[c] = u16(c);
}

}  // namespace rtest
