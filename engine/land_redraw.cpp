// Korvex land redraw: the dirty-rectangle table and its marking modes, the
// redraw of marked rectangles, the land update, the playing of items
// (phases, cursor following, blinking) and the collision test.
#include "kx_bmap.h"
#include "kx_errors.h"
#include "kx_land.h"
#include "kx_lib.h"
#include "kx_sys_input.h"
#include "kx_zone.h"

// Collects the areas of the land that need repainting and turns them into copies: background to
// work bitmap, visible items over it in list order, work bitmap to screen. KX_UpdateLand first
// plays the items, which steps their phases, moves them with the cursor and marks their areas, and
// then KX_RedrawRect draws and empties the table. A change is marked in two calls, mode 0 with the
// old area before it and mode 1 with the new area after it. One pending rectangle is kept between
// the two, so pairs for different items must not be interleaved.
KX_Rect *KX_UpRect_Var;
u16 KX_MaxRect_Var;
u16 KX_NbRect_Var;

namespace {

// 32767 in x1 alone marks a rectangle as absent; the other three values are then not read.
const KX_Rect kNoRect = {KX_NONE, 0, 0, 0};
KX_Rect pendingPlain = kNoRect;  // KX_AddRect's old area
KX_Rect pendingItem = kNoRect;   // KX_LandAddRect's old area

// Edges are inclusive: 0 to 9 and 9 to 20 overlap, 0 to 9 and 10 to 20 do not.
bool Overlap(const KX_Rect &a, const KX_Rect &b) {
  return a.x1 <= b.x2 && a.x2 >= b.x1 && a.y1 <= b.y2 && a.y2 >= b.y1;
}

KX_Rect Union(const KX_Rect &a, const KX_Rect &b) {
  return {a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
          a.y2 > b.y2 ? a.y2 : b.y2};
}

// Meaningful only for rectangles that overlap; otherwise the corners come out crossed, so callers
// test first.
KX_Rect Cut(const KX_Rect &a, const KX_Rect &b) {
  return {a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1, a.x2 < b.x2 ? a.x2 : b.x2,
          a.y2 < b.y2 ? a.y2 : b.y2};
}

void Push(const KX_Rect &r) {
  // When the table is missing or full the rectangle is dropped after the error, and that area is
  // not repainted for this mark.
  if (!KX_UpRect_Var || KX_NbRect_Var >= KX_MaxRect_Var) {
    KX_Error(KX_ERR_RECT_FULL, nullptr);
    return;
  }
  KX_UpRect_Var[KX_NbRect_Var++] = r;
}

// Mode 1: the new area with the pending old one.
void AddWithPending(const KX_Rect &area, KX_Rect &pending) {
  if (pending.x1 == KX_NONE) {
    Push(area);
  } else if (Overlap(pending, area)) {
    // A short move gives one joined rectangle, so the shared part is not drawn twice: 10 to 20 and
    // 15 to 30 become 10 to 30. Areas far apart stay separate, which spares the gap between them.
    Push(Union(pending, area));
  } else {
    Push(area);
    Push(pending);
  }
  pending = kNoRect;
}

// False for an item without a zone and also when its number names no defined zone; both are then
// drawn unclipped.
bool ZoneRect(const KX_LandItem *item, KX_Rect *out) {
  if (item->zone == u16(KX_NONE)) return false;
  const KX_Zone *z = KX_GetZone(item->zone);
  if (!z) return false;
  *out = {z->x1, z->y1, z->x2, z->y2};
  return true;
}

KX_Rect ItemArea(KX_LandItem *item) {
  KX_Rect r = kNoRect;
  if (item->ops.getRect) item->ops.getRect(item, &r.x1, &r.y1, &r.x2, &r.y2);
  return r;
}

// The land's own rectangle, where every redraw stays.
KX_Rect LandRect() { return {0, 0, i16(KX_LandSizeX_Var - 1), i16(KX_LandSizeY_Var - 1)}; }

void DrawItems() {
  for (KX_LandItem *item = KX_LandItem_Var; item; item = item->next) {
    if (!item->visible || !item->ops.display) continue;
    const KX_Rect area = ItemArea(item);
    if (area.x1 == KX_NONE) continue;
    KX_Rect zone = kNoRect;
    const bool zoned = ZoneRect(item, &zone);
    for (u16 i = 0; i < KX_NbRect_Var; ++i) {
      const KX_Rect &r = KX_UpRect_Var[i];
      if (r.x1 == KX_NONE || !Overlap(r, area)) continue;
      KX_Rect clip = r;
      if (zoned) {
        if (!Overlap(r, zone)) continue;
        clip = Cut(r, zone);
      }
      // Set again for every call, because a display hook may reset the clip itself, as the picture
      // one does.
      KX_ClipX1_Var = clip.x1;
      KX_ClipY1_Var = clip.y1;
      KX_ClipX2_Var = clip.x2;
      KX_ClipY2_Var = clip.y2;
      item->ops.display(item);
      KX_ClipX1_Var = KX_NONE;
      // This rectangle already contained the whole item, so further ones could add nothing.
      if (r.x1 <= area.x1 && r.y1 <= area.y1 && r.x2 >= area.x2 && r.y2 >= area.y2) break;
    }
  }
}

}  // namespace

void KX_LandResetPending() { pendingPlain = pendingItem = kNoRect; }

void KX_AddRect(i16 x1, i16 y1, i16 x2, i16 y2, u16 mode) {
  const KX_Rect area = {x1, y1, x2, y2};
  if (mode == 2) Push(area);
  else if (mode == 0) pendingPlain = area;
  else if (mode == 1) AddWithPending(area, pendingPlain);
}

// The area is cut to the item's zone before it is stored, so nothing outside the zone is repainted
// on its account. The item may be null, and then no zone applies.
void KX_LandAddRect(KX_LandItem *item, i16 x1, i16 y1, i16 x2, i16 y2, u16 mode) {
  KX_Rect area = {x1, y1, x2, y2};
  KX_Rect zone = kNoRect;
  const bool none = x1 == KX_NONE;
  if (none || (item && ZoneRect(item, &zone) && !Overlap(area, zone))) {
    // Nothing of the area shows: only a pending old area is left to repaint.
    if (mode == 1 && pendingItem.x1 != KX_NONE) {
      Push(pendingItem);
    }
    // The pending area is used up or void by now; left in place it would be joined to the next
    // item's mark.
    if (mode == 0 || mode == 1) pendingItem = kNoRect;
    return;
  }
  if (item && ZoneRect(item, &zone)) area = Cut(area, zone);
  if (mode == 0) pendingItem = area;
  else if (mode == 1) AddWithPending(area, pendingItem);
  else if (mode == 2) Push(area);
}

void KX_LandAddRectStretchItem(KX_LandItem *item, u16 mode) {
  i16 x1, y1, x2, y2;
  KX_LandStretchRect(item, &x1, &y1, &x2, &y2);
  KX_LandAddRect(item, x1, y1, x2, y2, mode);
}

void KX_RedrawRect() {
  // Leaves before the count is cleared, so marks made so far stay in the table.
  if (!KX_LandInProcess_Var) return;
  const KX_Rect land = LandRect();
  // Rectangles may reach past the land (items half outside): keep the part on it.
  for (u16 i = 0; i < KX_NbRect_Var; ++i) {
    KX_Rect &r = KX_UpRect_Var[i];
    if (r.x1 == KX_NONE) continue;
    // Off-land rectangles are blanked rather than taken out, which is why each later loop tests
    // x1. On a land 320 wide, -10 to 20 becomes 0 to 20.
    if (!Overlap(r, land)) r.x1 = KX_NONE;
    else r = Cut(r, land);
  }
  const bool outline = (KX_Flags_Var & FL_DRAWRECT) != 0;
  if (outline) {
    // The whole background is copied in this mode, which also wipes the boxes drawn last time.
    KX_BitMove(KX_LandBack_Var, KX_LandWork_Var, land.x1, land.y1, land.x2, land.y2, 0, 0, 0);
  } else {
    for (u16 i = 0; i < KX_NbRect_Var; ++i) {
      const KX_Rect &r = KX_UpRect_Var[i];
      if (r.x1 != KX_NONE)
        KX_BitMove(KX_LandBack_Var, KX_LandWork_Var, r.x1, r.y1, r.x2, r.y2, r.x1, r.y1, 0);
    }
  }
  DrawItems();
  if (outline) {
    for (u16 i = 0; i < KX_NbRect_Var; ++i) {
      const KX_Rect &r = KX_UpRect_Var[i];
      if (r.x1 != KX_NONE) KX_Box(KX_LandWork_Var, r.x1, r.y1, r.x2, r.y2, 255, 0);
    }
    if (KX_LandScreen_Var)
      KX_BitMove(KX_LandWork_Var, KX_LandScreen_Var, land.x1, land.y1, land.x2, land.y2,
                 KX_LandPosX_Var, KX_LandPosY_Var, 0);
  } else if (KX_LandScreen_Var) {
    for (u16 i = 0; i < KX_NbRect_Var; ++i) {
      const KX_Rect &r = KX_UpRect_Var[i];
      if (r.x1 != KX_NONE)
        KX_BitMove(KX_LandWork_Var, KX_LandScreen_Var, r.x1, r.y1, r.x2, r.y2,
                   i16(KX_LandPosX_Var + r.x1), i16(KX_LandPosY_Var + r.y1), 0);
    }
  }
  KX_NbRect_Var = 0;
}

// Cursor and items come before the redraw, since it draws what they marked and then empties the
// table.
void KX_UpdateLand() {
  KX_Sys_PumpEvents();
  if (!KX_LandInProcess_Var) return;
  if (!KX_LandManualCurs_Var) KX_UpdateLandCursor();
  KX_Sys_PumpEvents();
  KX_PlayItems();
  KX_Sys_PumpEvents();
  KX_RedrawRect();
}

void KX_UpdateAllLand() {
  KX_Sys_PumpEvents();
  if (!KX_LandInProcess_Var) return;
  // Earlier marks are dropped because the full rectangle covers them. As the first entry it also
  // lets DrawItems finish an item lying wholly on the land in one call.
  KX_NbRect_Var = 0;
  KX_AddRect(0, 0, i16(KX_LandSizeX_Var - 1), i16(KX_LandSizeY_Var - 1), 2);
  KX_UpdateLand();
}

void KX_PlayItems() {
  KX_LandItem *item = KX_LandItem_Var;
  // The count taken at the start bounds the walk even if the list grows while it runs.
  for (i16 n = KX_NbItem_Var; n > 0 && item; --n, item = item->next) {
    KX_PlayLandItem(item);
    // With a period of 5 the visibility flips on every fifth call. Mode 2 is enough, as the item
    // stays in place and only its own area changes.
    if (item->blinkPeriod != 0 && --item->blinkCount == 0) {
      item->blinkCount = item->blinkPeriod;
      item->visible = u8(1 - item->visible);
      KX_LandMarkItem(item, 2);
    }
  }
}

void KX_PlayLandItem(KX_LandItem *item) {
  KX_Sys_PumpEvents();
  // The first call only starts the item, so phase 0 is shown before any stepping.
  if (!item->started) {
    item->started = 1;
    KX_PlayLandItemCursor(item, 1);
    return;
  }
  if (item->stopped) {
    KX_PlayLandItemCursor(item, 1);
    return;
  }
  // Speed is a divider: 1 steps on every call, 3 on every third.
  if (++item->tick != item->speed) {
    KX_PlayLandItemCursor(item, 1);
    return;
  }
  item->tick = 0;
  if (!KX_LandItem_VarNextPhase(item)) {
    KX_PlayLandItemCursor(item, 1);
    return;
  }
  // The phase step has left the old area pending. The cursor move must not mark here, or its own
  // pair of marks would use that area up before build has set the new look.
  KX_PlayLandItemCursor(item, 0);
  if (item->ops.build) item->ops.build(item);
  if (item->visible) KX_LandMarkItem(item, 1);
  // Hidden by the step (a play that vanishes): its old area still goes back.
  else KX_LandAddRect(item, KX_NONE, 0, 0, 0, 1);
}

void KX_PlayLandItemCursor(KX_LandItem *item, u8 mark) {
  KX_Sys_PumpEvents();
  const u16 follow = item->actionMode & (KX_ACT_FOLLOWX | KX_ACT_FOLLOWY);
  if (!follow) return;
  // The hot spot already lies on the cursor, so no repaint is needed.
  if (i16(item->posX + item->hotX) == KX_LandMouseX_Var &&
      i16(item->posY + item->hotY) == KX_LandMouseY_Var)
    return;
  const bool marking = mark && item->visible;
  if (marking) KX_LandMarkItem(item, 0);
  if (follow & KX_ACT_FOLLOWX) item->posX = i16(KX_LandMouseX_Var - item->hotX);
  if (follow & KX_ACT_FOLLOWY) item->posY = i16(KX_LandMouseY_Var - item->hotY);
  if (marking) KX_LandMarkItem(item, 1);
}

// Returns 1 when the item changed, with its old area pending if it was visible; the caller then
// has to add the new one. On 0 nothing is pending from here, so the caller may mark a cursor move
// by itself. Scenes hold a negative phase count and leave at the first test.
u8 KX_LandItem_VarNextPhase(KX_LandItem *item) {
  if (item->phaseCount < 1) return 0;
  const u16 am = item->actionMode;
  const bool pingPong = (am & KX_ACT_PINGPONG) != 0;
  i32 next, end, restart;
  u8 nextBackward;
  // In mode 1 with 4 phases, ping-pong runs 0 1 2 3 2 1 0 1: from 3 the next would be 4, the end,
  // so it turns to 4 - 2 = 2, and below 0 it restarts at 1. With KX_ACT_RESTART1 alone the run is
  // 0 1 2 3 1 2 3.
  if (pingPong && item->backward == 1) {
    next = item->phase - 1;
    end = -1;
    restart = 1;
    nextBackward = 0;
  } else {
    next = item->phase + 1;
    end = item->phaseCount;
    restart = (am & KX_ACT_RESTART1) ? 1 : 0;
    nextBackward = pingPong ? 1 : 0;
  }
  const bool atEnd = next == end;
  auto markOld = [&] {
    if (item->visible) KX_LandMarkItem(item, 0);
  };
  auto callLoop = [&] {
    if ((am & (KX_ACT_LOOPCALL | KX_ACT_RESTART1)) && item->ops.loop) item->ops.loop(item);
  };
  u16 mode = am & KX_ACT_MODEMASK;
  if (mode == 5) {
    // Holds phase 0 until the random draw gives 0, then goes on as the endless loop of mode 1.
    if (item->phase == 0 && KX_Random(item->randomWait) != 0) return 0;
    mode = 1;
  }
  switch (mode) {
    case 1:
      markOld();
      if (atEnd) {
        item->backward = nextBackward;
        item->phase = u16(nextBackward ? end - 2 : restart);
        callLoop();
      } else {
        item->phase = u16(next);
      }
      break;
    case 2:
      markOld();
      if (atEnd) {
        item->phase = u16(restart);
        item->backward = nextBackward;
        item->stopped = 1;
        callLoop();
      } else {
        item->phase = u16(next);
      }
      break;
    case 3:
      // Stays on the last phase. It leaves before markOld, since nothing changes and no old area
      // may be left pending.
      if (atEnd) {
        item->stopped = 1;
        return 0;
      }
      markOld();
      item->phase = u16(next);
      break;
    case 4:
      markOld();
      if (atEnd) {
        // The old area was marked while the item was still visible; KX_PlayLandItem then repaints
        // it without a new one.
        item->visible = 0;
        item->stopped = 1;
      } else {
        item->phase = u16(next);
      }
      break;
    default:
      return 0;
  }
  return 1;
}

// Gives 0 for no contact, 1 for contact between two plain items, and the part's index plus 1 when
// one side has parts, so a hit on part 0 gives 1. Two items with parts are not compared and give
// 32767.
i16 KX_IsLandItemColliding(KX_LandItem *a, KX_LandItem *b) {
  const bool sceneA = a->ops.getSubItem != nullptr, sceneB = b->ops.getSubItem != nullptr;
  if (sceneA && sceneB) return KX_NONE;
  if (!a->collidable || !b->collidable) return 0;
  if (!sceneA && !sceneB) {
    const KX_Rect ra = ItemArea(a), rb = ItemArea(b);
    return ra.x1 != KX_NONE && rb.x1 != KX_NONE && Overlap(ra, rb);
  }
  KX_LandItem *scene = sceneA ? a : b, *other = sceneA ? b : a;
  const KX_Rect ro = ItemArea(other);
  if (ro.x1 == KX_NONE) return 0;
  // An item with parts stores their number negated: a phaseCount of -6 means 6 parts.
  const i16 parts = i16(-scene->phaseCount);
  for (i16 i = 0; i < parts; ++i) {
    KX_LandItem *part = scene->ops.getSubItem(scene, i);
    if (!part || !part->collidable) continue;
    const KX_Rect rp = ItemArea(part);
    if (rp.x1 != KX_NONE && Overlap(rp, ro)) return i16(i + 1);
  }
  return 0;
}
