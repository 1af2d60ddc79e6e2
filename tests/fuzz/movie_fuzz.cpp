// Movies: .LMH, .LMO and .LMR, from the file and loaded whole, every frame
// decoded in order and its rectangles counted.
#include "fuzz_common.h"
#include "kx_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Graphics lib;
  KX_NbMovie_Var = 0;
  auto parts = fuzz::Split(data, size, 3);
  fuzz::WriteFile("M.LMH", parts[0]);
  fuzz::WriteFile("M.LMO", parts[1]);
  if (parts[2].empty())
    unlink("M.LMR");
  else
    fuzz::WriteFile("M.LMR", parts[2]);
  KX_InitTempMovie();
  for (u8 mode : {u8(0), KX_MOVIE_INMEMORY}) {
    KX_Movie *m = KX_InitVideoMovie("M", mode);
    if (!m) continue;
    for (u16 f = 0; f < m->count && f < 64; ++f) {
      KX_DisplayMoviePict(m, f);
      KX_GetMovieNbRect(m, i16(f));
    }
    KX_FreeVideoMovie(m);
  }
  KX_FreeTempMovie();
  return 0;
}
