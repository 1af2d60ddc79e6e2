// Filling the quad slots `points` from road points, shared by the frame and
// the road surface.
#pragma once
#include "poly3d.h"
#include "scanline.h"
#include "road_window.h"

inline void SetPoint(int slot, i64 x, i64 y, i64 z) {
  points[slot].p = {Wrap32(x), Wrap32(y), Wrap32(z)};
}

inline Point3D *P(int slot) { return &points[slot].p; }

// Sets points to the quad between x offsets: P0/P3 at the near point, P1/P2
// at the far point, left edge at -(off + hw), right edge at +(off + hw).
inline void SurfaceQuad(const RoadPoint &nr, const RoadPoint &fr, i64 offset, i64 yOffset) {
  SetPoint(0, i64(nr.x) - offset - nr.halfWidth, i64(nr.y) + yOffset, nr.z);
  SetPoint(1, i64(fr.x) - offset - fr.halfWidth, i64(fr.y) + yOffset, fr.z);
  SetPoint(2, i64(fr.x) + fr.halfWidth + offset, i64(fr.y) + yOffset, fr.z);
  SetPoint(3, i64(nr.x) + nr.halfWidth + offset, i64(nr.y) + yOffset, nr.z);
}

// A quad held as its four corners, drawn in 8 depth slices of 313 by
// `draw(slice)` with the slice's corners in points.
template <typename Draw>
inline void InSlices(const Point3D (&quad)[4], Draw draw) {
  // Edges P0->P1 (left) and P3->P2 (right): eighths in 16.16.
  const i64 lx = ((i64(quad[1].x) - quad[0].x) * 65536) >> 3, ly = ((i64(quad[1].y) - quad[0].y) * 65536) >> 3;
  const i64 rx = ((i64(quad[2].x) - quad[3].x) * 65536) >> 3, ry = ((i64(quad[2].y) - quad[3].y) * 65536) >> 3;
  for (int s = 0; s < 8; s++) {
    const i64 z0 = i64(quad[0].z) + 313 * s, z1 = z0 + 313;
    const i64 z3 = i64(quad[3].z) + 313 * s, z2 = z3 + 313;
    SetPoint(0, quad[0].x + ((lx * s) >> 16), quad[0].y + ((ly * s) >> 16), z0);
    SetPoint(1, quad[0].x + ((lx * (s + 1)) >> 16), quad[0].y + ((ly * (s + 1)) >> 16), z1);
    SetPoint(2, quad[3].x + ((rx * (s + 1)) >> 16), quad[3].y + ((ry * (s + 1)) >> 16), z2);
    SetPoint(3, quad[3].x + ((rx * s) >> 16), quad[3].y + ((ry * s) >> 16), z3);
    draw(s);
  }
}

inline void SaveQuad(Point3D (&quad)[4]) {
  for (int i = 0; i < 4; i++) quad[i] = points[i].p;
}

inline void RestoreQuad(const Point3D (&quad)[4]) {
  for (int i = 0; i < 4; i++) points[i].p = quad[i];
}

