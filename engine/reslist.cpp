// Korvex resource lists: nine lists of 50 slots, each slot an arena entry
// with the resource's name, its reference count and the resource itself.
// The lists differ only in their loader and freer.
#include "kx_errors.h"
#include "kx_list.h"

#include <cstring>
#include <initializer_list>

#include "kx_anim.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "kx_movie.h"
#include "kx_picture.h"
#include "kx_scene.h"
#include "kx_sound.h"

// Keeps named resources in fixed arrays of slots and shares them by reference count. The public
// functions of each list only choose an array, a loader and a freer; Init, Add, Remove and FreeAll
// do the work. Add with slot -1 looks the name up and raises its count, or has Init load the
// resource and allocate an entry. Remove gives one reference back and frees resource and entry
// when none is left. KX_ListResource turns a slot number into its resource.
KX_ListEntry *KX_AnimList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_BlockList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_PictList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_BmapList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_SceneList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_SoundList_Var[KX_LIST_SLOTS];
KX_ListEntry *KX_MovieList_Var[KX_LIST_SLOTS];
static KX_ListEntry *KX_AdLibModList_Var[KX_LIST_SLOTS];
static KX_ListEntry *KX_DmaModList_Var[KX_LIST_SLOTS];

// The picture list loads through this pointer, so another loader can be put in. KX_InitList sets
// it back to KX_LoadIMC.
KX_Bmap *(*KX_LoadBitMap)(const char *name, u16 kind) = KX_LoadIMC;
static KX_ListKind KX_AnimKind_Var = {KX_AnimListLoad, KX_AnimListFree};
KX_ListKind KX_BlockKind_Var = {KX_BlockListLoad, KX_BlockListFree};
static KX_ListKind KX_SceneKind_Var = {KX_SceneListLoad, KX_SceneListFree};
KX_ListKind KX_MovieKind_Var = {KX_MovieListLoad, KX_MovieListFree};

namespace {

typedef KX_ListEntry *List[KX_LIST_SLOTS];
typedef void (*Freer)(void *resource);

bool InRange(i16 slot) { return slot >= 0 && slot < KX_LIST_SLOTS; }

i16 Exist(const List list, const char *name) {
  if (!name) return -1;
  // Compares only as many characters as Init stores, so a longer name still finds its own cut
  // copy. Names that differ only beyond that length count as the same.
  for (i16 i = 0; i < KX_LIST_SLOTS; ++i)
    if (list[i] && strncmp(list[i]->name, name, KX_LIST_NAME_SIZE - 1) == 0) return i;
  return -1;
}

// load(name) makes the resource; it is not called for a null name.
template <class Load>
i16 Init(List list, i16 slot, const char *name, Load load, Freer freer) {
  // Slot -1 asks for any free slot; another number must be in range and empty. The slot is settled
  // before load runs, so a refusal loads nothing and leaves nothing to undo.
  if (slot != -1) {
    if (!InRange(slot)) {
      KX_Error(KX_ERR_LIST_INDEX, nullptr);
      return -1;
    }
    if (list[slot]) {
      KX_Error(KX_ERR_LIST_TAKEN, nullptr);
      return -1;
    }
  } else {
    // Searches from the top down: an empty list gives 49, and with 49 and 48 taken the result is
    // 47.
    for (slot = KX_LIST_SLOTS - 1; slot >= 0 && list[slot]; --slot) {
    }
    if (slot < 0) {
      KX_Error(KX_ERR_LIST_FULL, nullptr);
      return -1;
    }
  }
  // A null resource is not an error here. The entry is still made and its slot returned, so a
  // caller learns of a failed load from the null that KX_ListResource gives.
  void *resource = name ? load(name) : nullptr;
  KX_ListEntry *entry = static_cast<KX_ListEntry *>(KX_GetMem(sizeof(KX_ListEntry)));
  if (!entry) {
    // No entry exists to own the resource, so it has to be freed here.
    if (resource && freer) freer(resource);
    return -1;
  }
  // Clearing the whole field ensures the ending zero, which strncpy leaves out when the name fills
  // its limit.
  memset(entry->name, 0, sizeof entry->name);
  if (name) strncpy(entry->name, name, sizeof entry->name - 1);
  entry->count = 1;
  entry->resource = resource;
  list[slot] = entry;
  return slot;
}

template <class Load>
i16 Add(List list, i16 slot, const char *name, Load load, Freer freer) {
  // An explicit slot is not shared: if taken, it is an error even under the same name. A number
  // out of range goes on to Init, which reports it.
  if (slot != -1) {
    if (InRange(slot) && list[slot]) {
      KX_Error(KX_ERR_LIST_TAKEN, nullptr);
      return -1;
    }
    return Init(list, slot, name, load, freer);
  }
  i16 found = Exist(list, name);
  // A hit does not call load, so the resource stays as it was first made, whatever kind or size is
  // asked for now. Each such add needs its own remove.
  if (found >= 0) {
    ++list[found]->count;
    return found;
  }
  return Init(list, -1, name, load, freer);
}

void Remove(List list, i16 slot, Freer freer) {
  if (!InRange(slot)) {
    KX_Error(KX_ERR_LIST_INDEX, nullptr);
    return;
  }
  KX_ListEntry *entry = list[slot];
  if (!entry) return;
  // After two adds of one name the count is 2: the first removal leaves 1 and keeps the slot, the
  // second frees it.
  if (--entry->count > 0) return;
  if (entry->resource && freer) freer(entry->resource);
  KX_Release(entry);
  list[slot] = nullptr;
}

// One reference given back; the entry goes when nothing holds it any more.
void FreeAll(List &list, Freer freer) {
  // The list comes in as a reference to the whole array, which the range loop needs, and entry
  // refers to the slot itself, so setting it to null empties the slot.
  for (KX_ListEntry *&entry : list) {
    if (!entry) continue;
    // An entry without a resource is released whatever its count.
    if (entry->resource) {
      if (--entry->count > 0) continue;
      if (freer) freer(entry->resource);
    }
    KX_Release(entry);
    entry = nullptr;
  }
}

// Freer takes a void pointer, so these wrappers cast back to the real type; calling a typed free
// function through a Freer would be undefined.
void FreeBmap(void *r) { KX_FreeBmap(static_cast<KX_Bmap *>(r)); }
void FreeSound(void *r) { KX_FreeSound(static_cast<KX_Sound *>(r)); }
void FreeAdModule(void *r) { KX_FreeAdModule(static_cast<KX_AdLibMod *>(r)); }
void FreeDmaModule(void *r) { KX_FreeDmaModule(static_cast<KX_DmaMod *>(r)); }

// The kinds whose modules register their loader and freer.
struct Hooked {
  // Held by reference, so the load pointer is read when the resource is made. A kind without a
  // loader gives an entry with a null resource.
  const KX_ListKind &kind;
  i32 extra;
  void *operator()(const char *name) const { return kind.load ? kind.load(name, extra) : nullptr; }
};
// A Freer is a plain function pointer and cannot carry a kind, hence one wrapper for each hooked
// list.
void FreeAnim(void *r) { if (KX_AnimKind_Var.free) KX_AnimKind_Var.free(r); }
void FreeBlock(void *r) { if (KX_BlockKind_Var.free) KX_BlockKind_Var.free(r); }
void FreeScene(void *r) { if (KX_SceneKind_Var.free) KX_SceneKind_Var.free(r); }
void FreeMovie(void *r) { if (KX_MovieKind_Var.free) KX_MovieKind_Var.free(r); }

struct LoadPict {
  u16 kind;
  void *operator()(const char *name) const {
    return KX_LoadBitMap ? KX_LoadBitMap(name, kind) : nullptr;
  }
};
struct MakeBmap {
  // Init passes load nothing but the name, so the bitmap's size and kind travel in the object.
  u16 width, height, kind;
  void *operator()(const char *) const {
    KX_Bmap *b = KX_InitBmap(width, height, kind);
    if (b) KX_ClearBmap(b);
    return b;
  }
};
// The bitmap list's name is only a key: a null name still gets its bitmap.
template <class Load>
i16 InitKeyed(List list, i16 slot, const char *name, Load load) {
  // Init skips load for a null name, so a non-null one is handed over in its place.
  return Init(list, slot, name ? name : "", load, FreeBmap);
}
void *LoadSound(const char *name) { return KX_LoadSound(name); }
void *LoadAdModule(const char *name) { return KX_LoadAdModule(name); }
void *LoadDmaModule(const char *name) { return KX_LoadDmaModule(name); }

}  // namespace

void *KX_ListResource(KX_ListEntry *const list[], i16 slot) {
  // Gives null for a slot out of range, an empty slot or an entry without a resource. The list
  // keeps ownership, so the pointer is good only while the entry holds a reference.
  return InRange(slot) && list[slot] ? list[slot]->resource : nullptr;
}

// ---- animations ----
i16 KX_ExistAnimList(const char *name) { return Exist(KX_AnimList_Var, name); }
i16 KX_InitAnimList(i16 slot, const char *name) {
  return Init(KX_AnimList_Var, slot, name, Hooked{KX_AnimKind_Var, 0}, FreeAnim);
}
i16 KX_AddAnimList(i16 slot, const char *name) {
  return Add(KX_AnimList_Var, slot, name, Hooked{KX_AnimKind_Var, 0}, FreeAnim);
}
void KX_RemoveAnimList(i16 slot) { Remove(KX_AnimList_Var, slot, FreeAnim); }

// ---- blocks ----
i16 KX_ExistBlockList(const char *name) { return Exist(KX_BlockList_Var, name); }
i16 KX_InitBlockList(i16 slot, const char *name, i32 extra) {
  return Init(KX_BlockList_Var, slot, name, Hooked{KX_BlockKind_Var, extra}, FreeBlock);
}
i16 KX_AddBlockList(i16 slot, const char *name, i32 extra) {
  // The entry does not store extra: with slot -1, a name already listed is shared even if extra
  // differs.
  return Add(KX_BlockList_Var, slot, name, Hooked{KX_BlockKind_Var, extra}, FreeBlock);
}
void KX_RemoveBlockList(i16 slot) { Remove(KX_BlockList_Var, slot, FreeBlock); }

// ---- pictures ----
i16 KX_ExistPictList(const char *name) { return Exist(KX_PictList_Var, name); }
i16 KX_InitPictList(i16 slot, const char *name, u16 kind) {
  return Init(KX_PictList_Var, slot, name, LoadPict{kind}, FreeBmap);
}
i16 KX_AddPictList(i16 slot, const char *name, u16 kind) {
  return Add(KX_PictList_Var, slot, name, LoadPict{kind}, FreeBmap);
}
void KX_RemovePictList(i16 slot) { Remove(KX_PictList_Var, slot, FreeBmap); }

// ---- bitmaps ----
i16 KX_ExistBmapList(const char *name) { return Exist(KX_BmapList_Var, name); }
i16 KX_InitBmapList(i16 slot, const char *name, u16 width, u16 height, u16 kind) {
  return InitKeyed(KX_BmapList_Var, slot, name, MakeBmap{width, height, kind});
}
i16 KX_AddBmapList(i16 slot, const char *name, u16 width, u16 height, u16 kind) {
  // An unnamed bitmap is never shared.
  if (!name) return KX_InitBmapList(slot, name, width, height, kind);
  // With slot -1, adding one name at 320x200 and then at 640x480 returns the same 320x200 bitmap
  // both times.
  return Add(KX_BmapList_Var, slot, name, MakeBmap{width, height, kind}, FreeBmap);
}
void KX_RemoveBmapList(i16 slot) { Remove(KX_BmapList_Var, slot, FreeBmap); }

// ---- scenes ----
i16 KX_ExistSceneList(const char *name) { return Exist(KX_SceneList_Var, name); }
i16 KX_InitSceneList(i16 slot, const char *name) {
  return Init(KX_SceneList_Var, slot, name, Hooked{KX_SceneKind_Var, 0}, FreeScene);
}
i16 KX_AddSceneList(i16 slot, const char *name) {
  return Add(KX_SceneList_Var, slot, name, Hooked{KX_SceneKind_Var, 0}, FreeScene);
}
void KX_RemoveSceneList(i16 slot) { Remove(KX_SceneList_Var, slot, FreeScene); }

// ---- sounds ----
i16 KX_ExistSoundList(const char *name) { return Exist(KX_SoundList_Var, name); }
i16 KX_InitSoundList(i16 slot, const char *name) {
  return Init(KX_SoundList_Var, slot, name, LoadSound, FreeSound);
}
i16 KX_AddSoundList(i16 slot, const char *name) {
  return Add(KX_SoundList_Var, slot, name, LoadSound, FreeSound);
}
void KX_RemoveSoundList(i16 slot) { Remove(KX_SoundList_Var, slot, FreeSound); }

// ---- movies ----
i16 KX_ExistMovieList(const char *name) { return Exist(KX_MovieList_Var, name); }
i16 KX_InitMovieList(i16 slot, const char *name, i32 extra) {
  return Init(KX_MovieList_Var, slot, name, Hooked{KX_MovieKind_Var, extra}, FreeMovie);
}
i16 KX_AddMovieList(i16 slot, const char *name, i32 extra) {
  return Add(KX_MovieList_Var, slot, name, Hooked{KX_MovieKind_Var, extra}, FreeMovie);
}
void KX_RemoveMovieList(i16 slot) { Remove(KX_MovieList_Var, slot, FreeMovie); }

// ---- music modules ----
i16 KX_ExistAdLibModList(const char *name) { return Exist(KX_AdLibModList_Var, name); }
i16 KX_InitAdLibModList(i16 slot, const char *name) {
  return Init(KX_AdLibModList_Var, slot, name, LoadAdModule, FreeAdModule);
}
i16 KX_AddAdLibModList(i16 slot, const char *name) {
  return Add(KX_AdLibModList_Var, slot, name, LoadAdModule, FreeAdModule);
}
void KX_RemoveAdLibModList(i16 slot) { Remove(KX_AdLibModList_Var, slot, FreeAdModule); }

// ---- sample modules ----
i16 KX_ExistDmaModList(const char *name) { return Exist(KX_DmaModList_Var, name); }
i16 KX_InitDmaModList(i16 slot, const char *name) {
  return Init(KX_DmaModList_Var, slot, name, LoadDmaModule, FreeDmaModule);
}
i16 KX_AddDmaModList(i16 slot, const char *name) {
  // The lookup covers this list alone: the same name in the AdLib list is a separate entry with
  // its own count.
  return Add(KX_DmaModList_Var, slot, name, LoadDmaModule, FreeDmaModule);
}
void KX_RemoveDmaModList(i16 slot) { Remove(KX_DmaModList_Var, slot, FreeDmaModule); }

void KX_InitList() {
  // Pointers to whole arrays keep their length, so sizeof *list below covers all the slots.
  // Nothing is freed here; entries still in use must go through KX_FreeList or the remove
  // functions first.
  for (List *list : {&KX_AnimList_Var, &KX_BlockList_Var, &KX_PictList_Var, &KX_BmapList_Var,
                     &KX_SceneList_Var, &KX_SoundList_Var, &KX_MovieList_Var,
                     &KX_AdLibModList_Var, &KX_DmaModList_Var})
    memset(*list, 0, sizeof *list);
  KX_LoadBitMap = KX_LoadIMC;
}

void KX_FreeList() {
  FreeAll(KX_AnimList_Var, FreeAnim);
  FreeAll(KX_SceneList_Var, FreeScene);
  FreeAll(KX_BlockList_Var, FreeBlock);
  FreeAll(KX_MovieList_Var, FreeMovie);
  FreeAll(KX_PictList_Var, FreeBmap);
  FreeAll(KX_BmapList_Var, FreeBmap);
  FreeAll(KX_SoundList_Var, FreeSound);
  FreeAll(KX_AdLibModList_Var, FreeAdModule);
  FreeAll(KX_DmaModList_Var, FreeDmaModule);
  // This also resets KX_LoadBitMap, so a program that uses its own picture loader must set it
  // again afterwards.
  KX_InitList();
}
