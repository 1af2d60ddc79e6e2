// The demonstration drives Auto128 to Auto130: each is driven on its circuit
// by the race harness's autopilot through the game's own race loop and saved
// with the game's writer, so the attract mode replays a car that stays on
// the road. A drive is kept only when its replay runs its whole length
// without a collision at every detail setting, the renderer's effects on the
// race included. Runs after the circuits, racing lines and parameter record
// exist.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data_files.h"
#include "datakit.h"
#include "race_harness.h"

namespace {

// Circuit index of each demonstration, as the attract mode plays them.
const int kDemoCircuits[3] = {4, 9, 11};
// Lateral offsets the autopilot tries until a drive has no collision.
const int kLanes[] = {0, -800, 800, -1600, 1600};

void WriteDrives(const std::string &root) {
  std::filesystem::path back = std::filesystem::current_path();
  if (!raceharness::Startup(root)) throw std::runtime_error("drives: the data tree is not usable");
  for (int d = 0; d < 3; ++d) {
    bool ok = false;
    for (int lane : kLanes) {
      if (raceharness::RecordDemo(kDemoCircuits[d], lane)) {
        ok = true;
        break;
      }
    }
    if (!ok) throw std::runtime_error("drives: no clean drive on circuit " +
                                      std::to_string(kDemoCircuits[d]));
    if (!SaveAutoPlayRec(d + 1)) throw std::runtime_error("drives: cannot write a drive");
  }
  raceharness::Shutdown();
  std::filesystem::current_path(back);
}

datakit::Writer w("drives", WriteDrives);

}  // namespace
