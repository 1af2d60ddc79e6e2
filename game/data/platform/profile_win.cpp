// The profile functions of Windows behind the game's initialisation file, and
// F1_Attrib on file attributes.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "data_files.h"
#include "ini.h"

u32 F1_ReadProfileString(const char *section, const char *key, const char *def, char *out,
                         u32 outSize, const char *file) {
  if (outSize == 0) return 0;
  // A relative name is taken from the working directory, never from the
  // system's profile directory.
  char full[MAX_PATH];
  DWORD len = GetFullPathNameA(file, sizeof(full), full, nullptr);
  if (len == 0 || len >= sizeof(full)) {
    snprintf(out, outSize, "%s", def ? def : "");
    return u32(strlen(out));
  }
  DWORD n = GetPrivateProfileStringA(section, key, def, out, outSize, full);
  out[outSize - 1] = 0;
  return n;
}

void F1_Attrib(const char *name, i32 mode) {
  if (mode != 2) return;
  char path[MAX_PATH];
  F1_RealPath(name, path, sizeof(path));
  DWORD attr = GetFileAttributesA(path);
  if (attr == INVALID_FILE_ATTRIBUTES) return;  // a missing file is not reported
  // A failure leaves the file as it was; nothing is reported.
  if (attr & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path, attr & ~DWORD(FILE_ATTRIBUTE_READONLY));
}
