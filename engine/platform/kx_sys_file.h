// Platform file services: drives, directories, path conversion, listings and
// file access in pieces of at most 32000 bytes. Handles are the run-time's
// small integers; library paths use '>' between components.
#pragma once
#include "kx_file.h"  // KX_Sys_KX2RealPath, which the program calls too

const u32 KX_SYS_PIECE = 32000;  // largest single transfer of a read or write

u16 KX_Sys_GetDrive();                        // current drive, 1 is A
void KX_Sys_SetDrive(u16 drive);              // makes drive (1 is A) current
void KX_Sys_SetDisk(u16 disk);                // makes disk (0 is A) current
u8 KX_Sys_GetDriveName(u16 drive, char *out); // "X:" into out (3 bytes); 1
u8 KX_Sys_GetTypeDrive(u16 drive);            // 1 when the drive exists, else 0
u32 KX_Sys_GetDriveFreeSize(u16 drive);       // always 0
u32 KX_Sys_GetDriveSize(u16 drive);           // always 0
void KX_Sys_EjectDisk(u16 drive);             // nothing
void KX_Sys_Real2KXPath(char *path);          // in place: separators to '>', trailing '>' dropped
void KX_Sys_GetPath(u16 drive, char *out);    // current directory in library form, no drive; out holds 260
u8 KX_Sys_SetPath(const char *path);          // chdir to a library path; 1 failed, 0 done
u8 KX_Sys_MakePath(const char *path);         // mkdir of a library path; 1 failed, 0 done
u8 KX_Sys_DelPath(const char *path);          // rmdir of a library path; 1 failed, 0 done
u8 KX_Sys_DelTreePath(const char *path);      // removes nothing; 0
u8 KX_Sys_GetFirstFile(char *name);           // first plain file of the current directory into name (260); 1 found, 0 none
u8 KX_Sys_GetNextFile(char *name);            // next plain file; 1 found, 0 none
u8 KX_Sys_GetFirstDir(char *name);            // first directory ("." and ".." included); 1 found, 0 none
u8 KX_Sys_GetNextDir(char *name);             // next directory; 1 found, 0 none

u8 KX_Sys_Exist(const char *name);            // 1 when the file (in the library directory) exists, read-only too
u16 KX_Sys_Open(const char *name, u16 mode);  // 0 read, 1 write, 2 both, |0x100 create; 0xFFFF failed; counted
int KX_Sys_Close(u16 handle);                 // 0 done, -1 failed; uncounts a done close
i32 KX_Sys_Read(u16 handle, void *buffer, u32 length);         // bytes read (short at the end), -1 failed
i32 KX_Sys_Write(u16 handle, const void *buffer, u32 length);  // length when all written, -1 failed or short
i32 KX_Sys_Seek(u16 handle, i32 offset, u16 origin);           // new position, -1 failed
u8 KX_Sys_Truncate(u16 handle, u32 length);   // sets the file's size; 1 failed, 0 done
u8 KX_Sys_Delete(const char *name);           // removes a real path; 1 failed, 0 done
u8 KX_Sys_Rename(const char *oldName, const char *newName);    // real paths; 1 failed, 0 done
u32 KX_Sys_GetFileDate(const char *name);     // always 0
