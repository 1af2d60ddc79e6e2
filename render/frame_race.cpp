// The renderer's effects on the race that do not depend on drawing.
#include "frame_race.h"

#include <algorithm>

#include "car_draw.h"
#include "flat_levels.h"
#include "race_calls.h"
#include "race_link.h"
#include "scanline.h"

// Repeats a frame's race effects without touching pixels. F1_FrameRaceCalls rewrites the codes
// first, makes the race calls, then pushes cars back segment by segment from far to near, with the
// depths of tabpt shifted meanwhile. The ring helpers give both this path and DrawFrame the same
// walk.
void F1_RewriteRoadCodes(i16 level, RoadPoint *road, i16 last) {
  if (!road) return;
  if (level == 0 || level == 1) {
    FlatRewriteCodes(level, road, last);
  } else if (level == 2) {
    for (int i = 0; i <= last; i++) {
      if (road[i].surface == 72 || road[i].surface == 73) road[i].surface = 75;
      if (road[i].object == 72 || road[i].object == 73) road[i].object = 75;
    }
  }
}

i16 FrameLast() {
  // At least 1, so the ring has two points even when Nbr_Points is 0.
  return i16(std::max<i32>(1, std::min<i32>(Nbr_Points, TABRGN_SLOTS - 1)));
}

i16 FrameNext(i16 i) { return i + 1 > FrameLast() ? 0 : i16(i + 1); }
i16 FramePrev(i16 i) { return i - 1 < 0 ? FrameLast() : i16(i - 1); }

void F1_FrameRaceCalls(i16 level, i16 far, RoadPoint *road, i32 zOffset) {
  const i16 last = FrameLast();
  if (!road || far < 0 || far > last) return;
  F1_RewriteRoadCodes(level, road, last);
  RenderRaceCalls.DoBarrieresCollisions(far, road);
  if (Playing_Mode != PLAYING_PRACTICE) RenderRaceCalls.ManageAllF1();
  RenderRaceCalls.RangerParOrdre();
  // The cars are pushed back on tabpt, which the frame shears in depth by zOffset.
  for (int i = 0; i <= last; i++) tabpt[i].z = Wrap32(i64(tabpt[i].z) - zOffset);
  i16 k = far;
  for (int c = 0; c < last; c++) {
    k = FramePrev(k);
    PushCarsBack(k, FrameNext(k));
  }
  // Undoes the shift above; Wrap32 on both sides restores wrapped depths exactly.
  for (int i = 0; i <= last; i++) tabpt[i].z = Wrap32(i64(tabpt[i].z) + zOffset);
}
