// Korvex blocks and animation sets: .BLK and .ANM loading and freeing, one
// sprite drawn through the stretch blit, and one animation phase measured
// and drawn. Files are read whole from the top of the arena and checked
// against their size while the records are built.
#include "kx_anim.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "block_names.h"
#include "fmt_anm.h"
#include "fmt_blk.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_list.h"
#include "kx_stretch.h"

// Inclusive corners of the box around the phase last given to KX_DisplayPhase; all four stay
// KX_NONE when no frame of it could be measured.
i16 KX_AnimX1_Var = KX_NONE, KX_AnimY1_Var = KX_NONE, KX_AnimX2_Var = KX_NONE,
    KX_AnimY2_Var = KX_NONE;

namespace {

// The path buffer in LoadTemp adds 8 bytes to this, enough for a four-character extension and the
// terminator.
const u32 kNameMax = 250;

// The format must take an int and then an unsigned long. The record is only printed as an address,
// never read, so the free routines may pass one they have just released.
void Trace(u32 flag, const char *format, i16 counter, const void *record) {
  if (!(KX_Flags_Var & flag)) return;
  char text[64];
  snprintf(text, sizeof text, format, counter, static_cast<unsigned long>(uintptr_t(record)));
  KX_Message(text);
}

// Whole file name + ext from the top stack; null when missing or the name is too long.
u8 *LoadTemp(const char *name, const char *ext, u32 *size) {
  if (!name || strlen(name) > kNameMax) return nullptr;
  char path[kNameMax + 8];
  snprintf(path, sizeof path, "%s%s", name, ext);
  // The switch to the top stack covers this one load and is undone before the result is looked at,
  // so a failed load cannot leave later blocks going to the wrong end.
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoadSized(path, size));
  KX_SelectMemDown();
  return image;
}

// A cleared arena block (null for 0 bytes).
template <class T>
T *Cleared(u32 count) {
  // Null for a count of 0 is not a failure, so callers test the count together with the pointer.
  if (!count) return nullptr;
  T *p = static_cast<T *>(KX_GetMem(u32(sizeof(T)) * count));
  // The zero fill is what lets ReleaseAnim take a half-built set: parts not reached yet have null
  // pointers and counts of 0.
  if (p) memset(static_cast<void *>(p), 0, sizeof(T) * count);
  return p;
}

// Releases what a set holds, whole or partly built.
void ReleaseAnim(KX_Anim *anim) {
  // Works from the inside out, because the pointers to the inner blocks are stored in the outer
  // ones.
  if (anim->anims) {
    for (u16 i = 0; i < anim->count; ++i) {
      KX_Animation &a = anim->anims[i];
      if (!a.phases) continue;
      for (u16 j = 0; j < a.count; ++j)
        if (a.phases[j].frames) KX_Release(a.phases[j].frames);
      KX_Release(a.phases);
    }
    KX_Release(anim->anims);
  }
  if (anim->blocks) {
    for (u16 i = 0; i < anim->blockCount; ++i)
      if (anim->blocks[i].slot != kNoSlot) KX_RemoveBlockList(i16(anim->blocks[i].slot));
    KX_Release(anim->blocks);
  }
  KX_Release(anim);
}

// Reads one phase with its frames. On false the phase is left in a state that ReleaseAnim can
// free.
bool ReadFrames(fmt_anm::Reader &r, KX_AnimPhase &ph) {
  ph.x = i16(r.Word());
  ph.y = i16(r.Word());
  u16 n = r.Word();
  // The count is checked against the bytes left before memory is asked for, so a damaged count
  // fails here and not in a large allocation.
  if (r.bad || r.left / fmt_anm::kFrameSize < n) return false;
  ph.frames = Cleared<KX_AnimFrame>(n);
  if (n && !ph.frames) return false;
  ph.count = n;
  for (u16 k = 0; k < n; ++k) {
    KX_AnimFrame &f = ph.frames[k];
    f.x = i16(r.Word());
    f.y = i16(r.Word());
    f.block = r.Word();
    f.sprite = r.Word();
    f.zoomX = r.Word();
    f.zoomY = r.Word();
    f.angle = r.Word();
    f.transparent = r.Byte();
  }
  return !r.bad;
}

bool ReadAnimations(fmt_anm::Reader &r, KX_Anim *anim) {
  u16 n = r.Word();
  if (r.bad || r.left / fmt_anm::kAnimSize < n) return false;
  anim->anims = Cleared<KX_Animation>(n);
  if (n && !anim->anims) return false;
  anim->count = n;
  for (u16 i = 0; i < n; ++i) {
    KX_Animation &a = anim->anims[i];
    a.x = i16(r.Word());
    a.y = i16(r.Word());
    a.dx = i16(r.Word());
    a.dy = i16(r.Word());
    a.moves = r.Byte();
    // This byte of the file has no field in the record, but must be passed over to reach the
    // depth.
    r.Skip(1);
    a.depth = r.Byte();
    u16 phases = r.Word();
    if (r.bad || r.left / fmt_anm::kPhaseSize < phases) return false;
    a.phases = Cleared<KX_AnimPhase>(phases);
    if (phases && !a.phases) return false;
    // Set before the phases are read: if one fails halfway, ReleaseAnim still walks the array and
    // frees the frames already built.
    a.count = phases;
    for (u16 j = 0; j < phases; ++j)
      if (!ReadFrames(r, a.phases[j])) return false;
  }
  return true;
}

// The drawable sprite of a frame, or null.
KX_Block *FrameBlock(const KX_Anim *anim, const KX_AnimFrame &f) {
  // Block numbers in frames count from 1, with 0 for none: block 3 is blocks[2], and blockCount
  // itself is still valid.
  if (f.block == 0 || f.block > anim->blockCount) return nullptr;
  u16 slot = anim->blocks[f.block - 1].slot;
  if (slot == kNoSlot) return nullptr;
  KX_Block *b = static_cast<KX_Block *>(KX_ListResource(KX_BlockList_Var, i16(slot)));
  if (!b || f.sprite >= b->count || b->rects[f.sprite].x1 == KX_NONE) return nullptr;
  return b;
}

// Zoom is a percentage and the division drops the fraction towards zero: -15 at 50 gives -7.
i32 Scaled(i32 v, u16 zoom) { return zoom == 100 ? v : v * i32(zoom) / 100; }

}  // namespace

// The rectangles are left for the caller to fill. On success the block takes over the picture-list
// slot, which KX_FreeBlock gives back; on null the slot remains the caller's to remove.
KX_Block *KX_InitBlock(u16 count, u16 picture) {
  KX_Block *b = static_cast<KX_Block *>(KX_GetMem(sizeof(KX_Block)));
  if (!b) return nullptr;
  b->count = count;
  b->picture = picture;
  b->rects = nullptr;
  if (count) {
    b->rects = static_cast<KX_BlockRect *>(KX_GetMem(u32(sizeof(KX_BlockRect)) * count));
    if (!b->rects) {
      KX_Release(b);
      return nullptr;
    }
  }
  ++KX_NbBlock_Var;
  Trace(FL_BLK, "INIT-KX_NbBlock_Var:%4d >>> %08lx", KX_NbBlock_Var, b);
  return b;
}

void KX_FreeBlock(KX_Block *block) {
  if (!block) return;
  if (block->rects) KX_Release(block->rects);
  KX_RemovePictList(i16(block->picture));
  KX_Release(block);
  --KX_NbBlock_Var;
  Trace(FL_BLK, "FREE-KX_NbBlock_Var:%4d >>> %08lx", KX_NbBlock_Var, block);
}

KX_Block *KX_LoadBlock(const char *name, u16 kind) {
  u32 size = 0;
  u8 *image = LoadTemp(name, ".BLK", &size);
  if (!image) return nullptr;
  fmt_anm::Reader r(image, size);
  u16 n = r.Word();
  KX_Block *b = nullptr;
  // The sprite count is checked first, so a file too short for its rectangles never loads the
  // picture.
  if (!r.bad && r.left / fmt_blk::kSpriteSize >= n) {
    i16 slot = KX_AddPictList(-1, name, kind);
    // A slot can be handed out with no picture behind it; it still has to be given back.
    if (slot >= 0 && !KX_ListResource(KX_PictList_Var, slot)) {
      KX_RemovePictList(slot);  // no picture: no block
    } else if (slot >= 0) {
      b = KX_InitBlock(n, u16(slot));
      if (!b) KX_RemovePictList(slot);
    }
    for (u16 i = 0; b && i < n; ++i) {
      b->rects[i].x1 = i16(r.Word());
      b->rects[i].y1 = i16(r.Word());
      b->rects[i].x2 = i16(r.Word());
      b->rects[i].y2 = i16(r.Word());
    }
  }
  KX_Release(image);
  return b;
}

void KX_GetBlockSize(KX_Block *block, u16 sprite, u16 zoomX, u16 zoomY, u16 *width, u16 *height) {
  if (!block || sprite >= block->count) {
    *width = *height = 0;
    return;
  }
  // Corners are inclusive, hence the + 1 below: x1 = 10 and x2 = 19 make a sprite 10 wide.
  const KX_BlockRect &s = block->rects[sprite];
  i16 w = 0, h = 0;
  KX_GetStretchSize(i16(s.x2 - s.x1 + 1), i16(s.y2 - s.y1 + 1), zoomX, i16(zoomY), &w, &h);
  *width = u16(w);
  *height = u16(h);
}

void KX_DisplayBlock(KX_Block *block, u16 sprite, KX_Bmap *destination, i16 x, i16 y,
                     u16 transparent, u16 zoomX, u16 zoomY, i16 centreX, i16 centreY, i16 angle) {
  if (!block || !destination || sprite >= block->count) return;
  KX_Bmap *picture = static_cast<KX_Bmap *>(KX_ListResource(KX_PictList_Var, i16(block->picture)));
  if (!picture) return;
  const KX_BlockRect &s = block->rects[sprite];
  // At full size and no angle the plain copy is enough, and the centre is not used.
  if (zoomX == 100 && zoomY == 100 && angle == 0)
    KX_BitMove(picture, destination, s.x1, s.y1, s.x2, s.y2, x, y, transparent);
  else
    KX_StretchBmap(picture, destination, s.x1, s.y1, s.x2, s.y2, x, y, transparent, i16(zoomX),
                   i16(zoomY), centreX, centreY, angle);
}

bool KX_ReadBlockNames(fmt_anm::Reader &r, KX_ListSlot **blocks, u16 *count) {
  const u16 b = r.Word();
  if (r.bad || r.left / fmt_anm::kNameSize < b) return false;
  if (b) {
    *blocks = static_cast<KX_ListSlot *>(KX_GetMem(2u * b));
    if (!*blocks) return false;
  }
  *count = b;
  // Every slot is marked empty first, since the loop below stores only the blocks that loaded.
  for (u16 i = 0; i < b; ++i) (*blocks)[i].slot = kNoSlot;
  for (u16 i = 0; i < b; ++i) {
    char block[fmt_anm::kNameSize];
    r.Name(block);
    const i16 slot = KX_AddBlockList(-1, block, KX_BMAP_MASKED);
    // A block that fails to load does not fail the set; FrameBlock later returns null for the
    // frames that use it.
    if (slot >= 0) (*blocks)[i].slot = u16(slot);
  }
  return true;
}

KX_Anim *KX_LoadAnim(const char *name) {
  u32 size = 0;
  u8 *image = LoadTemp(name, ".ANM", &size);
  if (!image) return nullptr;
  fmt_anm::Reader r(image, size);
  KX_Anim *anim = Cleared<KX_Anim>(1);
  bool ok = anim != nullptr;
  if (ok) {
    KX_ListSlot *blocks = nullptr;
    u16 count = 0;
    ok = KX_ReadBlockNames(r, &blocks, &count);
    // Both fields are stored before the result is tested, so that ReleaseAnim finds the list if a
    // later step fails.
    anim->blocks = blocks;  // the record is packed: no pointer to its fields
    anim->blockCount = count;
    ok = ok && ReadAnimations(r, anim);
  }
  KX_Release(image);
  if (!ok) {
    if (anim) ReleaseAnim(anim);
    return nullptr;
  }
  ++KX_NbAnim_Var;
  Trace(FL_ANIM, "LOAD-KX_NbAnim_Var:%4d >>> %08lx", KX_NbAnim_Var, anim);
  return anim;
}

void KX_FreeAnim(KX_Anim *anim) {
  if (!anim) return;
  ReleaseAnim(anim);
  --KX_NbAnim_Var;
  Trace(FL_ANIM, "FREE-KX_NbAnim_Var:%4d >>> %08lx", KX_NbAnim_Var, anim);
}

// Measures the phase, and draws it only when draw is set and there is a destination. KX_NONE for
// x, y, px or py takes the position stored in the set. Only the phase and frame offsets are
// zoomed, not the base position: base 100, phase 20 and frame -10 at zoom 50 give 100 + 10 - 5 =
// 105.
void KX_DisplayPhase(KX_Bmap *destination, KX_Anim *anim, u16 a, u16 p, i16 x, i16 y, i16 px,
                     i16 py, u8 draw, u16 zoomX, u16 zoomY) {
  KX_AnimX1_Var = KX_AnimY1_Var = KX_AnimX2_Var = KX_AnimY2_Var = KX_NONE;
  if (!anim || a >= anim->count) return;
  const KX_Animation &an = anim->anims[a];
  if (an.x == KX_NONE || p >= an.count) return;
  const KX_AnimPhase &ph = an.phases[p];
  if (ph.x == KX_NONE) return;
  i32 ox = Scaled(px == KX_NONE ? ph.x : px, zoomX);
  i32 oy = Scaled(py == KX_NONE ? ph.y : py, zoomY);
  i32 originX = (x == KX_NONE ? an.x : x) + ox;
  i32 originY = (y == KX_NONE ? an.y : y) + oy;
  bool first = true;
  for (u16 k = 0; k < ph.count; ++k) {
    const KX_AnimFrame &f = ph.frames[k];
    KX_Block *block = FrameBlock(anim, f);
    // A frame that cannot be drawn does not widen the box either.
    if (!block) continue;
    i16 fx = i16(originX + Scaled(f.x, zoomX));
    i16 fy = i16(originY + Scaled(f.y, zoomY));
    // The frame's own zoom and the caller's multiply: 200 at 50 gives 100.
    u16 fzx = u16(Scaled(f.zoomX, zoomX));
    u16 fzy = u16(Scaled(f.zoomY, zoomY));
    u16 w = 0, h = 0;
    // The angle is not passed on, so the box is that of the unrotated sprite.
    KX_GetBlockSize(block, f.sprite, fzx, fzy, &w, &h);
    i16 x1 = fx, y1 = fy, x2 = i16(fx + i16(w) - 1), y2 = i16(fy + i16(h) - 1);
    // The first frame sets the corners outright, since KX_NONE is a marker and must not take part
    // in the comparisons.
    if (first || x1 < KX_AnimX1_Var) KX_AnimX1_Var = x1;
    if (first || y1 < KX_AnimY1_Var) KX_AnimY1_Var = y1;
    if (first || x2 > KX_AnimX2_Var) KX_AnimX2_Var = x2;
    if (first || y2 > KX_AnimY2_Var) KX_AnimY2_Var = y2;
    first = false;
    if (draw && destination)
      KX_DisplayBlock(block, f.sprite, destination, fx, fy, f.transparent, fzx, fzy,
                      i16((x2 - x1) / 2), i16((y2 - y1) / 2), i16(f.angle));
  }
}

// These four put the typed routines behind untyped pointers. The animation loader ignores its
// number, while the block loader passes it on as the picture kind.
void *KX_AnimListLoad(const char *name, i32) { return KX_LoadAnim(name); }
void KX_AnimListFree(void *anim) { KX_FreeAnim(static_cast<KX_Anim *>(anim)); }
void *KX_BlockListLoad(const char *name, i32 kind) { return KX_LoadBlock(name, u16(kind)); }
void KX_BlockListFree(void *block) { KX_FreeBlock(static_cast<KX_Block *>(block)); }
