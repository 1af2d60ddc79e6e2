// Host stand-in for the profile functions: reads a private profile file with
// the same rules the game relies on (case-blind sections and keys, blanks
// around names and values ignored); also the host side of F1_Attrib.
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data_files.h"
#include "ini.h"

// Finds one key in a text file and copies its value, or the default, into the caller's buffer.
// F1_ReadProfileString calls Lookup, which opens the path converted by HostPath and scans it line
// by line, cleaning names and values with Trim. F1_Attrib stands apart and changes a file's
// permissions.
static std::string Trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Turns data\Travone.ini into data/Travone.ini; the library's > separator is converted too.
static std::string HostPath(const char *file) {
  std::string p(file);
  for (char &c : p)
    if (c == '\\' || c == '>') c = '/';
  return p;
}

static bool Lookup(const char *section, const char *key, const char *file, std::string &value) {
  FILE *f = fopen(HostPath(file).c_str(), "r");
  if (!f) return false;
  char buf[512];
  bool inSection = false, found = false;
  // The first match ends the scan, so later duplicates of a key are ignored.
  while (!found && fgets(buf, sizeof(buf), f)) {
    std::string line = Trim(buf);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t end = line.find(']');
      // A header without its closing bracket leaves no section active.
      inSection = end != std::string::npos &&
                  strcasecmp(Trim(line.substr(1, end - 1)).c_str(), section) == 0;
      continue;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    if (strcasecmp(Trim(line.substr(0, eq)).c_str(), key) == 0) {
      value = Trim(line.substr(eq + 1));
      found = true;
    }
  }
  fclose(f);
  return found;
}

u32 F1_ReadProfileString(const char *section, const char *key, const char *def, char *out,
                         u32 outSize, const char *file) {
  if (outSize == 0) return 0;
  std::string value;
  // A key present with an empty value yields empty text, not the default.
  if (!Lookup(section, key, file, value)) value = def ? def : "";
  size_t n = value.size() < outSize - 1 ? value.size() : outSize - 1;
  memcpy(out, value.data(), n);
  out[n] = 0;
  return u32(n);
}

void F1_Attrib(const char *name, i32 mode) {
  if (mode != 2) return;
  char path[300];
  F1_RealPath(name, path, sizeof(path));
  // Replaces the whole permission set: the owner may read and write, others only read.
  chmod(path, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
}
