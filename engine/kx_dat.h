// Korvex packed data file (.DAT): many named files, each stored or LZSS-packed.
// While one is open the whole-file functions of kx_file.h look in it first.
#pragma once
#include "kx_types.h"

extern u16 KX_DataFile_Var;    // handle of the open data file, 0xFFFF when none
extern u8 *KX_DataList_Var;    // the entry headers, count x 22 bytes
extern i16 KX_NbDF_Var;        // entries listed
extern u32 KX_CompOffset_Var;  // data offset of the selected entry; 0 = none selected
extern u32 KX_CompUnpacked_Var;  // its unpacked size

u8 KX_OpenDataFile(const char *name);  // 1 open; 0 when one is open already or on error 6
u8 *KX_LoadDfList(const char *name);   // headers in a new block, or null; file closed
u8 *KX_ScanDataList(char *name);       // upper-cases name; the entry header, selected, or null
void KX_CloseDataFile();

// Loads the selected entry (its unpacked size) into destination, or into a new
// bottom-stack block when destination is null. Null when it cannot be read or
// does not unpack to exactly its size; nothing is left allocated then.
void *KX_LoadDataEntry(void *destination);

// Unpacks an in-memory entry (22-byte header, then its packed data; available
// bytes in all) into a new top-stack block; null when the entry is damaged.
void *KX_DecompFile(const void *entry, u32 available);

// The whole-file functions' look-up: 1 and the entry selected when the open
// data file lists name (any case); else 0 and no entry selected.
u8 KX_DataFileSelect(const char *name);
