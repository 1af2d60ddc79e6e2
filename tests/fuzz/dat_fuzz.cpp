// The packed data file (.DAT): its list, every entry loaded through the
// whole-file functions, and an entry unpacked from memory.
#include <cstring>

#include "fuzz_common.h"
#include "fmt_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  fuzz::WriteFile("GAME.DAT", data, size);
  if (KX_OpenDataFile("GAME")) {
    int count = KX_NbDF_Var;
    for (int i = 0; i < count && i < 64; ++i) {
      char name[fmt_dat::kNameSize + 1] = {};
      memcpy(name, KX_DataList_Var + i * fmt_dat::kEntrySize, fmt_dat::kNameSize);
      u32 n = KX_FileSize(name);
      void *block = KX_FileLoad(name);
      if (block) {
        volatile u8 sink = n ? static_cast<u8 *>(block)[n - 1] : 0;
        (void)sink;
        KX_Release(block);
      }
    }
    KX_CloseDataFile();
  }
  if (size >= fmt_dat::kEntrySize) {
    void *block = KX_DecompFile(data, u32(size));
    if (block) KX_Release(block);
  }
  return 0;
}
