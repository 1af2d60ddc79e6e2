// Golden frames: fixed road windows at detail levels 2 and 3 in buffer modes
// 3 and 4, compared by CRC-32 of the road area. Every run writes the frames as
// PNG files under <build>/render_frames for review; the table was recorded
// after the pictures were looked at.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include "bufmode.h"
#include "frame.h"
#include "picture_dump.h"
#include "race_calls.h"
#include "race_link.h"
#include "render_world.h"
#include "scenes.h"

namespace {

struct Golden {
  const char *scene;
  int level, mode;
  u32 crc;
};

const Golden kGolden[] = {
#include "golden_table.inc"
};

TEST(GoldenFrames, MatchTheRecordedPictures) {
  std::map<std::string, u32> table;
  for (const Golden &g : kGolden)
    table[std::string(g.scene) + "_l" + std::to_string(g.level) + "_m" + std::to_string(g.mode)] = g.crc;
  const std::string dir = rtest::OutputDir();
  std::filesystem::create_directories(dir);
  int missing = 0;
  for (int mode : {3, 4})
    for (int level : {2, 3})
      for (const rtest::Scene &scene : rtest::GoldenScenes()) {
        rtest::RenderWorld world;
        world.Setup(mode, level);
        ResetRaceCalls();
        rtest::LoadScene(scene);
        TheCielClr = 140;
        MultForTime = 1;
        VarCycles = 0;
        DisplayTheRoad(OffscreenBits, Nbr_Points, tabpt, 0, scene.height, 1, scene.lateral, scene.pitch);
        const std::string key = scene.name + "_l" + std::to_string(level) + "_m" + std::to_string(mode);
        EXPECT_TRUE(world.DumpPng(dir + "/" + key + ".png")) << key;
        std::string why;
        EXPECT_TRUE(world.Intact(&why)) << key << ": " << why;
        const u32 crc = world.RoadAreaCrc();
        std::printf("    {\"%s\", %d, %d, 0x%08X},\n", scene.name.c_str(), level, mode, crc);
        auto it = table.find(key);
        if (it == table.end()) {
          missing++;
          continue;
        }
        EXPECT_EQ(crc, it->second) << key << ": see " << dir << "/" << key << ".png";
      }
  EXPECT_EQ(missing, 0) << "frames without a recorded CRC";
}

}  // namespace
