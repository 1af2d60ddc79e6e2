// Korvex zones: up to 100 numbered rectangles of the land, each active or
// not and optionally bound to one depth; they locate the land cursor and
// actors, confine the cursor and clip an item's drawing.
#pragma once
#include "kx_types.h"

const u16 KX_MAXZONE = 100;
const u16 KX_ZONE_AUTO = 0xFFFF;  // KX_AddZone: the highest free number from 99 down to 1

#pragma pack(push, 1)
struct KX_Zone {
  i16 x1, y1, x2, y2;  // inclusive
  u8 active;           // only 1 counts as active
  u16 depth;           // 32767: items of any depth
};
#pragma pack(pop)

extern i16 KX_NbZone_Var;  // defined with the other resource counters

void KX_InitZone();
// The number, or 0xFFFF after errors 130, 131, 133 (or 13 when the arena is full).
u16 KX_AddZone(u16 number, i16 x1, i16 y1, i16 x2, i16 y2, u8 active, u16 depth);
void KX_RemoveZone(u16 number);
void KX_ChangeZone(u16 number, u16 active, u16 depth);
u8 KX_InZone(i16 x, i16 y, u16 number);
u8 KX_MouseInZone(u16 number);
u16 KX_ScanMouseInZone();  // 32767 when none
u8 KX_PeopleInZone(i16 person, u16 number);
u8 KX_PeopleAllInZone(i16 person, u16 number);
u16 KX_ScanPeopleInZone(i16 person);  // 32767 when none
// The zone's record when the number names a defined zone, else null (no error).
const KX_Zone *KX_GetZone(u16 number);
