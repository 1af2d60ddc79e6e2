// The parameter record CPrm128: loaded, clamped and its settings taken, then
// saved and loaded again, which must give the same record.
#include <cstdlib>
#include <cstring>

#include "circprm.h"
#include "game_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Library lib;
  fuzz::WriteData("CPRM128", std::vector<uint8_t>(data, data + size));
  F1_LoadCircParams();
  if (!CircPrm) abort();
  CircParamBlock first;
  memcpy(&first, CircPrm, sizeof first);
  if (saveCircParam(CircPrm, "CPrm", 128, kCircParamSize)) {
    KX_Release(CircPrm);
    CircPrm = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
    if (!CircPrm || memcmp(&first, CircPrm, sizeof first) != 0) {
      fprintf(stderr, "parameter record changed in a save and load\n");
      abort();
    }
  }
  KX_Release(CircPrm);
  CircPrm = nullptr;
  return 0;
}
