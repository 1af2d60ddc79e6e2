// Korvex land items: the item list sorted by depth, the people table through
// which callers create and remove actors, and the picture and bitmap item
// types with the marking helpers every item type shares.
#include <cstdint>
#include <cstdio>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_errors.h"
#include "kx_land.h"
#include "kx_lib.h"
#include "kx_list.h"
#include "kx_stretch.h"

// Keeps the land's items in one doubly linked list of ascending depth and lets callers reach an
// item by person number. KX_AddPeople settles the number, creates a blank item, copies the hooks
// of its type into it and lets the add hook fill in the rest; removal runs the remove hook before
// the item is unlinked and released. Changes that alter a picture run between KX_LandMarkBefore
// and KX_LandMarkAfter, so both the old and the new area get repainted. KX_InitPeople has to run
// before people can be added, and KX_ShutPeopleAndItems empties the list before it gives the table
// back.
KX_LandItem *KX_LandItem_Var;
i16 KX_NbItem_Var;
// Indexed by person number; a null entry is a free number.
static KX_LandItem **KX_People_Var;
static i16 KX_MaxPeople_Var;
i16 KX_NbPeople_Var;
u8 KX_LandDisplay_Var = 1;

namespace {

// Highest number taken by automatic numbering.
const i16 kAutoPeopleTop = 199;
u8 *peopleBlock;  // the arena block holding KX_People_Var

// An item goes behind those of equal depth, so among equals the last one added is drawn last, on
// top. With depths 1, 3, 3, 5 a new 3 lands just before the 5.
void InsertByDepth(KX_LandItem *item) {
  KX_LandItem *before = nullptr, *at = KX_LandItem_Var;
  while (at && at->depth <= item->depth) {
    before = at;
    at = at->next;
  }
  item->previous = before;
  item->next = at;
  if (before) before->next = item;
  else KX_LandItem_Var = item;
  if (at) at->previous = item;
}

// Clears both links at the end, so the item can go straight back through InsertByDepth.
void Unlink(KX_LandItem *item) {
  if (item->previous) item->previous->next = item->next;
  else KX_LandItem_Var = item->next;
  if (item->next) item->next->previous = item->previous;
  item->next = item->previous = nullptr;
}

// The format must take two integers, the current count first and the person's number second.
void TracePeople(const char *format, i16 number) {
  if (!(KX_Flags_Var & FL_PEOPLE)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbPeople_Var, number);
  KX_Message(text);
}

bool Keep(i16 v) { return v == KX_NONE; }

// The item's type decides which list the index refers to, so type has to be set before this is
// called. The result may be null, which callers test for.
KX_Bmap *PictSource(const KX_LandItem *item) {
  KX_ListEntry *const *list = item->type == KX_LAND_BMAP ? KX_BmapList_Var : KX_PictList_Var;
  return static_cast<KX_Bmap *>(KX_ListResource(list, item->listIndex));
}

// Source rectangle of a picture or bitmap; 32767 in x1 takes the whole picture.
void SetSource(KX_LandItem *item, i16 x1, i16 y1, i16 x2, i16 y2) {
  const KX_Bmap *b = PictSource(item);
  if (x1 == KX_NONE && b) {
    item->srcX1 = 0;
    item->srcY1 = 0;
    // Corners are inclusive: a picture 320 wide gives 0 to 319.
    item->srcX2 = i16(b->width - 1);
    item->srcY2 = i16(b->height - 1);
    return;
  }
  // Also reached when the whole picture is asked for but none is loaded; x1 then keeps its value.
  if (!Keep(x1)) item->srcX1 = x1;
  if (!Keep(y1)) item->srcY1 = y1;
  if (!Keep(x2)) item->srcX2 = x2;
  if (!Keep(y2)) item->srcY2 = y2;
}

// Marks with mode 2, because a new item has no old area to repaint. The position and source
// rectangle have to be set first, since the marked area is computed from them.
void PictAddCommon(KX_LandItem *item, i16 slot, i16 x, i16 y, i16 sx1, i16 sy1, i16 sx2,
                   i16 sy2) {
  item->listIndex = slot;
  item->posX = Keep(x) ? 0 : x;
  item->posY = Keep(y) ? 0 : y;
  // Zeroed so that corners passed as 32767 have a defined value if SetSource leaves them alone.
  item->srcX1 = item->srcY1 = item->srcX2 = item->srcY2 = 0;
  SetSource(item, sx1, sy1, sx2, sy2);
  item->phase = 0;
  // With no phases, KX_LandItem_VarNextPhase returns 0 at once and the picture never animates.
  item->phaseCount = 0;
  KX_LandAddRectStretchItem(item, 2);
}

const KX_LandOps kPictOps = {
    KX_AddLandPict, KX_ChangeLandPict, KX_ChangeLandPictZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandPictActionMode, KX_ChangeLandPictClick, KX_RemoveLandPict, KX_GetPictRect,
    KX_DisplayLandPict, nullptr, nullptr, KX_JudgeLandPict, nullptr};
const KX_LandOps kBmapOps = {
    KX_AddLandBmap, KX_ChangeLandBmap, KX_ChangeLandPictZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandPictActionMode, KX_ChangeLandPictClick, KX_RemoveLandPict, KX_GetBmapRect,
    KX_DisplayLandBmap, nullptr, nullptr, KX_JudgeLandPict, nullptr};

}  // namespace

// Operations of each type by code (index 0 unused). Picture and bitmap are
// built in; block sprite, animation, scene and movie come from land_types.cpp.
// A type without an entry is refused by KX_AddPeople (error 119).
static const KX_LandOps *KX_LandTypeOps_Var[7] = {nullptr,
                                           &kPictOps,
                                           &KX_LandBlockOps_Var,
                                           &KX_LandAnimOps_Var,
                                           &KX_LandSceneOps_Var,
                                           &KX_LandMovieOps_Var,
                                           &kBmapOps};

// --- the item list ---

KX_LandItem *KX_AddLandItem(u8 depth) {
  KX_LandItem *item = static_cast<KX_LandItem *>(KX_GetMem(sizeof(KX_LandItem)));
  if (!item) return nullptr;
  *item = KX_LandItem{};
  // The depth has to be in place before the insertion, which sorts by it.
  item->depth = depth;
  InsertByDepth(item);
  ++KX_NbItem_Var;
  return item;
}

// Frees the item without marking its area and without touching the people table; KX_RemovePeople
// does both around this call.
void KX_RemoveLandItem(KX_LandItem *item) {
  if (!item) return;
  Unlink(item);
  KX_Release(item);
  --KX_NbItem_Var;
}

// Relinks the same block rather than making a new one, so pointers held in the people table stay
// valid. An unchanged depth returns early and keeps the item's place among its equals.
KX_LandItem *KX_ChangeLandItem(KX_LandItem *item, u8 depth) {
  if (item->depth == depth) return item;
  // A lone item has no neighbours to be sorted against.
  if (KX_NbItem_Var <= 1) {
    item->depth = depth;
    return item;
  }
  Unlink(item);
  item->depth = depth;
  InsertByDepth(item);
  return item;
}

// --- people ---

void KX_InitPeople(i16 max) {
  if (max < 0) max = 0;
  // Arena blocks sit at any byte address: the pointer table is aligned inside its block.
  peopleBlock = static_cast<u8 *>(KX_GetMem(u32(max) * sizeof(KX_LandItem *) + alignof(void *)));
  KX_People_Var = nullptr;
  if (peopleBlock) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(peopleBlock);
    // For 8-byte pointers, an address with remainder 5 gets a pad of 3, and an aligned one gets (8
    // - 0) % 8 = 0. The extra alignof bytes in the request leave room for the pad.
    const uintptr_t pad = (alignof(void *) - a % alignof(void *)) % alignof(void *);
    KX_People_Var = reinterpret_cast<KX_LandItem **>(peopleBlock + pad);
  }
  // Without memory the limit becomes 0, so every number is refused later instead of a null table
  // being read.
  KX_MaxPeople_Var = KX_People_Var ? max : 0;
  for (i16 i = 0; i < KX_MaxPeople_Var; ++i) KX_People_Var[i] = nullptr;
  KX_NbPeople_Var = 0;
}

void KX_ShutPeople() {
  if (KX_NbPeople_Var) {
    char text[48];
    snprintf(text, sizeof text, "KX_NbPeople_Var: %d", KX_NbPeople_Var);
    KX_Message(text);
  }
  // The arena must get back the address it handed out, not the aligned table pointer inside it.
  if (peopleBlock) KX_Release(peopleBlock);
  peopleBlock = nullptr;
  KX_People_Var = nullptr;
  KX_MaxPeople_Var = 0;
}

// Returns the person's number, or -1 after a refusal. The checks come before the item is created,
// so a refused call leaves list and table as they were.
i16 KX_AddPeople(i16 number, u8 type, i16 a1, i16 a2, i16 a3, i16 depth, i16 a5, i16 a6, i16 a7,
                 i16 a8, i16 a9, i16 a10) {
  if (number == -1) {
    // Searches downwards from 199, skipping numbers past the table's end: with room for 100 people
    // the first automatic number is 99. Numbers from 200 up can only be given explicitly.
    for (i16 n = kAutoPeopleTop; n >= 0 && number == -1; --n)
      if (n < KX_MaxPeople_Var && !KX_People_Var[n]) number = n;
    if (number == -1) {
      KX_Error(KX_ERR_PERSON_FULL, nullptr);
      return -1;
    }
  } else if (number < 0 || number >= KX_MaxPeople_Var) {
    // Outside the table there is no such person to hold it.
    KX_Error(KX_ERR_PERSON_FULL, nullptr);
    return -1;
  } else if (KX_People_Var[number]) {
    KX_Error(KX_ERR_PERSON_TAKEN, nullptr);
    return -1;
  }
  const KX_LandOps *ops = type < 7 ? KX_LandTypeOps_Var[type] : nullptr;
  if (!ops) {
    KX_Error(KX_ERR_PERSON_TYPE, nullptr);
    return -1;
  }
  // The list keeps the low byte of the depth, while the add hook below gets the full value.
  KX_LandItem *item = KX_AddLandItem(u8(depth & 0xFF));
  if (!item) return -1;
  KX_People_Var[number] = item;
  item->type = type;
  // The hooks are copied, so each item calls through its own set.
  item->ops = *ops;
  item->visible = KX_LandDisplay_Var;
  // These defaults come before the add hook, which may already compute an area from zoom and zone:
  // a zoom left at 0 would scale the picture to nothing.
  item->transparent = item->speed = item->collidable = 1;
  item->zoomX = item->zoomY = 100;
  item->zone = u16(KX_NONE);
  if (ops->add) ops->add(item, a1, a2, a3, depth, a5, a6, a7, a8, a9, a10);
  ++KX_NbPeople_Var;
  TracePeople("ADD-KX_NbPeople_Var:%4d >>> %d", number);
  return number;
}

void KX_RemovePeople(i16 number) {
  if (number < 0 || number >= KX_MaxPeople_Var || !KX_People_Var[number]) {
    KX_Error(KX_ERR_PERSON_MISSING, nullptr);
    return;
  }
  KX_LandItem *item = KX_People_Var[number];
  // The hook needs the item's geometry to mark its area, so it runs while the item is still
  // intact.
  if (item->ops.remove) item->ops.remove(item);
  KX_RemoveLandItem(item);
  KX_People_Var[number] = nullptr;
  --KX_NbPeople_Var;
  TracePeople("REM-KX_NbPeople_Var:%4d >>> %d", number);
}

KX_LandItem *KX_GetPeopleItem(i16 number) {
  if (number < 0 || number >= KX_MaxPeople_Var || !KX_People_Var[number]) {
    KX_Error(KX_ERR_PERSON_ITEM, nullptr);
    return nullptr;
  }
  return KX_People_Var[number];
}

// Null for a bad number, which also raises the error, and quietly null for a type without parts.
KX_LandItem *KX_GetPeopleSubItem(i16 number, i16 part) {
  KX_LandItem *item = KX_GetPeopleItem(number);
  if (!item || !item->ops.getSubItem) return nullptr;
  return item->ops.getSubItem(item, part);
}

// --- marking shared by the types ---

void KX_LandMarkItem(KX_LandItem *item, u16 mode) {
  i16 r[4];
  item->ops.getRect(item, &r[0], &r[1], &r[2], &r[3]);
  if (r[0] == KX_NONE) {
    // No area: a pending old area still has to be repainted.
    if (mode == 1) KX_LandAddRect(item, KX_NONE, 0, 0, 0, 1);
    return;
  }
  KX_LandAddRect(item, r[0], r[1], r[2], r[3], mode);
}

void KX_LandMarkBefore(KX_LandItem *item) {
  // A held item is not marked here: its old area was saved in the item by KX_JudgeLandGeneric and
  // is marked when the hold ends.
  if (item->held != 1) KX_LandMarkItem(item, 0);
}

void KX_LandMarkAfter(KX_LandItem *item) {
  if (item->held != 1) KX_LandMarkItem(item, 1);
}

// Mode 0 saves the present area and starts a hold; mode 1 ends it and marks the saved and the new
// area. Several changes in between thus cost one repaint step instead of one each.
void KX_JudgeLandGeneric(KX_LandItem *item, i16 mode) {
  if (mode == 0) {
    item->ops.getRect(item, &item->oldX1, &item->oldY1, &item->oldX2, &item->oldY2);
    item->held = 1;
  } else if (mode == 1) {
    if (item->oldX1 != KX_NONE)
      KX_LandAddRect(item, item->oldX1, item->oldY1, item->oldX2, item->oldY2, 0);
    else
      KX_LandResetPending();
    item->held = 0;
    KX_LandMarkItem(item, 1);
  }
}

void KX_LandStretchRect(const KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  // The size is counted from inclusive corners. Columns 0 to 99 are 100 wide; at zoom 50 that
  // becomes 50, and from position 10 the area spans 10 to 59.
  const i16 w = i16(item->srcX2 - item->srcX1 + 1), h = i16(item->srcY2 - item->srcY1 + 1);
  if (item->angle == 0) {
    i16 sw, sh;
    KX_GetStretchSize(w, h, item->zoomX, i16(item->zoomY), &sw, &sh);
    *x1 = item->posX;
    *y1 = item->posY;
    *x2 = i16(item->posX + sw - 1);
    *y2 = i16(item->posY + sh - 1);
    return;
  }
  i16 r[4];
  KX_GetStretchRotRect(item->srcX1, item->srcY1, item->srcX2, item->srcY2, item->posX,
                       item->posY, i16(item->zoomX), i16(item->zoomY), i16(item->rotX),
                       i16(item->rotY), i16(item->angle), r);
  *x1 = r[0];
  *y1 = r[1];
  *x2 = r[2];
  *y2 = r[3];
}

// --- picture and bitmap items ---

void KX_AddLandPict(KX_LandItem *item, i16 slot, i16, i16, i16, i16 x, i16 y, i16 sx1, i16 sy1,
                    i16 sx2, i16 sy2) {
  PictAddCommon(item, slot, x, y, sx1, sy1, sx2, sy2);
}

void KX_AddLandBmap(KX_LandItem *item, i16 slot, i16, i16, i16, i16 x, i16 y, i16 sx1, i16 sy1,
                    i16 sx2, i16 sy2) {
  PictAddCommon(item, slot, x, y, sx1, sy1, sx2, sy2);
}

void KX_ChangeLandPict(KX_LandItem *item, i16 slot, i16, i16, i16 depth, i16 x, i16 y, i16 sx1,
                       i16 sy1, i16 sx2, i16 sy2) {
  // The old area has to be taken before any field changes, because it is computed from the same
  // fields.
  KX_LandMarkBefore(item);
  if (!Keep(slot)) item->listIndex = slot;
  if (!Keep(depth)) KX_ChangeLandItem(item, u8(depth & 0xFF));
  if (!Keep(x)) item->posX = x;
  if (!Keep(y)) item->posY = y;
  // Here 32767 keeps a corner, even in sx1, so a new slot goes on using the old source rectangle
  // unless corners are passed.
  if (!Keep(sx1) || !Keep(sy1) || !Keep(sx2) || !Keep(sy2)) {
    if (!Keep(sx1)) item->srcX1 = sx1;
    if (!Keep(sy1)) item->srcY1 = sy1;
    if (!Keep(sx2)) item->srcX2 = sx2;
    if (!Keep(sy2)) item->srcY2 = sy2;
  }
  KX_LandMarkAfter(item);
}

void KX_ChangeLandBmap(KX_LandItem *item, i16 a1, i16 a2, i16 a3, i16 depth, i16 x, i16 y,
                       i16 sx1, i16 sy1, i16 sx2, i16 sy2) {
  // Shared with pictures, since PictSource chooses the list by the item's type.
  KX_ChangeLandPict(item, a1, a2, a3, depth, x, y, sx1, sy1, sx2, sy2);
}

void KX_ChangeLandPictZoom(KX_LandItem *item, i16 zoomX, i16 zoomY, i16 angle, i16 rotX,
                           i16 rotY) {
  KX_LandMarkBefore(item);
  if (!Keep(zoomX)) item->zoomX = u16(zoomX);
  if (!Keep(zoomY)) item->zoomY = u16(zoomY);
  if (!Keep(angle)) item->angle = u16(angle);
  if (!Keep(rotX)) item->rotX = u16(rotX);
  if (!Keep(rotY)) item->rotY = u16(rotY);
  KX_LandMarkAfter(item);
}

void KX_ChangeLandPictDisplay(KX_LandItem *item, i16 transparent, i16 visible, i16 blink,
                              i16 zone) {
  // Marking does not look at visible, so hiding an item repaints its area too.
  KX_LandMarkBefore(item);
  if (!Keep(transparent)) item->transparent = u8(transparent);
  if (!Keep(visible)) item->visible = u8(visible);
  // Setting period and count together makes the first flip come after a full period; 0 turns
  // blinking off.
  if (!Keep(blink)) item->blinkPeriod = item->blinkCount = u8(blink);
  if (!Keep(zone)) item->zone = u16(zone);
  KX_LandMarkAfter(item);
}

void KX_ChangeLandPictActionMode(KX_LandItem *item, i16 mode, i16 stopped, i16 speed,
                                 i16 randomWait, void *userData) {
  KX_LandMarkBefore(item);
  if (!Keep(mode)) item->actionMode = u16(mode);
  if (!Keep(stopped)) item->stopped = u8(stopped);
  if (!Keep(speed)) item->speed = u8(speed);
  if (!Keep(randomWait)) item->randomWait = u8(randomWait);
  // Null means unchanged, so the pointer can be replaced here but not cleared.
  if (userData) item->userData = userData;
  KX_LandMarkAfter(item);
}

// Nothing is marked: the hot spot does not alter the area, and takes effect the next time the item
// follows the cursor.
void KX_ChangeLandPictClick(KX_LandItem *item, i16 hotX, i16 hotY) {
  if (!Keep(hotX)) item->hotX = hotX;
  if (!Keep(hotY)) item->hotY = hotY;
}

void KX_RemoveLandPict(KX_LandItem *item) { KX_LandAddRectStretchItem(item, 2); }

void KX_GetPictRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  KX_LandStretchRect(item, x1, y1, x2, y2);
}

void KX_GetBmapRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  KX_LandStretchRect(item, x1, y1, x2, y2);
}

void KX_DisplayLandPict(KX_LandItem *item) {
  KX_Bmap *source = PictSource(item);
  if (source && KX_LandWork_Var)
    KX_StretchBmap(source, KX_LandWork_Var, item->srcX1, item->srcY1, item->srcX2, item->srcY2,
                   item->posX, item->posY, item->transparent, i16(item->zoomX),
                   i16(item->zoomY), i16(item->rotX), i16(item->rotY), i16(item->angle));
  // Ends the clip rectangle set for this one call, even when nothing was drawn.
  KX_ClipX1_Var = KX_NONE;
}

void KX_DisplayLandBmap(KX_LandItem *item) { KX_DisplayLandPict(item); }

void KX_JudgeLandPict(KX_LandItem *item, i16 mode) { KX_JudgeLandGeneric(item, mode); }

// People go first because their remove hooks need live items; items without a number are then
// freed directly. The count is zeroed before KX_ShutPeople so the leftover message does not appear
// twice.
void KX_ShutPeopleAndItems() {
  if (KX_NbPeople_Var) {
    char text[48];
    snprintf(text, sizeof text, "KX_NbPeople_Var: %d", KX_NbPeople_Var);
    KX_Message(text);
  }
  for (i16 n = 0; n < KX_MaxPeople_Var; ++n) {
    KX_LandItem *item = KX_People_Var[n];
    if (!item) continue;
    // Their repaint is moot: keep the removal from filling the table.
    KX_NbRect_Var = 0;
    if (item->ops.remove) item->ops.remove(item);
    KX_RemoveLandItem(item);
    KX_People_Var[n] = nullptr;
  }
  while (KX_LandItem_Var) KX_RemoveLandItem(KX_LandItem_Var);
  KX_NbRect_Var = 0;
  KX_NbPeople_Var = 0;
  KX_ShutPeople();
}
