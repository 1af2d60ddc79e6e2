// Korvex LZSS codec: a 4096-byte ring first filled with spaces, matches of 3 to
// 18 bytes, groups of one flag byte (bit set = literal) and eight items.
#pragma once
#include "kx_types.h"

// Largest stream the encoder can make from size input bytes.
inline u32 KX_CompressBound(u32 size) { return size + size / 8 + 1; }

// Both return the number of bytes the whole input produces; at most capacity
// of them are written, so a result above capacity means the output was cut.
u32 KX_CompressData(u32 size, const void *source, void *destination, u32 capacity);
u32 KX_DecompressData(u32 size, const void *source, void *destination, u32 capacity);
u32 KX_Sys_CompressData(u32 size, const void *source, void *destination, u32 capacity);
u32 KX_Sys_DecompressData(u32 size, const void *source, void *destination, u32 capacity);

// The loops alone, over codec state already set up.
void KX_Sys_Encode();
void KX_Sys_Decode();
i32 KX_Sys_GetByte();  // next input byte, 0xFFFF at the end
void KX_Sys_PutByte(u8 byte);
void KX_Sys_InitTree();
void KX_Sys_InsertNode(i32 r);
void KX_Sys_DeleteNode(i32 p);
