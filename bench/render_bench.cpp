// Renderer benchmark: a worst-case road window (31 points, tunnel and cars on
// screen) drawn repeatedly at detail levels 2 and 3 in buffer modes 3 and 4,
// against a plain fill of the render buffer. Prints microseconds per frame
// and the ratio to the fill.
#include <chrono>
#include <cstdio>
#include <cstring>
#include "bufmode.h"
#include "frame.h"
#include "race_calls.h"
#include "race_link.h"
#include "render_world.h"
#include "scenes.h"

static double MicrosPerCall(int count, void (*fn)()) {
  fn();  // warm the caches
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; i++) fn();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / count;
}

static rtest::Scene scene;

static void Frame() {
  rtest::LoadScene(scene);
  DisplayTheRoad(OffscreenBits, Nbr_Points, tabpt, 0, 0, 1, 0, 0);
}

static void Fill() { std::memset(OffscreenBits, 77, size_t(Buffer_Largeure) * Buffer_Hauteur); }

int main() {
  scene = rtest::WorstCase();
  const int frames = 2000;
  double worst = 0;
  std::printf("%-6s %-6s %12s %12s %8s\n", "mode", "level", "us/frame", "us/fill", "ratio");
  for (int mode : {3, 4})
    for (int level : {2, 3}) {
      rtest::RenderWorld world;
      world.Setup(mode, level);
      ResetRaceCalls();
      TheCielClr = 140;
      const double frame = MicrosPerCall(frames, Frame);
      const double fill = MicrosPerCall(frames * 10, Fill);
      std::printf("%-6d %-6d %12.1f %12.2f %8.1f\n", mode, level, frame, fill, frame / fill);
      if (frame > worst) worst = frame;
    }
  std::printf("worst full-detail frame: %.1f us (limit 2000 us): %s\n", worst,
              worst < 2000 ? "met" : "NOT met");
  return worst < 2000 ? 0 : 1;
}
