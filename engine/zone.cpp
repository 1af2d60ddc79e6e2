// Korvex zones: the zone table, its tests against points, the land cursor
// and actors' areas.
#include <cstdio>

#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_land.h"
#include "kx_lib.h"
#include "kx_zone.h"

// Keeps rectangles in a table of pointers indexed by zone number, where a null slot marks a free
// number and KX_NbZone_Var counts the filled ones. Adding allocates a rectangle into a slot and
// removing releases it, with the count changed alongside. Tests by number go through Defined,
// which reports a bad number, so their callers just stop on null; the two scans walk the table
// directly and pass over empty slots silently. Actor tests first get the actor's rectangle from
// ActorArea, then compare it with the zone.
static KX_Zone *KX_ZoneList_Var[KX_MAXZONE];

namespace {

// The defined zone of that number, or null after error 130 or 132.
KX_Zone *Defined(u16 number) {
  if (number >= KX_MAXZONE) {
    KX_Error(KX_ERR_ZONE_NUMBER, nullptr);
    return nullptr;
  }
  if (!KX_ZoneList_Var[number]) KX_Error(KX_ERR_ZONE_UNDEFINED, nullptr);
  return KX_ZoneList_Var[number];
}

// The format must take two integers, first the zone count and then the zone number.
void Trace(const char *format, u16 number) {
  if (!(KX_Flags_Var & FL_ZONE)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbZone_Var, number);
  KX_Message(text);
}

// Edges are inclusive: a zone spanning 10..20 overlaps an area spanning 20..30 through column 20.
bool Overlap(const KX_Zone *z, i16 x1, i16 y1, i16 x2, i16 y2) {
  return x1 <= z->x2 && x2 >= z->x1 && y1 <= z->y2 && y2 >= z->y1;
}

// The actor's area when the zone concerns it (active, matching depth).
bool ActorArea(i16 person, const KX_Zone *z, i16 r[4]) {
  KX_LandItem *item = KX_GetPeopleItem(person);
  if (!item || z->active != 1) return false;
  // A zone whose depth is KX_NONE accepts actors at whatever depth; otherwise the two depths must
  // be equal.
  if (z->depth != u16(KX_NONE) && z->depth != item->depth) return false;
  if (!item->ops.getRect) return false;
  item->ops.getRect(item, &r[0], &r[1], &r[2], &r[3]);
  // KX_NONE as the left edge means there is no area, so callers may read r only after a true
  // result.
  return r[0] != KX_NONE;
}

}  // namespace

void KX_InitZone() {
  for (auto &z : KX_ZoneList_Var) z = nullptr;
  KX_NbZone_Var = 0;
}

u16 KX_AddZone(u16 number, i16 x1, i16 y1, i16 x2, i16 y2, u8 active, u16 depth) {
  if (number == KX_ZONE_AUTO) {
    // The search runs down from the highest number and stops before 0, so slot 0 is filled only
    // when asked for by number.
    for (u16 n = KX_MAXZONE - 1; n >= 1 && number == KX_ZONE_AUTO; --n)
      if (!KX_ZoneList_Var[n]) number = n;
    if (number == KX_ZONE_AUTO) {
      KX_Error(KX_ERR_ZONE_FULL, nullptr);
      return KX_ZONE_AUTO;
    }
  } else if (number >= KX_MAXZONE) {
    KX_Error(KX_ERR_ZONE_NUMBER, nullptr);
    return KX_ZONE_AUTO;
  } else if (KX_ZoneList_Var[number]) {
    KX_Error(KX_ERR_ZONE_TAKEN, nullptr);
    return KX_ZONE_AUTO;
  }
  KX_Zone *z = static_cast<KX_Zone *>(KX_GetMem(sizeof(KX_Zone)));
  // A failed allocation leaves the table and the count untouched, and returns KX_ZONE_AUTO like
  // the other failures.
  if (!z) return KX_ZONE_AUTO;
  z->x1 = x1;
  z->y1 = y1;
  z->x2 = x2;
  z->y2 = y2;
  z->active = active;
  z->depth = depth;
  KX_ZoneList_Var[number] = z;
  ++KX_NbZone_Var;
  Trace("INIT-KX_NbZone_Var:%4d >>> %d", number);
  return number;
}

void KX_RemoveZone(u16 number) {
  KX_Zone *z = Defined(number);
  if (!z) return;
  KX_Release(z);
  KX_ZoneList_Var[number] = nullptr;
  --KX_NbZone_Var;
  Trace("REM-KX_NbZone_Var:%4d >>> %d", number);
}

void KX_ChangeZone(u16 number, u16 active, u16 depth) {
  KX_Zone *z = Defined(number);
  if (!z) return;
  // KX_NONE leaves a field as it is, so a zone gets the depth that matches everything from
  // KX_AddZone, not from here.
  if (active != u16(KX_NONE)) z->active = u8(active);
  if (depth != u16(KX_NONE)) z->depth = depth;
}

u8 KX_InZone(i16 x, i16 y, u16 number) {
  const KX_Zone *z = Defined(number);
  if (!z || z->active != 1) return 0;
  return x >= z->x1 && x <= z->x2 && y >= z->y1 && y <= z->y2;
}

u8 KX_MouseInZone(u16 number) { return KX_InZone(KX_LandMouseX_Var, KX_LandMouseY_Var, number); }

// Where active zones overlap under the cursor, the lowest number wins.
u16 KX_ScanMouseInZone() {
  for (u16 n = 0; n < KX_MAXZONE; ++n) {
    const KX_Zone *z = KX_ZoneList_Var[n];
    if (z && z->active == 1 && KX_LandMouseX_Var >= z->x1 && KX_LandMouseX_Var <= z->x2 &&
        KX_LandMouseY_Var >= z->y1 && KX_LandMouseY_Var <= z->y2)
      return n;
  }
  return u16(KX_NONE);
}

u8 KX_PeopleInZone(i16 person, u16 number) {
  const KX_Zone *z = Defined(number);
  i16 r[4];
  if (!z || !ActorArea(person, z, r)) return 0;
  return Overlap(z, r[0], r[1], r[2], r[3]);
}

u8 KX_PeopleAllInZone(i16 person, u16 number) {
  const KX_Zone *z = Defined(number);
  i16 r[4];
  if (!z || !ActorArea(person, z, r)) return 0;
  return r[0] >= z->x1 && r[2] <= z->x2 && r[1] >= z->y1 && r[3] <= z->y2;
}

u16 KX_ScanPeopleInZone(i16 person) {
  for (u16 n = 0; n < KX_MAXZONE; ++n) {
    const KX_Zone *z = KX_ZoneList_Var[n];
    i16 r[4];
    if (z && ActorArea(person, z, r) && Overlap(z, r[0], r[1], r[2], r[3])) return n;
  }
  return u16(KX_NONE);
}

// Unlike Defined, this raises no error for a bad or free number. The pointer stays owned by the
// table and dies with KX_RemoveZone.
const KX_Zone *KX_GetZone(u16 number) {
  return number < KX_MAXZONE ? KX_ZoneList_Var[number] : nullptr;
}
