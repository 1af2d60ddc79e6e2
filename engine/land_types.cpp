// Korvex land item types drawn from the sprite modules: block sprites,
// animations, scenes (one part item per part of a group) and movies, and
// the drawing of a movie item's frame into the land background.
#include <cstring>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_errors.h"
#include "kx_land.h"
#include "kx_lib.h"
#include "kx_list.h"
#include "kx_movie.h"
#include "kx_scene.h"
#include "kx_stretch.h"

namespace {

// Each item type is a KX_LandOps table of functions over the same KX_LandItem fields. A KX_NONE
// parameter generally leaves a field alone on a change and picks a default on an add. Add
// functions fill the fields and mark the area, change functions work between KX_LandMarkBefore and
// KX_LandMarkAfter, and display functions draw into KX_LandWork_Var and then switch the one-shot
// clip off. Resources are looked up by list slot at each use, so a lookup can come back null. A
// scene item draws nothing itself: it owns a table of part items, which carry their own functions.
const i16 kDefault = 32766;  // animation changes: the animation's own value

bool Keep(i16 v) { return v == KX_NONE; }

// Area outputs may be fields of a packed item (the judge's saved area).
void PutArea(i16 *x1, i16 *y1, i16 *x2, i16 *y2, i16 v1, i16 v2, i16 v3, i16 v4) {
  // memcpy works at any alignment, where a plain i16 store through such a pointer would be
  // undefined.
  memcpy(x1, &v1, sizeof v1);
  memcpy(y1, &v2, sizeof v2);
  memcpy(x2, &v3, sizeof v3);
  memcpy(y2, &v4, sizeof v4);
}

// Only x1 tells that the area is empty; the zeros in the rest are not coordinates.
void NoArea(i16 *x1, i16 *y1, i16 *x2, i16 *y2) { PutArea(x1, y1, x2, y2, KX_NONE, 0, 0, 0); }

void StretchArea(const KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  i16 r[4];
  KX_LandStretchRect(item, &r[0], &r[1], &r[2], &r[3]);
  PutArea(x1, y1, x2, y2, r[0], r[1], r[2], r[3]);
}

// The one-shot clip of the redraw, kept so that every blit of an item gets it.
struct Clip {
  // These initialisers read the globals when the object is made, so it must be made before the
  // first blit; Apply puts the values back.
  i16 x1 = KX_ClipX1_Var, y1 = KX_ClipY1_Var, x2 = KX_ClipX2_Var, y2 = KX_ClipY2_Var;
  void Apply() const {
    KX_ClipX1_Var = x1;
    KX_ClipY1_Var = y1;
    KX_ClipX2_Var = x2;
    KX_ClipY2_Var = y2;
  }
};

// --- block sprites ---

KX_Block *ItemBlock(const KX_LandItem *item) {
  return static_cast<KX_Block *>(KX_ListResource(KX_BlockList_Var, item->listIndex));
}

// The sprite's rectangle as the source; x1 32767 for a missing or empty sprite.
void TakeSpriteRect(KX_LandItem *item) {
  const KX_Block *b = ItemBlock(item);
  // Empty until proved otherwise: an early return below leaves x1 at KX_NONE, which the display
  // and area functions test.
  item->srcX1 = KX_NONE;
  item->srcY1 = item->srcX2 = item->srcY2 = 0;
  if (!b || item->number >= b->count) return;
  const KX_BlockRect r = b->rects[item->number];
  item->srcX1 = r.x1;
  item->srcY1 = r.y1;
  item->srcX2 = r.x2;
  item->srcY2 = r.y2;
}

void KX_GetBlockRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  if (item->srcX1 == KX_NONE) return NoArea(x1, y1, x2, y2);
  StretchArea(item, x1, y1, x2, y2);
}

// The unnamed parameters belong to the signature shared by all item types; a single sprite has no
// phases and takes its rectangle from the block.
void KX_AddLandBlock(KX_LandItem *item, i16 slot, i16 sprite, i16, i16, i16 x, i16 y, i16, i16,
                     i16, i16) {
  item->listIndex = slot;
  item->number = Keep(sprite) ? 0 : u16(sprite);
  item->posX = Keep(x) ? 0 : x;
  item->posY = Keep(y) ? 0 : y;
  item->phase = 0;
  item->phaseCount = 0;
  TakeSpriteRect(item);
  KX_LandMarkItem(item, 2);
}

void KX_ChangeLandBlock(KX_LandItem *item, i16 slot, i16 sprite, i16, i16 depth, i16 x, i16 y,
                        i16, i16, i16, i16) {
  KX_LandMarkBefore(item);
  if (!Keep(slot)) item->listIndex = slot;
  if (!Keep(sprite)) item->number = u16(sprite);
  // Slot and sprite alone decide the source rectangle; moves and depth leave it valid.
  if (!Keep(slot) || !Keep(sprite)) TakeSpriteRect(item);
  if (!Keep(depth)) KX_ChangeLandItem(item, u8(depth & 0xFF));
  if (!Keep(x)) item->posX = x;
  if (!Keep(y)) item->posY = y;
  KX_LandMarkAfter(item);
}

// Nothing to free: the block stays in its list, and the item only has to mark its area while its
// fields still describe it.
void KX_RemoveLandBlock(KX_LandItem *item) { KX_LandMarkItem(item, 2); }

void KX_DisplayLandBlock(KX_LandItem *item) {
  KX_Block *b = ItemBlock(item);
  if (b && KX_LandWork_Var && item->srcX1 != KX_NONE)
    KX_DisplayBlock(b, item->number, KX_LandWork_Var, item->posX, item->posY, item->transparent,
                    item->zoomX, item->zoomY, i16(item->rotX), i16(item->rotY),
                    i16(item->angle));
  // Cleared even when nothing was drawn, or the next item would inherit this clip.
  KX_ClipX1_Var = KX_NONE;
}

void KX_JudgeLandBlock(KX_LandItem *item, i16 mode) { KX_JudgeLandGeneric(item, mode); }

// --- animations ---

KX_Anim *ItemAnim(const KX_LandItem *item) {
  return static_cast<KX_Anim *>(KX_ListResource(KX_AnimList_Var, item->listIndex));
}

const KX_Animation *ItemAnimation(const KX_LandItem *item) {
  const KX_Anim *set = ItemAnim(item);
  if (!set || item->number >= set->count) return nullptr;
  return &set->anims[item->number];
}

i16 PhaseCountOf(const KX_LandItem *item) {
  const KX_Animation *a = ItemAnimation(item);
  return a ? i16(a->count) : 0;
}

// The phase's bounding box at the item's position and zoom, kept in the
// source fields (x1 32767: nothing to show).
void MeasurePhase(KX_LandItem *item) {
  // Called with no bitmap and 0 in place of the 1 used for drawing, so only the box is worked out;
  // it comes back in globals and must be copied before another call.
  KX_DisplayPhase(nullptr, ItemAnim(item), item->number, item->phase, item->posX, item->posY,
                  KX_NONE, KX_NONE, 0, item->zoomX, item->zoomY);
  item->srcX1 = KX_AnimX1_Var;
  item->srcY1 = KX_AnimY1_Var;
  item->srcX2 = KX_AnimX2_Var;
  item->srcY2 = KX_AnimY2_Var;
}

void KX_GetAnimRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  // Measured afresh: a move or a phase change since the last drawing counts.
  MeasurePhase(item);
  PutArea(x1, y1, x2, y2, item->srcX1, item->srcY1, item->srcX2, item->srcY2);
}

// Position and depth of an add or change: 32767 keeps (on add: the
// animation's default), 32766 takes the animation's default.
void PlaceAnim(KX_LandItem *item, i16 depth, i16 x, i16 y, bool adding) {
  const KX_Animation *a = ItemAnimation(item);
  // With x 32766 the result is the animation's x in both modes; 32767 gives the same on an add but
  // the current x on a change. Without an animation these cases give 0 on an add and the current x
  // on a change.
  auto pick = [&](i16 v, i16 fallback, i16 current) -> i16 {
    if (v == kDefault || (adding && v == KX_NONE)) return a ? fallback : (adding ? 0 : current);
    return v == KX_NONE ? current : v;
  };
  item->posX = pick(x, a ? a->x : 0, item->posX);
  item->posY = pick(y, a ? a->y : 0, item->posY);
  if (depth == kDefault || (adding && depth == KX_NONE)) {
    if (a) KX_ChangeLandItem(item, a->depth);
  } else if (!Keep(depth)) {
    KX_ChangeLandItem(item, u8(depth & 0xFF));
  }
}

void KX_AddLandAnim(KX_LandItem *item, i16 slot, i16 animation, i16 phase, i16 depth, i16 x,
                    i16 y, i16, i16, i16, i16) {
  item->listIndex = slot;
  item->number = Keep(animation) ? 0 : u16(animation);
  item->phase = Keep(phase) ? 0 : u16(phase);
  // The phase count needs slot and number, and the measuring below needs phase and position, so
  // this order matters.
  item->phaseCount = PhaseCountOf(item);
  PlaceAnim(item, depth, x, y, true);
  MeasurePhase(item);
  if (item->srcX1 != KX_NONE)
    KX_LandAddRect(item, item->srcX1, item->srcY1, item->srcX2, item->srcY2, 2);
}

void KX_ChangeLandAnim(KX_LandItem *item, i16 slot, i16 animation, i16 phase, i16 depth, i16 x,
                       i16 y, i16, i16, i16, i16) {
  KX_LandMarkBefore(item);
  if (!Keep(slot)) item->listIndex = slot;
  if (!Keep(animation)) item->number = u16(animation);
  if (!Keep(phase)) {
    item->phase = u16(phase);
    item->started = 0;
  }
  // Recomputed on each change because slot or number may differ; phase itself is not limited here,
  // and the display function checks it.
  item->phaseCount = PhaseCountOf(item);
  PlaceAnim(item, depth, x, y, false);
  KX_LandMarkAfter(item);
}

void KX_ChangeLandAnimActionMode(KX_LandItem *item, i16 mode, i16 stopped, i16 speed,
                                 i16 randomWait, void *userData) {
  KX_ChangeLandPictActionMode(item, mode, stopped, speed, randomWait, userData);
  item->phaseCount = PhaseCountOf(item);
  item->tick = 0;
}

void KX_RemoveLandAnim(KX_LandItem *item) { KX_LandMarkItem(item, 2); }

void KX_DisplayLandAnim(KX_LandItem *item) {
  const Clip clip;
  KX_Anim *set = ItemAnim(item);
  const KX_Animation *a = ItemAnimation(item);
  if (!set || !a || item->phase >= a->count || !KX_LandWork_Var) {
    KX_ClipX1_Var = KX_NONE;
    return;
  }
  // The clip lasts one blit: each sprite of the phase is drawn as a phase of
  // its own, with the same origin, so that every one of them is clipped.
  KX_AnimPhase *phase = &a->phases[item->phase];
  // Shallow copies on the stack: they form a set with one animation of one phase of one sprite,
  // while the shared resource stays unchanged. The frames are borrowed from it.
  KX_AnimPhase one = *phase;
  KX_Animation alone = *a;
  alone.count = 1;
  alone.phases = &one;
  KX_Anim single = *set;
  single.count = 1;
  single.anims = &alone;
  one.count = 1;
  // A phase of three sprites makes three calls, each with the saved clip.
  for (u16 k = 0; k < phase->count; ++k) {
    one.frames = &phase->frames[k];
    clip.Apply();
    KX_DisplayPhase(KX_LandWork_Var, &single, 0, 0, item->posX, item->posY, KX_NONE, KX_NONE, 1,
                    item->zoomX, item->zoomY);
  }
  KX_ClipX1_Var = KX_NONE;
  // Measured on the whole phase, so the source fields hold its full box rather than that of a
  // single sprite.
  MeasurePhase(item);
}

void KX_LoopLandAnim(KX_LandItem *item) {
  const KX_Animation *a = ItemAnimation(item);
  if (!a || !a->moves) return;
  // Multiplied before dividing, with fractions dropped each step: dx 5 at zoom 50 moves 2, and dx
  // 1 at zoom 50 does not move at all.
  item->posX = i16(item->posX + i32(a->dx) * item->zoomX / 100);
  item->posY = i16(item->posY + i32(a->dy) * item->zoomY / 100);
}

void KX_JudgeLandAnim(KX_LandItem *item, i16 mode) { KX_JudgeLandGeneric(item, mode); }

// --- scenes ---

#pragma pack(push, 1)
struct ScenePair {
  // Points into the scene resource and is not freed with the table; the other field is the land
  // item made for this part.
  KX_ScenePart *part;
  KX_LandItem *item;
};
// Reached from the scene item's resource field. The pairs array must stay where it is while parts
// exist, because each part item's resource points at its own pair.
struct ScenePartTable {
  u16 count;
  ScenePair *pairs;
};
#pragma pack(pop)

KX_Scene *ItemScene(const KX_LandItem *item) {
  return static_cast<KX_Scene *>(KX_ListResource(KX_SceneList_Var, item->listIndex));
}

// Scene items and part items keep different structures in resource; this tells them apart before a
// cast, as getSubItem is null for parts.
bool IsSceneItem(const KX_LandItem *item) { return item->ops.getSubItem != nullptr; }

ScenePartTable *PartTable(const KX_LandItem *scene) {
  return static_cast<ScenePartTable *>(scene->resource);
}

// The part of a part item and the block of its sprite; null when the part is
// empty or its sprite is missing or empty.
const KX_ScenePart *PartOf(const KX_LandItem *item, KX_Block **block) {
  if (IsSceneItem(item) || !item->resource) return nullptr;
  const KX_ScenePart *part = static_cast<ScenePair *>(item->resource)->part;
  const KX_Scene *scene = ItemScene(item);
  if (!part || !scene || part->x == KX_NONE) return nullptr;
  // Block numbers start at 1: 0 means none and 1 uses blocks[0].
  if (part->block == 0 || part->block > scene->blockCount) return nullptr;
  KX_Block *b = static_cast<KX_Block *>(
      KX_ListResource(KX_BlockList_Var, i16(scene->blocks[part->block - 1].slot)));
  if (!b || part->sprite >= b->count || b->rects[part->sprite].x1 == KX_NONE) return nullptr;
  *block = b;
  return part;
}

// A scene item itself gets no area, since PartOf returns null for it.
void KX_GetSceneRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  KX_Block *b = nullptr;
  const KX_ScenePart *part = PartOf(item, &b);
  if (!part || (part->flags & KX_SCENE_HIDDEN)) return NoArea(x1, y1, x2, y2);
  const KX_BlockRect r = b->rects[part->sprite];
  // The part's x and y are offsets from the item's position; the sprite rectangle gives only the
  // size. An offset of 20 at position 100 with a sprite of x 10..29 covers 120..139.
  const i16 left = i16(item->posX + part->x), top = i16(item->posY + part->y);
  PutArea(x1, y1, x2, y2, left, top, i16(left + (r.x2 - r.x1)), i16(top + (r.y2 - r.y1)));
}

void KX_DisplayLandScene(KX_LandItem *item) {
  KX_Block *b = nullptr;
  const KX_ScenePart *part = PartOf(item, &b);
  // Drawn at 100 percent whatever the item's zoom, with the low seven bits of the part's flags
  // passed where the other types pass item->transparent.
  if (part && !(part->flags & KX_SCENE_HIDDEN) && KX_LandWork_Var)
    KX_DisplayBlock(b, part->sprite, KX_LandWork_Var, i16(item->posX + part->x),
                    i16(item->posY + part->y), u16(part->flags & 0x7F), 100, 100, 0, 0, 0);
  KX_ClipX1_Var = KX_NONE;
}

void KX_ChangeSubLandSceneZoom(KX_LandItem *, i16, i16, i16, i16, i16) {}

// Parts are added, changed and removed through their scene, so those entries are null; the null at
// the end is what IsSceneItem reads.
const KX_LandOps kScenePartOps = {
    nullptr, nullptr, KX_ChangeSubLandSceneZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandPictActionMode, KX_ChangeLandPictClick, nullptr, KX_GetSceneRect,
    KX_DisplayLandScene, nullptr, nullptr, KX_JudgeLandGeneric, nullptr};

void KX_AddLandScene(KX_LandItem *item, i16 slot, i16 group, i16, i16, i16 x, i16 y, i16, i16,
                     i16, i16) {
  item->listIndex = slot;
  item->number = Keep(group) ? 0 : u16(group);
  item->visible = 0;
  item->phase = 0;
  item->phaseCount = 0;
  // Null first: if the table cannot be had, the other scene functions find no parts and return.
  item->resource = nullptr;
  const KX_Scene *scene = ItemScene(item);
  const KX_SceneGroup *g =
      scene && item->number < scene->count ? &scene->groups[item->number] : nullptr;
  const bool hasPlace = g && g->x != KX_NONE;
  item->posX = !Keep(x) ? x : hasPlace ? g->x : 0;
  item->posY = !Keep(y) ? y : hasPlace ? g->y : 0;
  // A group without a place gives no parts, even when the caller passes a position.
  const u16 count = hasPlace ? g->count : 0;
  // Made even for zero parts; KX_RemoveLandScene frees it.
  ScenePartTable *table = static_cast<ScenePartTable *>(KX_GetMem(sizeof(ScenePartTable)));
  if (!table) return;
  table->count = 0;
  table->pairs = nullptr;
  item->resource = table;
  if (count) {
    table->pairs = static_cast<ScenePair *>(KX_GetMem(u32(count) * sizeof(ScenePair)));
    if (!table->pairs) return;
  }
  for (u16 i = 0; i < count; ++i) {
    KX_ScenePart *part = &g->parts[i];
    KX_LandItem *p = KX_AddLandItem(part->depth);
    // Parts already made stay in use when no further item can be had.
    if (!p) break;
    table->pairs[i].part = part;
    table->pairs[i].item = p;
    table->count = u16(i + 1);
    p->resource = &table->pairs[i];
    p->type = KX_LAND_SCENE;
    p->listIndex = slot;
    p->number = item->number;
    p->phase = i;
    p->visible = KX_LandDisplay_Var;
    p->speed = p->collidable = 1;
    p->zoomX = p->zoomY = 100;
    p->zone = u16(KX_NONE);
    p->posX = item->posX;
    p->posY = item->posY;
    p->ops = kScenePartOps;
    KX_LandMarkItem(p, 2);
  }
  // Stored negative, -3 for three parts, while animations and movies store a positive count.
  item->phaseCount = i16(-i16(table->count));
}

// Null past the last part, which is also what ends the loops over parts below.
KX_LandItem *KX_GetSceneSubItem(KX_LandItem *item, i16 part) {
  const ScenePartTable *table = PartTable(item);
  if (!table || part < 0 || part >= table->count) return nullptr;
  return table->pairs[part].item;
}

// The phase parameter selects the part by index, and only that part changes; slot and group are
// ignored.
void KX_ChangeLandScene(KX_LandItem *item, i16, i16, i16 part, i16 depth, i16 x, i16 y, i16, i16,
                        i16, i16) {
  KX_LandItem *p = KX_GetSceneSubItem(item, part);
  if (!p) return;
  KX_LandMarkBefore(p);
  if (!Keep(x)) p->posX = x;
  if (!Keep(y)) p->posY = y;
  if (!Keep(depth) && u8(depth & 0xFF) != p->depth) KX_ChangeLandItem(p, u8(depth & 0xFF));
  KX_LandMarkAfter(p);
}

void KX_ChangeLandSceneZoom(KX_LandItem *, i16, i16, i16, i16, i16) {}

// Marks every part's area with mode 2 unless the scene is held.
void MarkParts(KX_LandItem *item) {
  if (item->held == 1) return;
  for (i16 i = 0; KX_LandItem *p = KX_GetSceneSubItem(item, i); ++i) KX_LandMarkItem(p, 2);
}

void KX_ChangeLandSceneDisplay(KX_LandItem *item, i16 transparent, i16 visible, i16 blink,
                               i16 zone) {
  // A new zone clips differently: the old clipped areas are repainted too.
  if (!Keep(zone)) MarkParts(item);
  for (i16 i = 0; KX_LandItem *p = KX_GetSceneSubItem(item, i); ++i) {
    if (!Keep(transparent)) p->transparent = u8(transparent);
    if (!Keep(visible)) p->visible = u8(visible);
    if (!Keep(blink)) p->blinkPeriod = p->blinkCount = u8(blink);
    if (!Keep(zone)) p->zone = u16(zone);
  }
  if (!Keep(zone)) item->zone = u16(zone);
  MarkParts(item);
}

void KX_ChangeLandSceneActionMode(KX_LandItem *item, i16 mode, i16 stopped, i16 speed,
                                  i16 randomWait, void *userData) {
  for (i16 i = 0; KX_LandItem *p = KX_GetSceneSubItem(item, i); ++i) {
    if (!Keep(mode)) p->actionMode = u16(mode);
    if (!Keep(stopped)) p->stopped = u8(stopped);
    if (!Keep(speed)) p->speed = u8(speed);
    if (!Keep(randomWait)) p->randomWait = u8(randomWait);
    if (userData) p->userData = userData;
  }
  if (userData) item->userData = userData;
  MarkParts(item);
}

void KX_ChangeLandSceneClick(KX_LandItem *item, i16 hotX, i16 hotY) {
  for (i16 i = 0; KX_LandItem *p = KX_GetSceneSubItem(item, i); ++i)
    KX_ChangeLandPictClick(p, hotX, hotY);
}

void KX_RemoveLandScene(KX_LandItem *item) {
  ScenePartTable *table = PartTable(item);
  if (!table) return;
  for (u16 i = 0; i < table->count; ++i) {
    // Marked before removal, while the item can still give its area. The pairs are released only
    // after the loop, since part items point into them.
    KX_LandMarkItem(table->pairs[i].item, 2);
    KX_RemoveLandItem(table->pairs[i].item);
  }
  if (table->pairs) KX_Release(table->pairs);
  KX_Release(table);
  item->resource = nullptr;
  item->phaseCount = 0;
}

// A judge of the scene judges each of its parts.
void KX_JudgeLandScene(KX_LandItem *item, i16 mode) {
  for (i16 i = 0; KX_LandItem *p = KX_GetSceneSubItem(item, i); ++i)
    KX_JudgeLandGeneric(p, mode);
  // Mode 0 holds and mode 1 releases, other modes leave it; while held, MarkParts queues nothing.
  if (mode == 0) item->held = 1;
  else if (mode == 1) item->held = 0;
}

// --- movies ---

KX_Movie *ItemMovie(const KX_LandItem *item) {
  return static_cast<KX_Movie *>(KX_ListResource(KX_MovieList_Var, item->listIndex));
}

void KX_GetMovieRect(KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2) {
  if (!ItemMovie(item)) return NoArea(x1, y1, x2, y2);
  StretchArea(item, x1, y1, x2, y2);
}

// Source rectangle: the whole picture for x1 32767, else clamped to it.
void MovieSource(KX_LandItem *item, const KX_Movie *m, i16 x1, i16 y1, i16 x2, i16 y2) {
  const i16 right = i16(m->width - 1), bottom = i16(m->height - 1);
  if (x1 == KX_NONE) {
    item->srcX1 = item->srcY1 = 0;
    item->srcX2 = right;
    item->srcY2 = bottom;
    return;
  }
  // KX_NONE keeps the old value here, which is why an add zeroes the fields first.
  if (!Keep(y1)) item->srcY1 = y1;
  if (!Keep(x2)) item->srcX2 = x2;
  if (!Keep(y2)) item->srcY2 = y2;
  item->srcX1 = x1 < 0 ? 0 : x1;
  if (item->srcY1 < 0) item->srcY1 = 0;
  if (item->srcX2 > right) item->srcX2 = right;
  if (item->srcY2 > bottom) item->srcY2 = bottom;
}

// Decodes frames from..to into the movie's picture.
void DecodeFrames(KX_Movie *m, u16 from, u16 to) {
  // The u32 counter ends even when to is 65535, where a u16 one would wrap to 0 and never pass it.
  for (u32 f = from; f <= to; ++f) KX_DisplayMoviePict(m, u16(f));
}

// With 10 frames, 25 gives 9, and a negative frame or KX_NONE gives 0. The movie must have a
// frame: with a count of 0 the subtraction would wrap to 65535, so callers test it.
u16 LastFrame(const KX_Movie *m, i16 frame) {
  if (frame < 0 || frame == KX_NONE) return 0;
  return u16(frame) < m->count ? u16(frame) : u16(m->count - 1);
}

void KX_AddLandMovie(KX_LandItem *item, i16 slot, i16, i16 frame, i16, i16 x, i16 y, i16 sx1,
                     i16 sy1, i16 sx2, i16 sy2) {
  item->listIndex = slot;
  item->posX = Keep(x) ? 0 : x;
  item->posY = Keep(y) ? 0 : y;
  item->phase = 0;
  item->phaseCount = 0;
  KX_Movie *m = ItemMovie(item);
  if (!m) {
    KX_Error(KX_ERR_LAND_MOVIE, nullptr);
    return;
  }
  item->srcX1 = item->srcY1 = item->srcX2 = item->srcY2 = 0;
  MovieSource(item, m, sx1, sy1, sx2, sy2);
  item->phaseCount = i16(m->count);
  if (m->count) {
    item->phase = LastFrame(m, frame);
    // The picture builds up frame by frame, so showing frame 3 means decoding 0, 1, 2 and 3.
    DecodeFrames(m, 0, item->phase);
  }
  KX_LandMarkItem(item, 2);
}

// The slot is ignored: a movie item keeps the slot it was added with.
void KX_ChangeLandMovie(KX_LandItem *item, i16, i16, i16 frame, i16 depth, i16 x, i16 y, i16 sx1,
                        i16 sy1, i16 sx2, i16 sy2) {
  KX_Movie *m = ItemMovie(item);
  KX_LandMarkBefore(item);
  if (m && m->count && !Keep(frame)) {
    const u16 to = LastFrame(m, frame);
    // Going from 5 back to 2 decodes 0..2 again; going from 2 to 5 decodes only 3..5; the same
    // frame decodes nothing.
    if (to < item->phase) DecodeFrames(m, 0, to);
    else if (to > item->phase) DecodeFrames(m, u16(item->phase + 1), to);
    item->phase = to;
    item->started = 0;
  }
  if (!Keep(depth)) KX_ChangeLandItem(item, u8(depth & 0xFF));
  if (!Keep(x)) item->posX = x;
  if (!Keep(y)) item->posY = y;
  if (m && (!Keep(sx1) || !Keep(sy1) || !Keep(sx2) || !Keep(sy2))) {
    // MovieSource reads KX_NONE as the whole picture, so a kept x1 is replaced by its current
    // value.
    if (Keep(sx1)) sx1 = item->srcX1;
    MovieSource(item, m, sx1, sy1, sx2, sy2);
  }
  KX_LandMarkAfter(item);
}

void KX_RemoveLandMovie(KX_LandItem *item) { KX_LandMarkItem(item, 2); }

// Decodes the current frame alone, counting on the earlier ones being in the picture already.
void KX_BuildLandMovie(KX_LandItem *item) {
  KX_Movie *m = ItemMovie(item);
  if (m && item->phase < m->count) KX_DisplayMoviePict(m, item->phase);
}

// Reads the movie's one bitmap, so items on the same slot share the picture and show the frame
// decoded last.
void KX_DisplayLandMovie(KX_LandItem *item) {
  KX_Movie *m = ItemMovie(item);
  if (m && KX_LandWork_Var)
    KX_StretchBmap(m->bitmap, KX_LandWork_Var, item->srcX1, item->srcY1, item->srcX2,
                   item->srcY2, item->posX, item->posY, item->transparent, i16(item->zoomX),
                   i16(item->zoomY), i16(item->rotX), i16(item->rotY), i16(item->angle));
  KX_ClipX1_Var = KX_NONE;
}

void KX_JudgeLandMovie(KX_LandItem *item, i16 mode) { KX_JudgeLandGeneric(item, mode); }

}  // namespace

// Entries are matched by position, so their order must follow the fields of KX_LandOps; null marks
// an operation the type lacks.
const KX_LandOps KX_LandBlockOps_Var = {
    KX_AddLandBlock, KX_ChangeLandBlock, KX_ChangeLandPictZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandPictActionMode, KX_ChangeLandPictClick, KX_RemoveLandBlock, KX_GetBlockRect,
    KX_DisplayLandBlock, nullptr, nullptr, KX_JudgeLandBlock, nullptr};
const KX_LandOps KX_LandAnimOps_Var = {
    KX_AddLandAnim, KX_ChangeLandAnim, KX_ChangeLandPictZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandAnimActionMode, KX_ChangeLandPictClick, KX_RemoveLandAnim, KX_GetAnimRect,
    KX_DisplayLandAnim, KX_LoopLandAnim, nullptr, KX_JudgeLandAnim, nullptr};
const KX_LandOps KX_LandSceneOps_Var = {
    KX_AddLandScene, KX_ChangeLandScene, KX_ChangeLandSceneZoom, KX_ChangeLandSceneDisplay,
    KX_ChangeLandSceneActionMode, KX_ChangeLandSceneClick, KX_RemoveLandScene, KX_GetSceneRect,
    KX_DisplayLandScene, nullptr, nullptr, KX_JudgeLandScene, KX_GetSceneSubItem};
const KX_LandOps KX_LandMovieOps_Var = {
    KX_AddLandMovie, KX_ChangeLandMovie, KX_ChangeLandPictZoom, KX_ChangeLandPictDisplay,
    KX_ChangeLandPictActionMode, KX_ChangeLandPictClick, KX_RemoveLandMovie, KX_GetMovieRect,
    KX_DisplayLandMovie, nullptr, KX_BuildLandMovie, KX_JudgeLandMovie, nullptr};

// Copies at natural size to the item's position; zoom, rotation and source rectangle are not used.
void KX_DrawBackLandItem(KX_LandItem *item) {
  if (!item || item->type != KX_LAND_MOVIE || !KX_LandBack_Var) return;
  KX_Movie *m = ItemMovie(item);
  if (!m) return;
  // KX_NONE here leads to the whole picture; otherwise only the frame's listed rectangles are
  // copied, and 0 copies nothing.
  const i16 n = KX_GetMovieNbRect(m, i16(item->phase));
  if (n == KX_NONE) {
    KX_BitMove(m->bitmap, KX_LandBack_Var, 0, 0, i16(m->width - 1), i16(m->height - 1),
               item->posX, item->posY, 0);
    KX_AddRect(item->posX, item->posY, i16(item->posX + m->width - 1),
               i16(item->posY + m->height - 1), 2);
    return;
  }
  for (i16 i = 0; i < n; ++i) {
    i16 x1, y1, x2, y2;
    KX_GetMoviePictRect(m, i16(item->phase), i, &x1, &y1, &x2, &y2);
    const i16 dx = i16(item->posX + x1), dy = i16(item->posY + y1);
    KX_BitMove(m->bitmap, KX_LandBack_Var, x1, y1, x2, y2, dx, dy, 0);
    KX_AddRect(dx, dy, i16(dx + x2 - x1), i16(dy + y2 - y1), 2);
  }
}
