// Corner builders shared by the scenery passes: positions beside the road
// from the segment's two working records, edge strips standing on the road
// surface, and the odd/even colour pick by the near ring index.
#pragma once
#include "frame.h"
#include "poly3d.h"
#include "quad_slots.h"
#include "scanline.h"
#include <initializer_list>

namespace scenery {

const int RIGHT = 1, LEFT = -1;

inline const RoadPoint &NearRec() { return roadPoints[0]; }
inline const RoadPoint &FarRec() { return roadPoints[1]; }

// x of a point e beyond the road edge on side s, with the half-width hw.
inline i64 SideX(const RoadPoint &p, int s, i64 e, i64 hw) { return i64(p.x) + s * (hw + e); }
inline i64 SideX(const RoadPoint &p, int s, i64 e) { return SideX(p, s, e, p.halfWidth); }

// A corner at x, dy below the record's y (y + 90 is the road surface).
inline void Corner(int slot, i64 x, const RoadPoint &p, i64 dy) { SetPoint(slot, x, i64(p.y) + dy, p.z); }

inline Point3D At(i64 x, const RoadPoint &p, i64 dy) {
  return {Wrap32(x), Wrap32(i64(p.y) + dy), p.z};
}

// Upright quad on the road surface along side s: P0 near top, P1 far top,
// P2 far bottom, P3 near bottom; farHw is the half-width of the far corners.
inline void EdgeStrip(int s, i64 e, i64 top, i64 farHw) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  Corner(0, SideX(n, s, e), n, top);
  Corner(1, SideX(f, s, e, farHw), f, top);
  Corner(2, SideX(f, s, e, farHw), f, 90);
  Corner(3, SideX(n, s, e), n, 90);
}
inline void EdgeStrip(int s, i64 e, i64 top) { EdgeStrip(s, e, top, FarRec().halfWidth); }

// A block or band corner in slot P0.
inline Point3D *Slot0(i64 x, const RoadPoint &p, i64 dy) {
  Corner(0, x, p, dy);
  return P(0);
}

inline i16 Parity(i16 nearIndex, i16 odd, i16 even) { return (nearIndex & 1) ? odd : even; }

// The scenery levels: 0 and 1 the flat renderers, 2 the full one.
enum Variant { FLAT0 = 0, FLAT1 = 1, FULL = 2 };

}  // namespace scenery
