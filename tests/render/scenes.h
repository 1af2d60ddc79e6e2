// Fixed road windows for the golden frames, the safety runs and the
// benchmark: straight, curves, crest, dip, tunnels, walls, finish, cars.
#pragma once
#include <string>
#include <vector>
#include "road_window.h"

namespace rtest {

struct Scene {
  std::string name;
  int points;        // Nbr_Points
  i32 firstZ;        // depth of the nearest point
  i32 curve;         // x second difference per point
  i32 slope;         // y second difference per point (negative: uphill)
  i32 crestAt;       // the slope turns at this point (0: never)
  i16 surface[32];   // surface code per point (0: plain road 1)
  i16 object[32];
  u16 marking[32];
  i16 halfWidth;     // extra half-width of every point (-1: 0 to 400 by turns)
  i32 carsZ[9];      // depth of each car (0: none)
  i32 carsX[9];
  i32 lateral, pitch, height;
};

std::vector<Scene> GoldenScenes();
// The benchmark's worst case: 31 points, a tunnel and cars on screen.
Scene WorstCase();

// Fills tabpt, Nbr_Points, the cars and the horizon from a scene.
void LoadScene(const Scene &s);

}  // namespace rtest
