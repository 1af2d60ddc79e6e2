// Roadside objects, pass III: the arch, the fences of codes 85 to 88, the
// two-tier see-through fences of codes 72 and 73, the blinking checkpoint
// banner of the arcade race and small sprites, in full and flat variants.
#include "scenery_passes.h"
#include "scenery_geom.h"
#include "race_link.h"

using namespace scenery;

namespace {

// Pages of the fences, one per eighth of the depth, nearest first: [odd,
// even] near index.
struct FencePages {
  i32 right[2][8], left[2][8];
};
// Row 0 serves code 85 and row 3 code 88, because Fence indexes with code - 85.
const FencePages kFences[4] = {
    {{{14, 17, 14, 17, 14, 17, 14, 17}, {17, 16, 17, 16, 17, 16, 17, 16}},
     {{14, 17, 14, 17, 14, 17, 14, 17}, {17, 16, 17, 16, 17, 16, 17, 16}}},
    {{{17, 14, 17, 14, 17, 14, 17, 14}, {14, 16, 14, 16, 14, 16, 14, 16}},
     {{16, 17, 16, 17, 16, 17, 16, 17}, {17, 14, 17, 14, 17, 14, 17, 14}}},
    {{{17, 16, 17, 16, 17, 16, 17, 16}, {14, 14, 14, 14, 14, 14, 14, 14}},
     {{16, 17, 16, 17, 16, 17, 16, 17}, {17, 14, 17, 14, 17, 14, 17, 14}}},
    {{{14, 16, 14, 16, 14, 16, 14, 16}, {14, 16, 14, 16, 14, 16, 16, 14}},
     {{0, 17, 0, 17, 0, 17, 0, 17}, {17, 0, 17, 0, 17, 0, 17, 0}}},
};

// Two-tier fences: right lower, right upper, left upper, left lower.
struct TierPages {
  // The first index has to keep the order of kOrder in TwoTierFence; the second is 0 for an odd
  // near index and 1 for an even one.
  i32 tier[4][2][8];
};
const TierPages kTiers[2] = {
    {{{{22, 24, 22, 22, 24, 26, 22, 24}, {22, 24, 26, 22, 22, 26, 22, 24}},
      {{21, 23, 25, 21, 23, 25, 21, 23}, {23, 21, 25, 23, 25, 25, 21, 23}},
      {{21, 23, 25, 21, 23, 25, 21, 23}, {25, 23, 21, 25, 23, 21, 25, 23}},
      {{22, 24, 26, 22, 24, 26, 22, 22}, {26, 24, 22, 26, 22, 22, 26, 24}}}},
    {{{{24, 24, 22, 24, 24, 26, 24, 24}, {24, 24, 26, 24, 22, 26, 24, 24}},
      {{21, 23, 25, 21, 23, 25, 21, 23}, {23, 21, 25, 23, 25, 25, 21, 23}},
      {{21, 23, 25, 21, 23, 25, 21, 23}, {25, 23, 21, 25, 23, 21, 25, 23}},
      {{22, 24, 26, 24, 24, 24, 22, 24}, {26, 24, 24, 24, 24, 24, 24, 24}}}},
};

struct Sprite {
  int side;
  i32 offset, page;
};
struct SpriteRow {
  // The loop in Sprites stops at this count; the remaining places of the six are zero-filled and
  // hold no sprite.
  int count;
  Sprite sprites[6];
};
const SpriteRow kSprites[10] = {
    {6, {{LEFT, 10000, 10}, {LEFT, 11000, 12}, {LEFT, 12500, 20}, {RIGHT, 8000, 20},
         {RIGHT, 9500, 13}, {RIGHT, 11000, 12}}},
    {6, {{LEFT, 10000, 13}, {LEFT, 10500, 20}, {LEFT, 11500, 12}, {RIGHT, 8000, 12},
         {RIGHT, 9500, 13}, {RIGHT, 10200, 10}}},
    {1, {{LEFT, 10500, 10}}},
    {1, {{LEFT, 11000, 13}}},
    {1, {{LEFT, 10500, 12}}},
    {1, {{LEFT, 10000, 20}}},
    {1, {{RIGHT, 9000, 20}}},
    {1, {{RIGHT, 9200, 12}}},
    {1, {{RIGHT, 9000, 13}}},
    {1, {{RIGHT, 9800, 10}}},
};

// Fence calls this only for the flat variants, so the second branch is FLAT0; the two variants
// pass the same colours in opposite order.
i16 FlatFence(Variant v, i16 nearIndex) {
  return v == FLAT1 ? Parity(nearIndex, 12, 11) : Parity(nearIndex, 11, 12);
}

// The beam starts 18000 outside the left edge and is 2 * hw + 36000 wide, so it ends where the
// right post stands: a half width of 6000 gives 48000. The post offset and the 36000 must change
// together.
void Arch() {
  const RoadPoint &n = NearRec();
  const i64 hw = n.halfWidth;
  DrawBloc3D(Slot0(SideX(n, LEFT, 18000), n, -910), 18, Wrap32(2 * hw + 36000), 200);
  DrawBloc3D(Slot0(SideX(n, LEFT, 18000), n, -910), 18, 300, 2000);
  DrawBloc3D(Slot0(SideX(n, RIGHT, 18000), n, -910), 18, 300, 2000);
}

// The code must be 85 to 88, since it indexes kFences directly. Codes 85 and 86 stand 8000 out, 87
// and 88 stand 16000 out.
void Fence(Variant v, i16 nearIndex, i16 code) {
  const FencePages &pages = kFences[code - 85];
  // Near index 7 gives row 0 and 8 gives row 1, so neighbouring segments use different page rows.
  const int parity = (nearIndex & 1) ? 0 : 1;
  const i32 offset = code <= 86 ? 8000 : 16000;
  EdgeStrip(RIGHT, offset, -410);
  if (v == FULL)
    DrawPoly3DAllTMappedRepeated(P(1), P(0), P(3), P(2), pages.right[parity]);
  else
    DrawPoly3DAllT(FlatFence(v, nearIndex));
  // The left strip is set up only after the right fence is drawn, because both sides use P(0) to
  // P(3). The right side passes the points swapped in pairs, which mirrors its pages against the
  // left.
  EdgeStrip(LEFT, offset, -410);
  if (v == FULL)
    DrawPoly3DAllTMappedRepeated(P(0), P(1), P(2), P(3), pages.left[parity]);
  else
    DrawPoly3DAllT(FlatFence(v, nearIndex));
}

void TwoTierFence(Variant v, i16 nearIndex, i16 code) {
  struct Tier {
    int side;
    i32 top, bottom;
  };
  // Upper and lower tiers share the height -510, so they meet without a gap; each is 600 high. The
  // position in this list also selects the page row in kTiers.
  static const Tier kOrder[4] = {
      {RIGHT, -510, 90}, {RIGHT, -1110, -510}, {LEFT, -1110, -510}, {LEFT, -510, 90}};
  const RoadPoint &n = NearRec(), &f = FarRec();
  const int parity = (nearIndex & 1) ? 0 : 1;
  for (int t = 0; t < 4; t++) {
    const Tier &tier = kOrder[t];
    Corner(0, SideX(n, tier.side, 8000), n, tier.top);
    Corner(1, SideX(f, tier.side, 8000), f, tier.top);
    Corner(2, SideX(f, tier.side, 8000), f, tier.bottom);
    Corner(3, SideX(n, tier.side, 8000), n, tier.bottom);
    if (v == FULL)
      DrawPoly3DAllTMappedRepeatedTransp(P(0), P(1), P(2), P(3), kTiers[code - 72].tier[t][parity]);
    else
      DrawPoly3DAllT(Parity(nearIndex, 11, 12));
  }
}

void CheckpointBanner(Variant v) {
  const RoadPoint &n = NearRec(), &f = FarRec();
  // The far half width goes into both the post positions and the beam width, although everything
  // stands at the near point. Using the near one in a single place would part the beam from its
  // posts.
  const i64 fhw = f.halfWidth;
  const i16 dark = v == FLAT0 ? 160 : 233;
  // The colour changes every 10 counts of VarCycles: 0 to 9 give dark, 10 to 19 give 11, 20 to 29
  // dark again.
  const i16 colour = ((VarCycles / 10) & 1) ? 11 : dark;
  DrawBloc3D(Slot0(SideX(n, LEFT, 18000, fhw), n, -1410), colour, Wrap32(2 * fhw + 36000), 800);
  DrawBloc3D(Slot0(SideX(n, LEFT, 18000, fhw), n, -1410), 18, 200, 3000);
  DrawBloc3D(Slot0(SideX(n, RIGHT, 18000, fhw), n, -1410), 18, 200, 3000);
}

// The near surface must be 20 to 29, because it picks the row directly; PassIII tests this before
// the call.
void Sprites() {
  const RoadPoint &n = NearRec();
  const SpriteRow &row = kSprites[n.surface - 20];
  for (int i = 0; i < row.count; i++) {
    const Sprite &s = row.sprites[i];
    DrawBloc3DMappedTransp(Slot0(SideX(n, s.side, s.offset), n, -910), s.page, 2000, 2000);
  }
}

void PassIII(Variant v, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  roadPoints[0] = road[nearIndex];
  roadPoints[1] = road[farIndex];
  const RoadPoint &n = NearRec();
  const i16 s = n.surface, o = n.object;
  if (o == 41) Arch();
  // Surface and object are tested together, so a segment with the same code in both gets the fence
  // once, while one with 85 and 87 gets two fences.
  for (i16 c = 85; c <= 88; c++)
    if (s == c || o == c) Fence(v, nearIndex, c);
  if (v != FLAT1)
    for (i16 c = 72; c <= 73; c++)
      if (s == c || o == c) TwoTierFence(v, nearIndex, c);
  if (Playing_Mode == 1 && (s == 11 || s == 4 || s == 5) && FirstTmExt == 0) CheckpointBanner(v);
  if (s >= 20 && s <= 29 && v == FULL) Sprites();
}

}  // namespace

void ContinuOtherDisplayIII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassIII(FULL, nearIndex, farIndex, road);
}

// The numbers do not match: level 2 runs as FLAT1, which leaves out the two-tier fences, and level
// 1 runs as FLAT0, which keeps them in flat colours.
void FLATLEVEL2ContinuOtherDisplayIII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassIII(FLAT1, nearIndex, farIndex, road);
}

void FLATLEVEL1ContinuOtherDisplayIII(u8 *, i16 nearIndex, i16 farIndex, RoadPoint *road) {
  PassIII(FLAT0, nearIndex, farIndex, road);
}
