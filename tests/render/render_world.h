// Test world of the renderer: a render buffer with guard bytes around it,
// generated textures held in blocks of their exact size (so the sanitizers see
// any read past them), car drawings, colours and a palette for PNG dumps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "render_types.h"
#include "road_window.h"

namespace rtest {

const u8 kGuard = 0xA5;
const int kGuardBytes = 4096;

class RenderWorld {
 public:
  // Applies a buffer mode and detail level, allocates and guards the buffer,
  // binds the textures and builds the tables.
  void Setup(int mode, int detail);
  ~RenderWorld();

  // The rows below row H of the road area and the guard bytes around the
  // buffer are untouched.
  bool Intact(std::string *why) const;
  // Clears the road area (and row H) to `colour`.
  void Clear(u8 colour);
  u8 At(int x, int y) const;
  u32 RoadAreaCrc() const;
  bool DumpPng(const std::string &path) const;

  std::vector<u8> buffer;
  std::vector<u8> pages, strip, low, sky;
  std::vector<std::vector<u8>> carLists;
  int width = 0, height = 0;
};

// A straight road window of `points` + 1 points, the nearest at depth
// `firstZ`, all at the given codes; n is left as the farthest slot.
void StraightWindow(RoadPoint *road, int last, i32 firstZ, i16 surface, i16 object, u16 marking);

// Palette used for the dumps: 256 entries of 8-bit red, green, blue.
const u8 *TestPalette();

// Directory for pictures the tests write (the build tree).
std::string OutputDir();

}  // namespace rtest
