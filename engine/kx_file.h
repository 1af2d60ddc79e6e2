// Korvex files and paths: library paths use '>' as the separator and are taken
// relative to the library directory set by KX_SetDirectory.
#pragma once
#include "kx_types.h"

const u16 KX_BADHANDLE = 0xFFFF;
const u16 KX_CREATE = 0x100;  // open mode bit: create or truncate, read and write

extern char KX_Directory_Var[260];
extern char KX_Root_Var[260];
extern char KX_FileTmp_Var[260];
// (KX_NbFile_Var, the open-file count, lives in kx_lib.h.)

void KX_SetDirectory(const char *path);
u16 KX_Open(char *name, u16 mode);    // upper-cases name in place; 0xFFFF on failure
u16 KX_AddFileToMem(u16 handle);
void KX_SubFileToMem(int result);
void KX_Close(u16 handle);
i32 KX_Read(u16 handle, void *buffer, u32 size);         // bytes read, -1 on failure
i32 KX_Write(u16 handle, const void *buffer, u32 size);  // bytes written, -1 on failure
u32 KX_Seek(u16 handle, i32 position, u16 whence);  // whence 0 start, 1 current, 2 end
u8 KX_Exist(const char *name);        // 1 when the file exists (read-only too)
u32 KX_FileSize(const char *name);    // 0 when missing or empty
void *KX_FileLoad(const char *name);  // arena block of the whole file, or null
void *KX_FileLoadSized(const char *name, u32 *size);  // the same, with its size (may be null)
u8 KX_FileLoadAt(const char *name, void *destination);
u8 KX_Copy(const char *source, const char *destination);  // 0 done, 1 failed
u32 KX_GetFileDate(const char *name);
u8 KX_Delete(const char *name);
u8 KX_Rename(const char *oldName, const char *newName);
// A library path made a system path, in place ('>' to the system separator).
void KX_Sys_KX2RealPath(char *path);

u16 KX_ReadMLWord(const void *p);  // big-endian
u32 KX_ReadMLLong(const void *p);
u16 KX_ReadLMWord(const void *p);  // little-endian
u32 KX_ReadLMLong(const void *p);
