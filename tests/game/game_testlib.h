// Shared pieces of the game tests: an arena for the loaders and a temporary
// data root with a DATA directory, current for the life of the fixture.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"

namespace gametest {

namespace fs = std::filesystem;

inline void PutBE16(std::vector<u8> &v, int x) {
  v.push_back(u8(x >> 8));
  v.push_back(u8(x));
}
inline void PutBE32(std::vector<u8> &v, u32 x) {
  PutBE16(v, int(x >> 16));
  PutBE16(v, int(x & 0xFFFF));
}

// The block size the arena recorded in front of a block.
inline u32 BlockSize(const void *block) {
  KX_MemHeader h;
  memcpy(&h, static_cast<const u8 *>(block) - sizeof(KX_MemHeader), sizeof(h));
  return h.size;
}

class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    KX_Flags_Var = 0;
    KX_Directory_Var[0] = 0;
    KX_Root_Var[0] = 0;
    KX_NbAlloc_Var = 0;
    KX_NbFile_Var = 0;
    KX_SelectedMem_Var = 0;
    KX_MemAsked_Var = 4 * 1024 * 1024;
    ASSERT_EQ(0, KX_InitMemManager());
  }
  void TearDown() override {
    KX_ShutMemManager();
    KX_Directory_Var[0] = 0;
  }
};

// A temporary data root (current directory) with an empty DATA directory.
class DataRoot : public Arena {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    static int serial;
    for (;;) {
      root_ = fs::temp_directory_path() / ("racer_game_" + std::to_string(serial++) + "_" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFF));
      if (fs::create_directory(root_)) break;
    }
    fs::create_directory(root_ / "DATA");
    fs::current_path(root_);
    Arena::SetUp();
  }
  void TearDown() override {
    Arena::TearDown();
    std::error_code ec;
    fs::current_path(old_, ec);
    for (auto &e : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  void Write(const std::string &name, const std::vector<u8> &bytes) {
    std::ofstream f(root_ / "DATA" / name, std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<u8> Read(const std::string &name) {
    std::ifstream f(root_ / "DATA" / name, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
  }
  fs::path old_, root_;
};

}  // namespace gametest
