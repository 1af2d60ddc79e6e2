// Geometry records of the renderer: camera-space and screen points, the quad
// corner slots and texture coordinates.
#pragma once
#include "kx_types.h"
#include <cstdint>

// 64-bit intermediates of the renderer's arithmetic.
typedef int64_t i64;
typedef uint64_t u64;

// Camera space: x to the right, y down, z depth ahead.
struct Point3D {
  i32 x, y, z;
};

// Screen point; handed over as one 32-bit value with x in the low half.
struct Point2D {
  i16 x, y;
};

struct LongPoint2D {
  i32 x, y;
};

// One corner slot of the quad handed to the polygon primitives.
struct QuadPoint {
  Point3D p;
  i32 spare;
};

// A texture coordinate pair.
struct TexUV {
  i16 u, v;
};
