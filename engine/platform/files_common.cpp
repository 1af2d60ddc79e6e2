// The platform file services that are the same on every platform, and the
// path and piece helpers of the two back ends (files_win.cpp, files_host.cpp).
#include "files_common.h"

#include <cerrno>
#include <cstdio>

#include "kx_file.h"
#include "kx_sys_file.h"

void KX_SysRealName(const char *name, char *out) {
  if (KX_Directory_Var[0] != '\0') {
    snprintf(out, KX_SYS_PATH_SIZE, "%s%s", KX_Directory_Var, name);
    KX_Sys_KX2RealPath(out);
  } else {
    snprintf(out, KX_SYS_PATH_SIZE, "%s", name);
  }
}

void KX_SysRealCopy(const char *path, char *out) {
  snprintf(out, KX_SYS_PATH_SIZE, "%s", path);
  KX_Sys_KX2RealPath(out);
}

u16 KX_SysHandOut(int handle) {
  if (handle >= 0xFFFF) {
    KX_SysRaw.close(handle);
    handle = -1;
  }
  return KX_AddFileToMem(handle < 0 ? KX_BADHANDLE : u16(handle));
}

int KX_Sys_Close(u16 handle) {
  int result = handle == KX_BADHANDLE ? -1 : KX_SysRaw.close(handle);
  KX_SubFileToMem(result);
  return result;
}

// A piece cut short by a signal (EINTR) is asked for again.
i32 KX_Sys_Read(u16 handle, void *buffer, u32 length) {
  if (handle == KX_BADHANDLE) return -1;
  u8 *p = static_cast<u8 *>(buffer);
  u32 total = 0;
  while (total < length) {
    const u32 piece = length - total > KX_SYS_PIECE ? KX_SYS_PIECE : length - total;
    const i32 got = KX_SysRaw.read(handle, p + total, piece);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += u32(got);
  }
  return i32(total);
}

i32 KX_Sys_Write(u16 handle, const void *buffer, u32 length) {
  if (handle == KX_BADHANDLE) return -1;
  // The raw calls take a writable pointer only to share one signature.
  u8 *p = static_cast<u8 *>(const_cast<void *>(buffer));
  for (u32 total = 0; total < length;) {
    const u32 piece = length - total > KX_SYS_PIECE ? KX_SYS_PIECE : length - total;
    const i32 put = KX_SysRaw.write(handle, p + total, piece);
    if (put < 0 && errno == EINTR) continue;
    if (put != i32(piece)) return -1;
    total += piece;
  }
  return i32(length);
}

i32 KX_Sys_Seek(u16 handle, i32 offset, u16 origin) {
  if (handle == KX_BADHANDLE) return -1;
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  const i64 at = KX_SysRaw.seek(handle, offset, whence);
  return at < 0 ? -1 : i32(at);
}

u8 KX_Sys_DelTreePath(const char *) { return 0; }

u8 KX_Sys_Delete(const char *name) { return remove(name) == 0 ? 0 : 1; }

u8 KX_Sys_Rename(const char *oldName, const char *newName) {
  return rename(oldName, newName) == 0 ? 0 : 1;
}

u32 KX_Sys_GetFileDate(const char *) { return 0; }
