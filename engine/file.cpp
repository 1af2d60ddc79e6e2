// Library files and paths: the library directory, counted opens and closes,
// whole-file loads into the arena and the small file helpers. Paths use '>'
// between components; the platform turns them into real paths.
#include <cstdio>
#include <cstring>

#include "kx_arena.h"
#include "kx_dat.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_error.h"
#include "kx_sys_file.h"

// Finds names in the open data file or through the platform layer and loads whole files into
// memory. Each load first calls KX_FileSize, which selects a matching data entry as a side effect.
// A non-zero KX_CompOffset_Var then sends the load to KX_LoadDataEntry; otherwise the file is
// opened, read and closed. No other entry may be selected between those two steps. KX_Open keeps
// the last name in KX_FileTmp_Var, where the trace of a failed open finds it.
char KX_Directory_Var[260];
char KX_Root_Var[260];
char KX_FileTmp_Var[260];

namespace {

// Append assumes this size for every buffer it is given, so the arrays passed to it must stay 260
// bytes long.
const u32 PATH_SIZE = 260;

void Append(char *buffer, const char *text) {
  size_t used = strlen(buffer);
  snprintf(buffer + used, PATH_SIZE - used, "%s", text);
}

// Opens a const name through KX_Open, which upper-cases a copy of it.
u16 OpenCopy(const char *name, u16 mode) {
  char copy[PATH_SIZE];
  snprintf(copy, sizeof copy, "%s", name);
  return KX_Open(copy, mode);
}

}  // namespace

// A leading '>' means from the root. With KX_Root_Var "C:", ">DATA" becomes "C:>DATA>" and is
// stored as it is, while "DATA" becomes "DATA>" and is joined to the current directory.
void KX_SetDirectory(const char *path) {
  char work[PATH_SIZE];
  if (path[0] == '>')
    snprintf(work, sizeof work, "%s%s", KX_Root_Var, path);
  else
    snprintf(work, sizeof work, "%s", path);
  size_t length = strlen(work);
  if (length == 0 || work[length - 1] != '>') Append(work, ">");
  size_t first = strcspn(work, ">");
  // The lengths must agree too: strncmp over the first component alone would let "C>" match the
  // root "C:".
  if (first == strlen(KX_Root_Var) && strncmp(work, KX_Root_Var, first) == 0) {
    snprintf(KX_Directory_Var, sizeof KX_Directory_Var, "%s", work);
    return;
  }
  char current[PATH_SIZE];
  KX_Sys_GetPath(0, current);
  // The root gives an empty current directory; the join adds the one '>'.
  size_t currentLength = strlen(current);
  if (currentLength > 0 && current[currentLength - 1] == '>') current[currentLength - 1] = '\0';
  snprintf(KX_Directory_Var, sizeof KX_Directory_Var, "%s>", current);
  Append(KX_Directory_Var, work);
  KX_Printf("KX_Root_Var : %s\n", KX_Directory_Var);
  KX_Printf("KX_SetDirectory : %s\n", KX_Directory_Var);
}

// The name is upper-cased in the caller's own buffer, so it must be writable.
u16 KX_Open(char *name, u16 mode) {
  KX_StrUpper(name);
  snprintf(KX_FileTmp_Var, sizeof KX_FileTmp_Var, "%s", name);
  return KX_Sys_Open(name, mode);
}

u16 KX_AddFileToMem(u16 handle) {
  if (KX_Flags_Var & FL_FILE) {
    char text[64];
    snprintf(text, sizeof text, "OPEN-KX_NbFile_Var:%4d >>> %d", KX_NbFile_Var, handle);
    KX_Message(text);
    if (handle == KX_BADHANDLE) {
      char error[PATH_SIZE + 16];
      snprintf(error, sizeof error, "Error : Open %s", KX_FileTmp_Var);
      KX_Message(error);
    }
  }
  if (handle != KX_BADHANDLE) KX_NbFile_Var++;
  return handle;
}

// A result of -1 leaves the count unchanged; any other value counts one file less.
void KX_SubFileToMem(int result) {
  if (result == -1) return;
  KX_NbFile_Var--;
  if (KX_Flags_Var & FL_FILE) {
    char text[64];
    snprintf(text, sizeof text, "CLOSE-KX_NbFile_Var:%4d >>> %d", KX_NbFile_Var, result);
    KX_Message(text);
  }
}

void KX_Close(u16 handle) { KX_Sys_Close(handle); }

i32 KX_Read(u16 handle, void *buffer, u32 size) { return KX_Sys_Read(handle, buffer, size); }

i32 KX_Write(u16 handle, const void *buffer, u32 size) {
  return KX_Sys_Write(handle, buffer, size);
}

// The result is unsigned, so a platform result of -1 reaches the caller as 4294967295.
u32 KX_Seek(u16 handle, i32 position, u16 whence) {
  return u32(KX_Sys_Seek(handle, position, whence));
}

u8 KX_Exist(const char *name) { return KX_DataFileSelect(name) ? 1 : KX_Sys_Exist(name); }

// Gives the unpacked size for a data entry. A missing file, a failed seek and an empty file all
// give 0, so callers cannot tell them apart.
u32 KX_FileSize(const char *name) {
  // An open data file answers first; its entry stays selected for the load.
  if (KX_DataFileSelect(name)) return KX_CompUnpacked_Var;
  u16 handle = OpenCopy(name, 0);
  if (handle == KX_BADHANDLE) return 0;
  i32 end = KX_Sys_Seek(handle, 0, 2);
  KX_Close(handle);
  return end < 0 ? 0 : u32(end);
}

// The caller owns the returned block and frees it with KX_Release. The size is set only on success
// and stays 0 otherwise.
void *KX_FileLoadSized(const char *name, u32 *size) {
  if (size) *size = 0;
  u32 length = KX_FileSize(name);
  if (length == 0) return nullptr;
  if (KX_CompOffset_Var != 0) {
    void *entry = KX_LoadDataEntry(nullptr);
    if (entry && size) *size = length;
    return entry;
  }
  void *block = KX_GetMem(length);
  if (!block) return nullptr;
  u16 handle = OpenCopy(name, 0);
  if (handle == KX_BADHANDLE) {
    KX_Release(block);
    return nullptr;
  }
  i32 got = KX_Read(handle, block, length);
  KX_Close(handle);
  // A short read counts as failure, so a caller never gets a partly filled block.
  if (got != i32(length)) {
    KX_Release(block);
    return nullptr;
  }
  if (size) *size = length;
  return block;
}

void *KX_FileLoad(const char *name) { return KX_FileLoadSized(name, nullptr); }

// Returns 1 on success. The destination must have room for the whole unpacked file, since no limit
// is passed; a short read may leave it partly written.
u8 KX_FileLoadAt(const char *name, void *destination) {
  u32 length = KX_FileSize(name);
  if (length == 0) return 0;
  if (KX_CompOffset_Var != 0) return KX_LoadDataEntry(destination) ? 1 : 0;
  u16 handle = OpenCopy(name, 0);
  if (handle == KX_BADHANDLE) return 0;
  i32 got = KX_Read(handle, destination, length);
  KX_Close(handle);
  return got == i32(length) ? 1 : 0;
}

// Returns 0 on success and 1 on failure, the reverse of KX_FileLoadAt. An empty source fails,
// because its load gives null.
u8 KX_Copy(const char *source, const char *destination) {
  u32 length = 0;
  void *image = KX_FileLoadSized(source, &length);
  if (!image) return 1;
  u8 result = 1;
  u16 handle = OpenCopy(destination, 2);
  if (handle != KX_BADHANDLE) {
    // Mode 2 keeps the old contents; cut what lies beyond the copy.
    if (KX_Write(handle, image, length) == i32(length) && KX_Sys_Truncate(handle, length) == 0)
      result = 0;
    // A failed close turns even a complete write into a failure.
    if (KX_Sys_Close(handle) != 0) result = 1;
  }
  KX_Release(image);
  return result;
}

u32 KX_GetFileDate(const char *name) { return KX_Sys_GetFileDate(name); }

u8 KX_Delete(const char *name) { return KX_Sys_Delete(name); }

u8 KX_Rename(const char *oldName, const char *newName) { return KX_Sys_Rename(oldName, newName); }
