// Shared pieces of the engine tests: a clean library state per test and a
// temporary current directory that is removed again afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_error.h"

namespace kxtest {

namespace fs = std::filesystem;

// Puts the library's globals back to their start values.
inline void ResetLibrary() {
  KX_Flags_Var = 0;
  KX_Directory_Var[0] = '\0';
  KX_Root_Var[0] = '\0';
  KX_FileTmp_Var[0] = '\0';
  KX_Sys_Error_Message[0] = '\0';
  KX_NbFile_Var = 0;
  KX_NbAlloc_Var = 0;
  KX_NbBmap_Var = 0;
  KX_SelectedMem_Var = 0;
}

// A fresh directory under the system's temporary directory, made current for
// the life of the object.
class TempDir {
 public:
  TempDir() {
    static int serial;
    old_ = fs::current_path();
    for (;;) {
      path_ = fs::temp_directory_path() /
              ("kxtest" + std::to_string(Pid()) + "_" + std::to_string(serial++));
      if (fs::create_directory(path_)) break;
    }
    fs::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
    // Read-only files cannot be removed on Windows: make everything writable first.
    for (auto &e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path &path() const { return path_; }

 private:
  static long Pid();
  fs::path old_, path_;
};

inline void WriteBytes(const std::string &name, const std::vector<unsigned char> &bytes) {
  FILE *f = fopen(name.c_str(), "wb");
  ASSERT_NE(nullptr, f) << name;
  if (!bytes.empty()) {
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), f));
  }
  fclose(f);
}

inline void WriteString(const std::string &name, const std::string &text) {
  WriteBytes(name, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::vector<unsigned char> ReadBytes(const std::string &name) {
  std::vector<unsigned char> bytes;
  FILE *f = fopen(name.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return bytes;
}

// Bytes 0..n-1 of a fixed pattern that does not repeat every 256 bytes.
inline std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> bytes(n);
  for (size_t i = 0; i < n; i++) bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

inline void MakeReadOnly(const std::string &name) {
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace kxtest

#ifdef _WIN32
#include <process.h>
inline long kxtest::TempDir::Pid() { return _getpid(); }
#else
#include <unistd.h>
inline long kxtest::TempDir::Pid() { return getpid(); }
#endif
