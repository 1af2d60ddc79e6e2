// Korvex resource lists: nine lists of 50 slots that share loaded resources
// by name with a reference count (animations, blocks, pictures, bitmaps,
// scenes, sounds, movies, music modules, sample modules).
#pragma once
#include "kx_types.h"

struct KX_Bmap;

const i16 KX_LIST_SLOTS = 50;
const u32 KX_LIST_NAME_SIZE = 256;

#pragma pack(push, 1)
struct KX_ListEntry {
  char name[KX_LIST_NAME_SIZE];  // the key, compared exactly
  u16 count;                     // references
  void *resource;                // null when its loader failed
};
#pragma pack(pop)

// Each list: 50 entry pointers, null for a free slot.
extern KX_ListEntry *KX_AnimList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_BlockList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_PictList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_BmapList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_SceneList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_SoundList_Var[KX_LIST_SLOTS];
extern KX_ListEntry *KX_MovieList_Var[KX_LIST_SLOTS];

// The picture loader of the picture list (name, bitmap kind); KX_InitList
// sets it to KX_LoadIMC.
extern KX_Bmap *(*KX_LoadBitMap)(const char *name, u16 kind);

// Loader and freer of the kinds that live in modules of their own
// (animations, blocks, scenes, movies); each module sets its pair. Without a
// loader a slot keeps a null resource. extra is the block's bitmap kind or
// the movie's argument, 0 for the others.
struct KX_ListKind {
  void *(*load)(const char *name, i32 extra);
  void (*free)(void *resource);
};
extern KX_ListKind KX_BlockKind_Var, KX_MovieKind_Var;

// Every list has the same four functions:
//   Exist(name) -> the slot holding that name, or -1 (also for a null name);
//   Init(slot or -1, name, ...) -> the slot used, or -1 after error 100 (slot
//     outside 0..49), 101 (slot used) or 102 (list full); -1 takes the free
//     slot of highest number;
//   Add(slot or -1, name, ...) -> slot: with -1 a listed name only gets its
//     count raised, else Init;
//   Remove(slot): count - 1, at 0 the resource is freed and the slot emptied;
//     error 100 outside 0..49, nothing for an empty slot.
i16 KX_ExistAnimList(const char *name);
i16 KX_InitAnimList(i16 slot, const char *name);
i16 KX_AddAnimList(i16 slot, const char *name);
void KX_RemoveAnimList(i16 slot);

i16 KX_ExistBlockList(const char *name);
i16 KX_InitBlockList(i16 slot, const char *name, i32 extra);
i16 KX_AddBlockList(i16 slot, const char *name, i32 extra);
void KX_RemoveBlockList(i16 slot);

i16 KX_ExistPictList(const char *name);
i16 KX_InitPictList(i16 slot, const char *name, u16 kind);
i16 KX_AddPictList(i16 slot, const char *name, u16 kind);
void KX_RemovePictList(i16 slot);

// The bitmap list makes a new cleared bitmap; its name is only a key.
i16 KX_ExistBmapList(const char *name);
i16 KX_InitBmapList(i16 slot, const char *name, u16 width, u16 height, u16 kind);
i16 KX_AddBmapList(i16 slot, const char *name, u16 width, u16 height, u16 kind);
void KX_RemoveBmapList(i16 slot);

i16 KX_ExistSceneList(const char *name);
i16 KX_InitSceneList(i16 slot, const char *name);
i16 KX_AddSceneList(i16 slot, const char *name);
void KX_RemoveSceneList(i16 slot);

i16 KX_ExistSoundList(const char *name);
i16 KX_InitSoundList(i16 slot, const char *name);
i16 KX_AddSoundList(i16 slot, const char *name);
void KX_RemoveSoundList(i16 slot);

i16 KX_ExistMovieList(const char *name);
i16 KX_InitMovieList(i16 slot, const char *name, i32 extra);
i16 KX_AddMovieList(i16 slot, const char *name, i32 extra);
void KX_RemoveMovieList(i16 slot);

i16 KX_ExistAdLibModList(const char *name);
i16 KX_InitAdLibModList(i16 slot, const char *name);
i16 KX_AddAdLibModList(i16 slot, const char *name);
void KX_RemoveAdLibModList(i16 slot);

i16 KX_ExistDmaModList(const char *name);
i16 KX_InitDmaModList(i16 slot, const char *name);
i16 KX_AddDmaModList(i16 slot, const char *name);
void KX_RemoveDmaModList(i16 slot);

// The resource of a used slot, or null (free slot, slot outside 0..49, or a
// failed loader).
void *KX_ListResource(KX_ListEntry *const list[], i16 slot);

void KX_InitList();  // empties every slot (entries are not freed); KX_LoadBitMap = KX_LoadIMC
void KX_FreeList();  // one reference of every used slot given back, then KX_InitList
