// The memory arena: one platform block holding two stacks of blocks that grow
// towards each other, each block behind a 14-byte packed header.
//
//   base                                                         base+total
//   | bottom sentinel | A | B | ...  middle gap  ... | Y | Z | top sentinel |
//     links upwards ---------->            <---------- links downwards
//
// Headers sit at any byte address; they are only touched through the packed
// KX_MemHeader type (alignment 1), never through a wider type.
#include "kx_arena.h"

#include <cstdio>

#include "kx_errors.h"
#include "kx_lib.h"
#include "kx_sys_mem.h"

u32 KX_MemAsked_Var;
u8 *KX_BasePtr_Var;
u32 KX_TotalMem_Var;
KX_MemHeader *KX_FirstAlloc_Var;
KX_MemHeader *KX_LastAlloc_Var;
u8 KX_SelectedMem_Var;
i16 KX_NbAlloc_Var;

namespace {

const u32 HEADER = sizeof(KX_MemHeader);
const u16 STACK_TOP = 1;
const u16 STACK_BOTTOM = 2;

u8 *Bytes(KX_MemHeader *h) { return reinterpret_cast<u8 *>(h); }
KX_MemHeader *At(u8 *p) { return reinterpret_cast<KX_MemHeader *>(p); }
// First byte after a header's block.
u8 *End(KX_MemHeader *h) { return Bytes(h) + HEADER + h->size; }
// Bytes between the end of the lower block and the header of the upper one.
i32 Gap(KX_MemHeader *lower, KX_MemHeader *upper) { return i32(Bytes(upper) - End(lower)); }

void WriteHeader(KX_MemHeader *h, u32 size, KX_MemHeader *link, KX_MemHeader *back, u16 stack) {
  h->size = size;
  h->link = link;
  h->back = back;
  h->stack = stack;
}

void ReportSize(u32 size) {
  char detail[32];
  snprintf(detail, sizeof detail, "Size:%lu", static_cast<unsigned long>(size));
  KX_Error(KX_ERR_NO_MEMORY, detail);
}

void ReportPtr(const void *block) {
  char detail[32];
  snprintf(detail, sizeof detail, "Ptr:0x%lx",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
  KX_Error(KX_ERR_BAD_RELEASE, detail);
}

void Trace(const char *format, const void *block) {
  if (!(KX_Flags_Var & FL_MEM)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbAlloc_Var,
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
  KX_Message(text);
}

// Places a header of n bytes in the bottom stack; null when no gap holds it.
KX_MemHeader *PlaceBottom(u32 n) {
  for (KX_MemHeader *h = KX_FirstAlloc_Var;;) {
    KX_MemHeader *s = h->link;
    if (Gap(h, s) >= i32(n + HEADER)) {
      KX_MemHeader *fresh = At(End(h));
      WriteHeader(fresh, n, s, h, STACK_BOTTOM);
      if (s->stack == STACK_TOP)
        s->link = fresh;  // s is the innermost top block: it now faces the new one
      else
        s->back = fresh;
      h->link = fresh;
      return fresh;
    }
    if (s->stack == STACK_TOP) return nullptr;
    h = s;
  }
}

KX_MemHeader *PlaceTop(u32 n) {
  for (KX_MemHeader *h = KX_LastAlloc_Var;;) {
    KX_MemHeader *s = h->link;
    if (Gap(s, h) >= i32(n + HEADER)) {
      KX_MemHeader *fresh = At(Bytes(h) - n - HEADER);
      WriteHeader(fresh, n, s, h, STACK_TOP);
      if (s->stack == STACK_BOTTOM)
        s->link = fresh;
      else
        s->back = fresh;
      h->link = fresh;
      return fresh;
    }
    if (s->stack == STACK_BOTTOM) return nullptr;
    h = s;
  }
}

}  // namespace

void KX_Sys_NotEnoughMem() { KX_Error(KX_ERR_NO_ARENA, "Korvex Error:"); }

u8 KX_InitMemManager() {
  KX_SelectedMem_Var = 0;
  KX_NbAlloc_Var = 0;
  u32 size = KX_MemAsked_Var;
  KX_Sys_Mem(&size);
  if (!KX_BasePtr_Var || (KX_MemAsked_Var != 0 && size < KX_MemAsked_Var)) {
    KX_Sys_NotEnoughMem();
    return 1;
  }
  KX_TotalMem_Var = size;
  KX_FirstAlloc_Var = At(KX_BasePtr_Var);
  KX_LastAlloc_Var = At(KX_BasePtr_Var + size - HEADER);
  WriteHeader(KX_FirstAlloc_Var, 0, KX_LastAlloc_Var, nullptr, STACK_BOTTOM);
  WriteHeader(KX_LastAlloc_Var, 0, KX_FirstAlloc_Var, nullptr, STACK_TOP);
  return 0;
}

u8 KX_ShutMemManager() {
  KX_Sys_MemFree();
  KX_FirstAlloc_Var = nullptr;
  KX_LastAlloc_Var = nullptr;
  KX_TotalMem_Var = 0;
  KX_BasePtr_Var = nullptr;
  return 0;
}

void *KX_GetMem(u32 size) {
  // A size within 14 bytes of 4 GiB would wrap the fit test below.
  if (size > 0xFFFFFFFFu - HEADER || u32(KX_MaxBlock()) < size + HEADER) {
    ReportSize(size);
    return nullptr;
  }
  KX_MemHeader *h = KX_SelectedMem_Var ? PlaceTop(size) : PlaceBottom(size);
  if (!h) {
    ReportSize(size);
    return nullptr;
  }
  void *block = Bytes(h) + HEADER;
  KX_NbAlloc_Var++;
  Trace("GETMEM-KX_NbAlloc_Var:%4d >>> %lx", block);
  return block;
}

void KX_Release(void *block) {
  // Only pointers whose header lies inside the arena are looked at; anything
  // else cannot be one of its blocks.
  uintptr_t p = reinterpret_cast<uintptr_t>(block);
  uintptr_t base = reinterpret_cast<uintptr_t>(KX_BasePtr_Var);
  if (!base || p < base + HEADER || p > base + KX_TotalMem_Var - HEADER) {
    ReportPtr(block);
    return;
  }
  KX_MemHeader *h = At(static_cast<u8 *>(block) - HEADER);
  u16 stack = h->stack;
  if (stack != STACK_TOP && stack != STACK_BOTTOM) {
    ReportPtr(block);
    return;
  }
  u16 other = stack == STACK_TOP ? STACK_BOTTOM : STACK_TOP;
  KX_MemHeader *prev = stack == STACK_TOP ? KX_LastAlloc_Var : KX_FirstAlloc_Var;
  // A block of the stack is linked from its predecessor and points back at it;
  // the other stack's innermost block is linked too but points back elsewhere.
  // No chain holds more headers than fit the arena; a longer walk means the
  // headers were overwritten.
  u32 steps = KX_TotalMem_Var / HEADER;
  while (prev->link != h || h->back != prev) {
    if (prev->link->stack == other || prev->link == h || steps-- == 0) {
      ReportPtr(block);
      return;
    }
    prev = prev->link;
  }
  KX_MemHeader *next = h->link;
  prev->link = next;
  if (next->stack == stack)
    next->back = prev;
  else
    next->link = prev;  // the predecessor is now the innermost block facing the other stack
  KX_NbAlloc_Var--;
  Trace("REL-KX_NbAlloc_Var:%4d >>> %08lx", block);
}

i32 KX_MaxBlock() {
  if (!KX_FirstAlloc_Var) return 0;
  i32 best = 0;
  KX_MemHeader *h = KX_FirstAlloc_Var;
  for (; h->link->stack == STACK_BOTTOM; h = h->link)
    if (Gap(h, h->link) > best) best = Gap(h, h->link);
  KX_MemHeader *t = KX_LastAlloc_Var;
  for (; t->link->stack == STACK_TOP; t = t->link)
    if (Gap(t->link, t) > best) best = Gap(t->link, t);
  // h and t are now the innermost blocks of the two stacks.
  if (Gap(h, t) > best) best = Gap(h, t);
  return best;
}

u32 KX_MaxMem() {
  if (!KX_FirstAlloc_Var) return 0;
  u32 used = 0;
  KX_MemHeader *h = KX_FirstAlloc_Var;
  for (;; h = h->link) {
    used += h->size + HEADER;
    if (h->link->stack != STACK_BOTTOM) break;
  }
  for (h = KX_LastAlloc_Var;; h = h->link) {
    used += h->size + HEADER;
    if (h->link->stack != STACK_TOP) break;
  }
  return KX_TotalMem_Var - used;
}

void KX_SelectMemUp() { KX_SelectedMem_Var = 1; }
void KX_SelectMemDown() { KX_SelectedMem_Var = 0; }
