// Platform files on Windows: the C run-time's handles (binary, no text
// translation), '\' as the separator, drives through the run-time and the
// Win32 drive and search calls.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "files_common.h"
#include "kx_file.h"
#include "kx_sys_error.h"
#include "kx_sys_file.h"

namespace {

const size_t PATH_SIZE = KX_SYS_PATH_SIZE;

// The invalid handle marks a search that is not running; Next and EndSearch both rely on it.
struct Search {
  HANDLE handle = INVALID_HANDLE_VALUE;
};
Search fileSearch;
Search dirSearch;

void EndSearch(Search &s) {
  if (s.handle != INVALID_HANDLE_VALUE) FindClose(s.handle);
  s.handle = INVALID_HANDLE_VALUE;
}

// Walks the search from the entry in `found` until one of the wanted kind.
u8 Pick(Search &s, WIN32_FIND_DATAA &found, bool wantDir, char *name) {
  for (;;) {
    bool isDir = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The entry already in found is tested before moving on, because FindFirstFileA delivers the
    // first entry together with the handle. Advancing first would lose it.
    if (isDir == wantDir) {
      snprintf(name, PATH_SIZE, "%s", found.cFileName);
      return 1;
    }
    if (!FindNextFileA(s.handle, &found)) {
      // Closing at the end also resets the handle, so later calls to Next return 0 instead of
      // using a closed search.
      EndSearch(s);
      return 0;
    }
  }
}

u8 First(Search &s, bool wantDir, char *name) {
  // A new listing ends the previous one of the same kind, which may have been left halfway.
  EndSearch(s);
  WIN32_FIND_DATAA found;
  // On Windows this pattern also matches names without a dot.
  s.handle = FindFirstFileA("*.*", &found);
  if (s.handle == INVALID_HANDLE_VALUE) return 0;
  return Pick(s, found, wantDir, name);
}

u8 Next(Search &s, bool wantDir, char *name) {
  if (s.handle == INVALID_HANDLE_VALUE) return 0;
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(s.handle, &found)) {
    EndSearch(s);
    return 0;
  }
  return Pick(s, found, wantDir, name);
}

}  // namespace

// Matched by position with the fields of KX_SysRawFiles, so the order must stay the same.
const KX_SysRawFiles KX_SysRaw = {
    [](u16 fd, u8 *p, u32 n) { return i32(_read(fd, p, n)); },
    [](u16 fd, u8 *p, u32 n) { return i32(_write(fd, p, n)); },
    [](int fd) { return _close(fd); },
    [](u16 fd, i32 offset, int whence) { return i64(_lseek(fd, offset, whence)); },
};

u16 KX_Sys_GetDrive() { return u16(_getdrive()); }
void KX_Sys_SetDrive(u16 drive) { KX_Sys_SetDisk(u16(drive - 1)); }

void KX_Sys_SetDisk(u16 disk) {
  // The run-time counts drives from 1, so disk 2 is passed as 3, drive C. A failure is only traced
  // and the current drive stays; the caller gets no result.
  if (_chdrive(disk + 1) != 0) KX_Printf("KX_Sys_SetDisk : no drive %d\n", disk + 1);
}

u8 KX_Sys_GetDriveName(u16 drive, char *out) {
  out[0] = char('A' - 1 + drive);
  out[1] = ':';
  out[2] = '\0';
  return 1;
}

u8 KX_Sys_GetTypeDrive(u16 drive) {
  char root[4] = {char('A' - 1 + drive), ':', '\\', '\0'};
  // GetDriveTypeA answers 0 for an unknown type and 1 for a root that does not exist; higher
  // values mean the drive is there.
  return GetDriveTypeA(root) > 1 ? 1 : 0;
}

u32 KX_Sys_GetDriveFreeSize(u16) { return 0; }
u32 KX_Sys_GetDriveSize(u16) { return 0; }
void KX_Sys_EjectDisk(u16) {}

void KX_Sys_Real2KXPath(char *path) {
  for (char *p = path; *p; p++)
    if (*p == '\\') *p = '>';
  // "\DATA\" becomes ">DATA", and a lone "\" becomes an empty string.
  size_t length = strlen(path);
  if (length > 0 && path[length - 1] == '>') path[length - 1] = '\0';
}

void KX_Sys_KX2RealPath(char *path) {
  for (char *p = path; *p; p++)
    if (*p == '>') *p = '\\';
}

void KX_Sys_GetPath(u16, char *out) {
  char cwd[PATH_SIZE];
  out[0] = '\0';
  if (!_getcwd(cwd, sizeof cwd)) return;
  const char *rest = cwd;
  // The drive prefix is left out of library paths: "C:\GAMES\ONE" is cut to "\GAMES\ONE" and ends
  // as ">GAMES>ONE". The drive number passed in is not used, so the path is that of the current
  // drive.
  if (rest[0] != '\0' && rest[1] == ':') rest += 2;
  snprintf(out, PATH_SIZE, "%s", rest);
  KX_Sys_Real2KXPath(out);
}

u8 KX_Sys_SetPath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  // 0 means done and 1 failed, as in the other path calls.
  return _chdir(real) == 0 ? 0 : 1;
}

u8 KX_Sys_MakePath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  return _mkdir(real) == 0 ? 0 : 1;
}

u8 KX_Sys_DelPath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  return _rmdir(real) == 0 ? 0 : 1;
}

u8 KX_Sys_GetFirstFile(char *name) { return First(fileSearch, false, name); }
u8 KX_Sys_GetNextFile(char *name) { return Next(fileSearch, false, name); }
u8 KX_Sys_GetFirstDir(char *name) { return First(dirSearch, true, name); }
u8 KX_Sys_GetNextDir(char *name) { return Next(dirSearch, true, name); }

u8 KX_Sys_Exist(const char *name) {
  char real[PATH_SIZE];
  KX_SysRealName(name, real);
  // Asking for the attributes does not open the file, and a directory of that name counts as not
  // existing.
  DWORD attributes = GetFileAttributesA(real);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
}

u16 KX_Sys_Open(const char *name, u16 mode) {
  char real[PATH_SIZE];
  KX_SysRealName(name, real);
  int fd;
  // The 0x100 bit is tested first, so the low byte has no effect when it is set: the file is
  // created or emptied and opened both ways. The permission bits apply only to a new file.
  if (mode & 0x100) {
    fd = _open(real, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  } else {
    int access = (mode & 0xFF) == 1 ? _O_WRONLY : (mode & 0xFF) == 2 ? _O_RDWR : _O_RDONLY;
    // Without _O_BINARY the run-time could translate line ends and the byte counts would no longer
    // match the file.
    fd = _open(real, access | _O_BINARY);
  }
  KX_Printf("KX_SysOpen : %s\n", real);
  return KX_SysHandOut(fd);
}

u8 KX_Sys_Truncate(u16 handle, u32 length) {
  // _chsize takes a signed 32-bit length, so 0x80000000 would arrive negative; it is refused with
  // 1 before the call.
  if (handle == KX_BADHANDLE || length > 0x7FFFFFFF) return 1;
  return _chsize(handle, long(length)) == 0 ? 0 : 1;
}
