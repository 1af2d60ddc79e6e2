// Korvex memory arena: one platform block managed as two stacks growing towards
// each other, first fit, a 14-byte packed header in front of every block.
#pragma once
#include "kx_types.h"

#pragma pack(push, 1)
struct KX_MemHeader {
  u32 size;            // bytes of the caller's block, header not counted
  KX_MemHeader *link;  // next header in its stack's walking direction
  KX_MemHeader *back;  // previous header of the same stack; 0 in sentinels
  u16 stack;           // 2 bottom, 1 top
};
#pragma pack(pop)
static_assert(sizeof(KX_MemHeader) == 14 || sizeof(void *) != 4, "packed 14-byte header");

extern u32 KX_MemAsked_Var;
extern u8 *KX_BasePtr_Var;
extern u32 KX_TotalMem_Var;
extern KX_MemHeader *KX_FirstAlloc_Var;
extern KX_MemHeader *KX_LastAlloc_Var;
extern u8 KX_SelectedMem_Var;
extern i16 KX_NbAlloc_Var;

u8 KX_InitMemManager();        // 0 done, 1 failed (error 19 reported)
u8 KX_ShutMemManager();        // gives the pool back; keeps KX_NbAlloc_Var
void *KX_GetMem(u32 size);     // size bytes, not cleared; null after error 13
void KX_Release(void *block);  // error 15 when the block is not in its stack
i32 KX_MaxBlock();             // largest gap in bytes
u32 KX_MaxMem();               // free bytes of the arena
void KX_SelectMemUp();         // next allocations from the top stack
void KX_SelectMemDown();       // next allocations from the bottom stack
