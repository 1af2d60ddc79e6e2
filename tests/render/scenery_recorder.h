// A recording stand-in of the renderer's primitive layer for the scenery
// tests: every primitive the scenery passes call appends one Call (a short
// text with its colour or pages, the numbers it was given and its corners)
// instead of drawing. Linked in place of the real primitives.
#pragma once
#include <string>
#include <vector>
#include "render_types.h"

namespace srec {

struct Call {
  std::string text;             // e.g. "Poly 11", "Repeated 14,17,8,16,14,17,8,16"
  std::vector<i32> args;        // sizes and other numbers
  std::vector<Point3D> corners;  // in the order the primitive reads them
};

extern std::vector<Call> calls;

// The texts of the calls joined by "; ".
std::string Texts();

}  // namespace srec
