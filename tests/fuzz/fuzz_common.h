// Shared pieces of the fuzz targets: a scratch directory of the process, made
// current once, files written from the input, inputs that carry several files,
// and a fresh library arena per input.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_error.h"

namespace fuzz {

// A directory of its own under TMPDIR (or /tmp), current from the first call on.
inline const std::string &Scratch() {
  static std::string dir = [] {
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kxfuzzXXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()) || chdir(buf.data()) != 0) {
      perror("fuzz scratch directory");
      abort();
    }
    return std::string(buf.data());
  }();
  return dir;
}

inline void WriteFile(const std::string &name, const uint8_t *data, size_t size) {
  FILE *f = fopen(name.c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
}

// An input that holds `count` files: each but the last after its length as a
// little-endian u32, the last taking the rest. Missing parts are empty.
inline std::vector<std::vector<uint8_t>> Split(const uint8_t *data, size_t size, int count) {
  std::vector<std::vector<uint8_t>> parts(static_cast<size_t>(count));
  size_t at = 0;
  for (int i = 0; i + 1 < count && at + 4 <= size; ++i) {
    uint32_t n = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                 uint32_t(data[at + 3]) << 24;
    at += 4;
    if (n > size - at) n = uint32_t(size - at);
    parts[size_t(i)].assign(data + at, data + at + n);
    at += n;
  }
  if (at < size) parts[size_t(count - 1)].assign(data + at, data + size);
  return parts;
}

inline void WriteFile(const std::string &name, const std::vector<uint8_t> &bytes) {
  WriteFile(name, bytes.data(), bytes.size());
}

// The library with a fresh arena and error reports off, for one input.
class Library {
 public:
  explicit Library(uint32_t arena = 8u << 20) {
    Scratch();
    KX_Flags_Var = FL_ERROR;  // error reports off: a reader failing returns
    KX_Directory_Var[0] = '\0';
    KX_Root_Var[0] = '\0';
    KX_FileTmp_Var[0] = '\0';
    KX_Sys_Error_Message[0] = '\0';
    KX_NbFile_Var = 0;
    KX_NbAlloc_Var = 0;
    KX_NbBmap_Var = 0;
    KX_SelectedMem_Var = 0;
    KX_MemAsked_Var = arena;
    if (KX_InitMemManager() != 0) abort();
  }
  ~Library() {
    // A reader that leaves a file open would run the process out of handles.
    if (KX_NbFile_Var != 0) {
      fprintf(stderr, "fuzz: %d file(s) left open\n", int(KX_NbFile_Var));
      abort();
    }
    KX_ShutMemManager();
  }
};

}  // namespace fuzz

#include "host_display.h"
#include "kx_bmap.h"
#include "kx_dat.h"
#include "kx_list.h"
#include "kx_palette.h"

namespace fuzz {

// The library as the graphics readers find it in the game: 8-bit palette
// mode, empty resource lists, no clip armed.
class Graphics : public Library {
 public:
  Graphics() {
    KX_BmapDepth_Var = 8;
    KX_VideoMode_Var = 2;
    KX_PaletteMode_Var = 1;
    KX_ClipX1_Var = KX_NONE;
    KX_MaskColor_Var = KX_SourceDelta_Var = KX_Adder_Var = 0;
    KX_SetColorRange(u16(KX_NONE), u16(KX_NONE));
    KX_GradiantInProcess_Var = 0;
    KX_NbPal_Var = 0;
    KX_NbDat_Var = 0;
    HOST_ResetDisplay();
    KX_InitList();
  }
  ~Graphics() { KX_FreeList(); }
};

// The block names at the head of an animation or scene file that can stand
// as file names here (letters, digits and '_' only), at most `most`.
inline std::vector<std::string> BlockNames(const std::vector<uint8_t> &file, size_t most) {
  std::vector<std::string> names;
  if (file.size() < 2) return names;
  size_t count = file[0] | file[1] << 8;
  for (size_t i = 0; i < count && i < most && 2 + 9 * (i + 1) <= file.size(); ++i) {
    std::string n;
    for (size_t k = 0; k < 9 && file[2 + 9 * i + k]; ++k) n += char(file[2 + 9 * i + k]);
    bool plain = !n.empty();
    for (char c : n)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        plain = false;
    if (plain) names.push_back(n);
  }
  return names;
}

}  // namespace fuzz
