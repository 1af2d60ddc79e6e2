// Host stand-in for the platform files: POSIX calls, '/' as the separator and
// a single fixed drive C.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files_common.h"
#include "kx_file.h"
#include "kx_sys_error.h"
#include "kx_sys_file.h"

namespace {

// Drives count from A = 1, so 3 is C.
const u16 HOST_DRIVE = 3;
const size_t PATH_SIZE = KX_SYS_PATH_SIZE;

// Files and directories have a stream each, so the two listings can be interleaved. Null means no
// listing is running.
DIR *fileSearch;
DIR *dirSearch;

// Next entry of the current directory that is (or is not) a directory.
u8 NextEntry(DIR *&search, bool wantDir, char *name) {
  if (!search) return 0;
  while (dirent *e = readdir(search)) {
    struct stat st;
    // Names are looked up in the current directory, so it must not change during a listing.
    // Entries that cannot be examined are passed over; a link counts as what it points to.
    if (stat(e->d_name, &st) != 0) continue;
    if (S_ISDIR(st.st_mode) != wantDir) continue;
    snprintf(name, PATH_SIZE, "%s", e->d_name);
    return 1;
  }
  closedir(search);
  // Null makes further calls return 0 until a new first call.
  search = nullptr;
  return 0;
}

u8 FirstEntry(DIR *&search, bool wantDir, char *name) {
  // An unfinished listing is closed here, or its stream would leak.
  if (search) closedir(search);
  search = opendir(".");
  return NextEntry(search, wantDir, name);
}

}  // namespace

// The entries are matched by position, so their order must follow the fields of KX_SysRawFiles.
const KX_SysRawFiles KX_SysRaw = {
    [](u16 fd, u8 *p, u32 n) { return i32(read(fd, p, n)); },
    [](u16 fd, u8 *p, u32 n) { return i32(write(fd, p, n)); },
    [](int fd) { return close(fd); },
    [](u16 fd, i32 offset, int whence) { return i64(lseek(fd, offset, whence)); },
};

u16 KX_Sys_GetDrive() { return HOST_DRIVE; }
// Drives count from 1 and disks from 0: drive 3 is disk 2.
void KX_Sys_SetDrive(u16 drive) { KX_Sys_SetDisk(u16(drive - 1)); }
void KX_Sys_SetDisk(u16) {}

u8 KX_Sys_GetDriveName(u16 drive, char *out) {
  out[0] = char('A' - 1 + drive);
  out[1] = ':';
  out[2] = '\0';
  return 1;
}

u8 KX_Sys_GetTypeDrive(u16 drive) { return drive == HOST_DRIVE ? 1 : 0; }
u32 KX_Sys_GetDriveFreeSize(u16) { return 0; }
u32 KX_Sys_GetDriveSize(u16) { return 0; }
void KX_Sys_EjectDisk(u16) {}

void KX_Sys_Real2KXPath(char *path) {
  for (char *p = path; *p; p++)
    if (*p == '/') *p = '>';
  // A closing separator is dropped, so "/data/" becomes ">data" and the root "/" becomes an empty
  // string.
  size_t length = strlen(path);
  if (length > 0 && path[length - 1] == '>') path[length - 1] = '\0';
}

void KX_Sys_KX2RealPath(char *path) {
  for (char *p = path; *p; p++)
    if (*p == '>') *p = '/';
}

void KX_Sys_GetPath(u16, char *out) {
  out[0] = '\0';
  // This fails when the path does not fit in PATH_SIZE bytes, which out must be able to hold; the
  // result is then empty.
  if (!getcwd(out, PATH_SIZE)) {
    out[0] = '\0';
    return;
  }
  KX_Sys_Real2KXPath(out);
}

u8 KX_Sys_SetPath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  // 0 means done and 1 failed, the reverse of KX_Sys_Exist.
  return chdir(real) == 0 ? 0 : 1;
}

u8 KX_Sys_MakePath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  return mkdir(real, 0755) == 0 ? 0 : 1;
}

u8 KX_Sys_DelPath(const char *path) {
  char real[PATH_SIZE];
  KX_SysRealCopy(path, real);
  // A directory that still has entries is not removed and gives 1.
  return rmdir(real) == 0 ? 0 : 1;
}

u8 KX_Sys_GetFirstFile(char *name) { return FirstEntry(fileSearch, false, name); }
u8 KX_Sys_GetNextFile(char *name) { return NextEntry(fileSearch, false, name); }
u8 KX_Sys_GetFirstDir(char *name) { return FirstEntry(dirSearch, true, name); }
u8 KX_Sys_GetNextDir(char *name) { return NextEntry(dirSearch, true, name); }

u8 KX_Sys_Exist(const char *name) {
  char real[PATH_SIZE];
  KX_SysRealName(name, real);
  struct stat st;
  return stat(real, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

u16 KX_Sys_Open(const char *name, u16 mode) {
  char real[PATH_SIZE];
  KX_SysRealName(name, real);
  int flags;
  // The 0x100 bit wins over the low byte: 0x101 creates or empties the file and opens it for
  // reading and writing, not for writing only.
  if (mode & 0x100)
    flags = O_RDWR | O_CREAT | O_TRUNC;
  else if ((mode & 0xFF) == 1)
    flags = O_WRONLY;
  else if ((mode & 0xFF) == 2)
    flags = O_RDWR;
  else
    flags = O_RDONLY;
  // The permissions matter only when the file is created. A failed open passes its -1 on to
  // KX_SysHandOut, which turns it into KX_BADHANDLE.
  int fd = open(real, flags, 0600);
  KX_Printf("KX_SysOpen : %s\n", real);
  return KX_SysHandOut(fd);
}

u8 KX_Sys_Truncate(u16 handle, u32 length) {
  if (handle == KX_BADHANDLE) return 1;
  // A length beyond the present end extends the file with zero bytes.
  return ftruncate(handle, off_t(length)) == 0 ? 0 : 1;
}
