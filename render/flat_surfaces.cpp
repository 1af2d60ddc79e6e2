// The flat levels' own pieces of the frame: the code rewrite before the
// frame, the tyre marks of the nearest segments and the flat special
// surfaces (low walls, tunnel entrance, tunnel walls and roof).
#include "flat_levels.h"
#include "scenery_passes.h"
#include "scenery_geom.h"

using namespace scenery;

// Prepares road codes for the flat levels and draws their tyre marks and special surfaces. The
// rewrite runs before the frame, so the surface switch sees its results: a surface 45 arrives as 8
// and is drawn as a tunnel entrance. Tunnel walls depend on state shared between calls, which
// FlatBeginFarPass clears and FlatSpecialSurface then carries from each far segment to the nearer
// one.
void FlatRewriteCodes(int level, RoadPoint *road, i16 last) {
  for (int i = 0; i <= last; i++) {
    RoadPoint &p = road[i];
    i16 &s = p.surface, &o = p.object;
    if (level == 0) {
      if (s == 28 || s == 73) s = 86;
      else if (s == 45) s = 8;
      else if (s == 72) s = 85;
      if (o == 53 || o == 54 || o == 55 || o == 58 || o == 59) o = 75;
    } else {
      if (s == 45) s = 8;
      else if (s == 72 || s == 73) s = 75;
      if (o == 72 || o == 73) o = 75;
    }
    // Tested after the surface rewrite, so a 45 that has just become 8 counts as tunnel and keeps
    // its object code.
    const bool tunnel = s >= 8 && s <= 10;
    if (!tunnel && (o == 27 || o == 28 || (o >= 60 && o <= 67))) o = 75;
  }
}

void FlatTyreMarks(u8 *bits, i16 nearIndex, i16 farIndex, i32 order, RoadPoint *road) {
  FirstOtherDisplay(bits, nearIndex, farIndex, Wrap32(i64(TraceIndx) + order + 1), road);
}

namespace {

struct WallEdge {
  Point3D top, bottom;
};

struct TunnelRun {
  bool roofed;
  // Indexed by side in TunnelWalls and read while roofed is set, except under ALWAYS_NEAR_HW.
  WallEdge saved[2];  // right, left
};
TunnelRun tunnel;

WallEdge EdgeAt(i64 x, const RoadPoint &p) { return {At(x, p, -1410), At(x, p, 90)}; }

void Wall(const WallEdge &nearEdge, const WallEdge &farEdge, i16 colour) {
  points[0].p = nearEdge.top;
  points[1].p = farEdge.top;
  points[2].p = farEdge.bottom;
  points[3].p = nearEdge.bottom;
  DrawPoly3DAllT(colour);
}

// Chooses the far edge of a wall: the saved one during a run, otherwise one built with the near or
// the far half-width. ALWAYS_NEAR_HW ignores the saved edges, so a run can start cleanly.
enum FarEdge { SAVED_OR_NEAR_HW, SAVED_OR_FAR_HW, ALWAYS_NEAR_HW };

// Tunnel walls, right then left; `save` keeps their near edges for the next
// segment of the run.
void TunnelWalls(FarEdge rule, bool save, i16 colour) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  for (int side = 0; side < 2; side++) {
    const int s = side == 0 ? RIGHT : LEFT;
    const WallEdge nearEdge = EdgeAt(SideX(n, s, 6000), n);
    WallEdge farEdge;
    if (tunnel.roofed && rule != ALWAYS_NEAR_HW)
      farEdge = tunnel.saved[side];
    else
      farEdge = EdgeAt(SideX(f, s, 6000, rule == SAVED_OR_FAR_HW ? f.halfWidth : n.halfWidth), f);
    Wall(nearEdge, farEdge, colour);
    // The pass goes far to near, so this near edge is the next segment's far edge; reusing it
    // makes the two walls meet.
    if (save) tunnel.saved[side] = nearEdge;
  }
}

void TunnelRoof(i16 colour) {
  SurfaceQuad(NearRec(), FarRec(), 6000, -1410);
  DrawPoly3DAllT(colour);
}

void Portal() {
  const RoadPoint &n = NearRec();
  for (int s : {LEFT, RIGHT}) {
    Corner(0, SideX(n, s, 6000), n, -1910);
    Corner(1, SideX(n, s, 12000), n, -1910);
    Corner(2, SideX(n, s, 45000), n, 90);
    Corner(3, SideX(n, s, 6000), n, 90);
    DrawPoly3DAllT(11);
  }
  // Starts 12000 left of the road point and spans 24000, which centres it.
  DrawBloc3D(Slot0(i64(n.x) - 12000, n, -1910), 11, 24000, 1300);
}

}  // namespace

void FlatBeginFarPass() { tunnel = TunnelRun{}; }

void FlatSpecialSurface() {
  const RoadPoint &n = NearRec();
  const i16 wall = Parity(Indx, 138, 143), roof = Parity(Indx, 143, 138);
  switch (n.surface) {
    case 7:
      for (int s : {RIGHT, LEFT}) {
        EdgeStrip(s, 8000, -210);
        DrawPoly3DAllT(Parity(Indx, 11, 12));
      }
      break;
    case 8:
      TunnelWalls(SAVED_OR_FAR_HW, false, wall);
      TunnelRoof(roof);
      Portal();
      // Cleared after the walls have used the saved edges, so a later tunnel in the pass does not
      // join onto this one.
      tunnel.roofed = false;
      break;
    case 9:
      TunnelWalls(SAVED_OR_NEAR_HW, true, wall);
      tunnel.roofed = true;
      TunnelRoof(roof);
      break;
    case 10:
      tunnel.roofed = true;
      TunnelWalls(ALWAYS_NEAR_HW, true, wall);
      TunnelRoof(roof);
      break;
    default:
      break;
  }
}
