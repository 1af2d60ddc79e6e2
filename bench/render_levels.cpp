// Renderer benchmark: frames of every detail level over a road window whose
// every segment carries scenery (surface and object codes that draw the most
// items), averaged over many frames. Prints microseconds per frame.
#include <chrono>
#include <cstdio>
#include "bufmode.h"
#include "flat_levels.h"
#include "frame.h"
#include "race_calls.h"
#include "race_link.h"
#include "race_setup.h"
#include "render_world.h"

namespace {

// Busy pairs: each segment draws several groups of the three passes.
const i16 kPairs[][2] = {{13, 12}, {40, 40}, {60, 53}, {17, 13}, {65, 58}, {85, 87}, {18, 56},
                         {20, 15}, {72, 73}, {16, 1},  {28, 67}, {41, 49}, {75, 76}, {61, 54}};

void Window() {
  Nbr_Points = 31;
  for (int c = 0; c <= Nbr_Points; c++) {
    RoadPoint &p = tabpt[(c + 1) % (Nbr_Points + 1)];
    p = RoadPoint{};
    p.x = (c * c * 40) - 2000;
    p.y = -c * 30;
    p.z = 300 + 2500 * c;
    const i16 *pair = kPairs[c % (sizeof kPairs / sizeof *kPairs)];
    p.surface = pair[0];
    p.object = pair[1];
    p.marking = u16(c % 4 == 0 ? 11 : 5);
    p.halfWidth = i16(c % 3 ? 0 : 1500);
    p.variant = u16(1 + c % 7);
  }
}

}  // namespace

int main() {
  static i16 marks[kTraceRows][10];
  for (int r = 0; r < kTraceRows; r++)
    for (int c = 0; c < 10; c++) marks[r][c] = i16((r * 37 + c * 1931) % 11000 - 5500);
  TraceRandMap = marks;
  ResetRaceCalls();
  Playing_Mode = 1;
  const int frames = 300;
  for (int mode : {3, 4}) {
    for (int level = 0; level < 4; level++) {
      rtest::RenderWorld world;
      world.Setup(mode, level);
      long long total = 0;
      for (int f = 0; f < frames; f++) {
        Window();
        Horizon = {-700000, 20, 40000, 0};
        const auto t0 = std::chrono::steady_clock::now();
        if (level == 0)
          FLATLEVEL1DisplayTheRoad(OffscreenBits, 0, tabpt, 0, 0, 1, 0, 0);
        else if (level == 1)
          FLATLEVEL2DisplayTheRoad(OffscreenBits, 0, tabpt, 0, 0, 1, 0, 0);
        else
          DisplayTheRoad(OffscreenBits, 0, tabpt, 0, 0, 1, 0, 0);
        total += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                     .count();
      }
      std::printf("mode %d level %d: %lld us per frame (limit %d)\n", mode, level, total / frames,
                  level < 2 ? 1000 : 2000);
    }
  }
  TraceRandMap = nullptr;
  return 0;
}
