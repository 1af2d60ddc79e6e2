// Car drawing: push-back of computer cars that left the road and the clipped
// runs of the cars' line drawings.
#include "car_draw.h"
#include "scanline.h"
#include "race_link.h"
#include <algorithm>

// Draws the cars standing on one road segment and steers strays back toward the road. ManageF1
// lets PushCarsBack adjust speeds, then projects two points per car and passes each to DrawHere,
// which picks a line list by size and sends its runs to Transfert. Both walk TabOrder backwards
// over the shared tabf1 and tabpt tables and do nothing in practice mode.
i32 CarListForSize(i32 size) {
  const i32 s = size < 1 ? 1 : size;
  // Bigger cars get lower list numbers: size 300 gives 200 / 20 = 10, size 100 gives 15 + 10 = 25,
  // and size 50 gives 27 + 10 = 37. Sizes from 481 up share list 0.
  if (s >= 200) return std::max(0, (500 - s) / 20);
  if (s >= 81) return 15 + (200 - s) / 10;
  return 27 + (80 - s) / 3;
}

i16 CircuitStepSurface(i32 step) {
  if (!TheEdit) return 0;
  const i32 n = std::min<i32>(TheEdit->stepCount, kRoadSteps - 1);
  if (n < 1) return 0;
  // Steps count from 1 and wrap both ways: with n at 100, step 101 becomes 1 and step 0 becomes
  // 100.
  const i32 wrapped = ((step - 1) % n + n) % n + 1;
  return TheEdit->steps[wrapped].surface;
}

void DrawHere(u8 *, Point2D pos, u16 part, i32 size, i16 colourRecord, i32 shade) {
  const i32 list = CarListForSize(size);
  const LineList *lines = part == 1 ? TabLinG[list] : TabLinB[list];
  if (!lines) return;
  const F1ColorRecord *colours =
      (colourRecord >= 0 && colourRecord < F1_CARS) ? &tabcolorsF1[colourRecord] : nullptr;
  const i32 bm = ClipBottom();
  for (i32 k = 1; k < i32(lines->count); k++) {
    const PasLine &pas = lines->pas[k];
    const i32 y = pos.y + 1 + pas.y;
    const i32 x = pos.x + pas.x;
    i32 len = pas.length;
    if (len < 1 || y > Buffer_Hauteur || y > bm || y < 0) continue;
    // Colour codes 2 to 5 are the car's body colours; other codes up to 20
    // have no colour and are skipped.
    u32 pattern;
    if (pas.colour > 20) {
      pattern = PatternOf(pas.colour);
    } else {
      if (pas.colour < 2 || pas.colour > 5 || !colours) continue;
      // Code 2 reads body[0] and code 5 body[3]. A shade of 32 leaves the colour as it is, and 0
      // lowers it by 32.
      pattern = PatternOf(colours->body[pas.colour - 2] + shade - 32);
    }
    Transfert(RowPtr(y), len, pattern, x, y);
  }
}

// The points of segment near..far of the road window; false when an index lies
// outside it.
static bool Segment(i16 nearIndex, i16 farIndex, const RoadPoint **n, const RoadPoint **f) {
  if (nearIndex < 0 || nearIndex >= ROAD_WINDOW_SLOTS || farIndex < 0 || farIndex >= ROAD_WINDOW_SLOTS)
    return false;
  *n = &tabpt[nearIndex];
  *f = &tabpt[farIndex];
  return true;
}

static bool OnSegment(const RoadPoint &n, const RoadPoint &f, const F1Car &car) {
  // Half-open, so a car exactly on a joint belongs to one segment and is not handled twice.
  return n.z <= car.z && car.z < f.z && car.z >= 1;
}

void PushCarsBack(i16 nearIndex, i16 farIndex) {
  if (Playing_Mode == PLAYING_PRACTICE) return;
  const RoadPoint *np, *fp;
  if (!Segment(nearIndex, farIndex, &np, &fp)) return;
  const RoadPoint &n = *np, &f = *fp;
  const i32 t = MultForTime;
  for (int k = 0; k < BNR_FORMUL; k++) {
    const u16 c = TabOrder[BNR_FORMUL - 1 - k];
    if (c >= F1_CARS) continue;
    F1Car &car = tabf1[c];
    if (!OnSegment(n, f, car) || car.control != F1_CONTROL_LOCAL) continue;
    const i64 edge = 6000 + i64(n.halfWidth);
    bool off = false;
    if (car.x > edge) {
      car.lateralSpeed = Wrap32(i64(car.lateralSpeed) - 10 * i64(t));
      off = true;
    } else if (car.x < -edge) {
      car.lateralSpeed = Wrap32(i64(car.lateralSpeed) + 10 * i64(t));
      off = true;
    }
    if (off) {
      // With t at 3, speed 64 drops to 16 while 63 stays, so this braking never brings a car to a
      // stop.
      if ((car.speed >> 4) > t) car.speed = Wrap32(i64(car.speed) - 16 * i64(t));
      car.laneStep = 0;
    }
  }
}

void ManageF1(u8 *bits, i16 nearIndex, i16 farIndex) {
  if (Playing_Mode == PLAYING_PRACTICE) return;
  const RoadPoint *np, *fp;
  if (!Segment(nearIndex, farIndex, &np, &fp)) return;
  // The push-back only moves speeds and lanes, which the drawing does not read.
  PushCarsBack(nearIndex, farIndex);
  const RoadPoint &n = *np, &f = *fp;
  for (int k = 0; k < BNR_FORMUL; k++) {
    const u16 c = TabOrder[BNR_FORMUL - 1 - k];
    if (c >= F1_CARS) continue;
    F1Car &car = tabf1[c];
    if (!OnSegment(n, f, car)) continue;
    if (car.control == F1_CONTROL_NETWORK && c == u16(MyF1Number)) continue;
    const i16 surface = CircuitStepSurface(car.trackPos / 2500 + 2);
    const i16 record = c < BNR_FORMUL ? i16(TabAtribF1Colors[c]) : i16(-1);
    auto place = [&](i64 depth) {
      // 156 times 16 is 2496, so q and the shift together scale the segment's offset by distance /
      // 2496: 1248 past the near point gives q = -8, and a far point 1600 to the right adds 8 *
      // 100 = 800.
      const i64 q = (i64(n.z) - depth) / 156;
      Point3D p = {Wrap32(i64(n.x) + car.x + q * ((i64(n.x) - f.x) >> 4)),
                   Wrap32(i64(n.y) + car.height + 90 + q * ((i64(n.y) - f.y) >> 4)), Wrap32(depth)};
      Point2D s;
      pt3dto2d(&s, &p);
      return s;
    };
    const i64 d2 = i64(car.z) + 200;
    DrawHere(bits, place(d2), 2, SizeIn3D(1900, Wrap32(d2)), record, surface == 9 ? 32 : 0);
    // Drawn second because it is nearer and must cover the other part. Surface 10 changes the
    // shade of this part only.
    const i64 d1 = i64(car.z) - 100;
    DrawHere(bits, place(d1), 1, SizeIn3D(1900, Wrap32(d1)), record,
             (surface == 9 || surface == 10) ? 32 : 0);
  }
}
