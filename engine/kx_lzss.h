// Korvex LZSS codec: a 4096-byte ring first filled with spaces, matches of 3 to
// 18 bytes, groups of one flag byte (bit set = literal) and eight items.
#pragma once
#include "kx_types.h"

// Codec state. The ring and the encoder's trees are the codec's own static
// tables, so the data kit can pack without starting the library.
extern const u8 *KX_Sys_Inptr_Var;
extern u32 KX_Sys_Insize_Var;
extern u32 KX_Sys_Inpt_Var;
extern u8 *KX_Sys_Ouptr_Var;
extern u32 KX_Sys_Oupt_Var;
extern u32 KX_Sys_Oucap_Var;  // bytes the output may take; later bytes are counted, not written
extern u8 *KX_Sys_Text_Buf_Var;
extern i32 *KX_Sys_Lson_Var;
extern i32 *KX_Sys_Rson_Var;
extern i32 *KX_Sys_Dad_Var;
extern i32 KX_Sys_Match_position_Var;
extern i32 KX_Sys_Match_length_Var;
extern u32 KX_Sys_Textsize_Var;
extern u32 KX_Sys_Codesize_Var;
extern u32 KX_Sys_Printcount_Var;
extern u16 KX_Sys_TabCpt_Var;
extern const char KX_Sys_TabC_Var[3];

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
