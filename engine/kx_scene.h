// Korvex scenes: decors of block sprites in groups of parts, each part a
// sprite at an offset with a depth and a hidden flag; a group is drawn at
// once from its lowest depth to its highest.
#pragma once
#include "kx_anim.h"

struct KX_Bmap;

#pragma pack(push, 1)
struct KX_ScenePart {
  i16 x, y;      // from the group's position; x = 32767: empty part
  u16 block;     // from 1, in the scene's block table
  u16 sprite;
  u8 depth;
  u8 flags;      // bit 7 hidden, bits 0-6 transparent
};

struct KX_SceneGroup {
  u16 count;
  KX_ScenePart *parts;
  i16 x, y;      // default position; x = 32767: empty group
};

struct KX_Scene {
  u16 count;
  KX_SceneGroup *groups;
  u16 blockCount;
  KX_ListSlot *blocks;  // in KX_BlockList_Var
};
#pragma pack(pop)

const u8 KX_SCENE_HIDDEN = 0x80;

// name.SCE with its blocks added to the block list; null when missing or cut short.
KX_Scene *KX_LoadScene(const char *name);
void KX_FreeScene(KX_Scene *scene);
// Group g at (x, y), or at its own position for 32767.
void KX_DrawScene(KX_Bmap *destination, KX_Scene *scene, u16 group, i16 x, i16 y);
// show 0 hides the part, anything else shows it again.
void KX_SelectSceneDis(KX_Scene *scene, u16 group, u16 part, u16 show);

// Resource-list hooks of the scene list.
void *KX_SceneListLoad(const char *name, i32 extra);
void KX_SceneListFree(void *scene);
