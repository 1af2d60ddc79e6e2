// Korvex scenes: .SCE loading and freeing, drawing one group depth by depth
// through the block sprites, hiding and showing single parts.
#include "kx_scene.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "block_names.h"
#include "fmt_sce.h"
#include "kx_anim.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_list.h"

namespace {

// Turns a .SCE image into a scene in memory and draws it one group at a time. KX_LoadScene reads
// the block names first and the groups with their parts after them; if either step fails, it hands
// the half-built record to ReleaseScene, which KX_FreeScene also uses. KX_DrawScene follows a
// part's block number through the scene's block table to a slot of the shared KX_BlockList_Var.
// KX_SelectSceneDis changes only a flag bit, so its effect shows at the next draw.
const u32 kNameMax = 250;

void Trace(const char *format, const KX_Scene *scene) {
  if (!(KX_Flags_Var & FL_SCENE)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbScene_Var,
           static_cast<unsigned long>(uintptr_t(scene)));
  KX_Message(text);
}

// Also takes a half-read scene: the record and the group array are zeroed before they are filled,
// so a pointer not reached yet is null and is passed over.
void ReleaseScene(KX_Scene *scene) {
  if (scene->groups) {
    for (u16 i = 0; i < scene->count; ++i)
      if (scene->groups[i].parts) KX_Release(scene->groups[i].parts);
    KX_Release(scene->groups);
  }
  if (scene->blocks) {
    for (u16 i = 0; i < scene->blockCount; ++i)
      if (scene->blocks[i].slot != kNoSlot) KX_RemoveBlockList(i16(scene->blocks[i].slot));
    KX_Release(scene->blocks);
  }
  KX_Release(scene);
}

bool ReadGroups(fmt_anm::Reader &r, KX_Scene *scene) {
  u16 n = r.Word();
  // Dividing the bytes left, instead of multiplying the count, cannot overflow, and it turns down
  // a count the file cannot hold before memory is asked for.
  if (r.bad || r.left / fmt_sce::kGroupSize < n) return false;
  if (n) {
    scene->groups = static_cast<KX_SceneGroup *>(KX_GetMem(u32(sizeof(KX_SceneGroup)) * n));
    if (!scene->groups) return false;
    memset(static_cast<void *>(scene->groups), 0, sizeof(KX_SceneGroup) * n);
  }
  scene->count = n;
  for (u16 i = 0; i < n; ++i) {
    KX_SceneGroup &g = scene->groups[i];
    g.x = i16(r.Word());
    g.y = i16(r.Word());
    u16 parts = r.Word();
    if (r.bad || r.left / fmt_sce::kPartSize < parts) return false;
    if (parts) {
      g.parts = static_cast<KX_ScenePart *>(KX_GetMem(u32(sizeof(KX_ScenePart)) * parts));
      if (!g.parts) return false;
    }
    g.count = parts;
    for (u16 k = 0; k < parts; ++k) {
      KX_ScenePart &p = g.parts[k];
      p.x = i16(r.Word());
      p.y = i16(r.Word());
      p.block = r.Word();
      p.sprite = r.Word();
      p.depth = r.Byte();
      p.flags = r.Byte();
    }
  }
  return !r.bad;
}

bool Shown(const KX_ScenePart &p) { return p.x != KX_NONE && !(p.flags & KX_SCENE_HIDDEN); }

}  // namespace

KX_Scene *KX_LoadScene(const char *name) {
  if (!name || strlen(name) > kNameMax) return nullptr;
  char path[kNameMax + 8];
  snprintf(path, sizeof path, "%s.SCE", name);
  u32 size = 0;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoadSized(path, &size));
  KX_SelectMemDown();
  if (!image) return nullptr;
  fmt_anm::Reader r(image, size);
  KX_Scene *scene = static_cast<KX_Scene *>(KX_GetMem(sizeof(KX_Scene)));
  bool ok = scene != nullptr;
  if (ok) {
    memset(static_cast<void *>(scene), 0, sizeof *scene);
    KX_ListSlot *blocks = nullptr;
    u16 count = 0;
    // Both results go into the scene before ok is looked at, so a table handed back by a failed
    // read is still released.
    ok = KX_ReadBlockNames(r, &blocks, &count);
    scene->blocks = blocks;  // the record is packed: no pointer to its fields
    scene->blockCount = count;
    ok = ok && ReadGroups(r, scene);
  }
  KX_Release(image);
  if (!ok) {
    if (scene) ReleaseScene(scene);
    return nullptr;
  }
  ++KX_NbScene_Var;
  Trace("LOAD-KX_NbScene_Var:%4d >>> %08lx", scene);
  return scene;
}

void KX_FreeScene(KX_Scene *scene) {
  if (!scene) return;
  ReleaseScene(scene);
  --KX_NbScene_Var;
  Trace("FREE-KX_NbScene_Var:%4d >>> %08lx", scene);
}

void KX_DrawScene(KX_Bmap *destination, KX_Scene *scene, u16 group, i16 x, i16 y) {
  if (!scene || !destination || group >= scene->count) return;
  const KX_SceneGroup &g = scene->groups[group];
  if (g.x == KX_NONE) return;
  // Each axis falls back to the group's own position independently. With a group x of 40 and a
  // part x of -8, KX_NONE draws at 32 and an x of 100 draws at 92.
  i32 originX = x == KX_NONE ? g.x : x;
  i32 originY = y == KX_NONE ? g.y : y;
  // Depths are bytes, so both start values lie outside 0 to 255. With no part shown they stay as
  // they are and the depth loop does not run.
  i32 low = 256, high = -1;
  for (u16 k = 0; k < g.count; ++k) {
    if (!Shown(g.parts[k])) continue;
    if (g.parts[k].depth < low) low = g.parts[k].depth;
    if (g.parts[k].depth > high) high = g.parts[k].depth;
  }
  for (i32 d = low; d <= high; ++d) {
    // Parts of equal depth are drawn in array order, so a later one covers an earlier one.
    for (u16 k = 0; k < g.count; ++k) {
      const KX_ScenePart &p = g.parts[k];
      // Block numbers count from 1: number 1 is blocks[0], and 0 names no block.
      if (p.depth != d || !Shown(p) || p.block == 0 || p.block > scene->blockCount) continue;
      u16 slot = scene->blocks[p.block - 1].slot;
      if (slot == kNoSlot) continue;
      KX_Block *b = static_cast<KX_Block *>(KX_ListResource(KX_BlockList_Var, i16(slot)));
      if (!b || p.sprite >= b->count || b->rects[p.sprite].x1 == KX_NONE) continue;
      KX_DisplayBlock(b, p.sprite, destination, i16(originX + p.x), i16(originY + p.y),
                      p.flags & fmt_sce::kTransparentMask, 100, 100, 0, 0, 0);
    }
  }
}

void KX_SelectSceneDis(KX_Scene *scene, u16 group, u16 part, u16 show) {
  if (!scene || group >= scene->count || part >= scene->groups[group].count) return;
  u8 &flags = scene->groups[group].parts[part].flags;
  flags = show ? u8(flags & ~KX_SCENE_HIDDEN) : u8(flags | KX_SCENE_HIDDEN);
}

void *KX_SceneListLoad(const char *name, i32) { return KX_LoadScene(name); }
void KX_SceneListFree(void *scene) { KX_FreeScene(static_cast<KX_Scene *>(scene)); }
