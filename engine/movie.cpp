// Korvex movies: opening the three files, decoding raw, packed and delta
// chunks into the frame bitmap, the changed rectangles and the fixed-rate
// player. Every count and size read from the files is checked against the
// data that is really there.
#include "kx_errors.h"
#include "kx_movie.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fmt_movie.h"
#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_lzss.h"
#include "kx_sys_palette.h"

// Builds each movie frame from chunks laid over one 8-bit bitmap that keeps its pixels from frame
// to frame. KX_InitVideoMovie gathers the frame offsets, the frame data or an open file, and the
// rectangle lists; KX_DisplayMoviePict then decodes one frame, and KX_DisplayMoviePictRect copies
// its changed parts to a destination. KX_PlayMovie runs the two in turn for the whole movie. Open
// movies share this decode buffer, which is taken at the first opening and freed when the count of
// open movies is back at 0.
u8 *KX_MovieBuffer_Var;

namespace {

const u32 kNameMax = 250;

void Trace(const char *format, const KX_Movie *movie) {
  if (!(KX_Flags_Var & FL_MOVIE)) return;
  char text[64];
  snprintf(text, sizeof text, format, KX_NbMovie_Var,
           static_cast<unsigned long>(uintptr_t(movie)));
  KX_Message(text);
}

bool MakePath(char *out, u32 size, const char *name, const char *ext) {
  if (!name || strlen(name) > kNameMax) return false;
  snprintf(out, size, "%s%s", name, ext);
  return true;
}

// Game colours of the movie to display palette indices.
struct Adapter {
  u8 map[256];
  Adapter() {
    for (u32 v = 0; v < 256; ++v) map[v] = KX_Sys_AdaptColToSys(u16(v));
  }
};

// Works in place, so it must run only once over freshly written pixels: a second pass would map
// indices that are already display ones.
void AdaptRun(u8 *pixels, u32 n, const Adapter &a) {
  for (u32 i = 0; i < n; ++i) pixels[i] = a.map[pixels[i]];
}

// One delta chunk over the n pixels of the frame.
void ApplyDelta(const u8 *in, u32 size, u8 *pixels, u32 n, const Adapter &a) {
  u32 p = 0, i = 0;
  while (p < n && i < size) {
    u8 b = in[i++];
    // The top two bits choose the operation; the low six are a count of 0 to 63 or part of a
    // larger value.
    u32 c = b & 0x3F;
    switch (b & 0xC0) {
      case fmt_movie::kOpLiteral:
        for (u32 k = 0; k < c && i < size; ++k, ++i, ++p)
          if (p < n) pixels[p] = a.map[in[i]];
        break;
      case fmt_movie::kOpPixel: {
        if (i >= size) return;
        u8 next = in[i++];
        // Two bytes hold a colour and a skip: with c = 0x05 and next = 0x83 the colour is 0x85,
        // and p moves on by 4, the pixel itself and 3 left alone.
        pixels[p] = a.map[u8(c + (next & 0xC0))];
        p += 1 + (next & 0x3F);
        break;
      }
      case fmt_movie::kOpSkip:
        p += c;
        break;
      default:
        if (size - i < 2) return;
        // A 22-bit skip, high bits first: c = 1 followed by the bytes 2 and 3 gives 65536 + 512 +
        // 3 = 66051 pixels.
        p += (c << 16) + (u32(in[i]) << 8) + in[i + 1];
        i += 2;
        break;
    }
  }
}

// Applies one chunk's data to the frame bitmap.
void ApplyChunk(KX_Movie *m, u8 type, const u8 *data, u32 size) {
  Adapter adapt;
  u8 *pixels = m->bitmap->pixels;
  u32 n = u32(m->width) * m->height;
  switch (type) {
    case fmt_movie::kRaw: {
      u32 k = size < n ? size : n;
      memcpy(pixels, data, k);
      AdaptRun(pixels, k, adapt);
      break;
    }
    case fmt_movie::kPacked: {
      u32 made = KX_DecompressData(size, data, pixels, n);
      AdaptRun(pixels, made < n ? made : n, adapt);
      break;
    }
    case fmt_movie::kDelta:
      ApplyDelta(data, size, pixels, n, adapt);
      break;
    default:
      break;
  }
}

void DecodeInMemory(KX_Movie *m, u32 offset) {
  if (offset >= m->dataSize) return;
  const u8 *p = m->data + offset;
  u32 left = m->dataSize - offset - 1;
  u8 chunks = *p++;
  for (u8 c = 0; c < chunks && left > 0; ++c) {
    u8 type = *p++;
    --left;
    // An empty chunk is its type byte alone, with no size after it.
    if (type == fmt_movie::kEmpty) continue;
    if (left < 4) return;
    u32 size = KX_ReadLMLong(p);
    p += 4;
    left -= 4;
    // A chunk larger than what is left is dropped whole, with the rest of the frame, whereas
    // DecodeFromFile still applies the bytes it got.
    if (size > left) return;
    ApplyChunk(m, type, p, size);
    p += size;
    left -= size;
  }
}

void DecodeFromFile(KX_Movie *m, u32 offset) {
  u16 h = m->file;
  KX_Seek(h, i32(offset), 0);
  u8 chunks = 0;
  if (KX_Read(h, &chunks, 1) != 1) return;
  u32 n = u32(m->width) * m->height;
  // A pass that goes on to the next chunk must leave the file at that chunk's type byte.
  for (u8 c = 0; c < chunks; ++c) {
    u8 type = 0, sizeBytes[4];
    if (KX_Read(h, &type, 1) != 1) return;
    if (type == fmt_movie::kEmpty) continue;
    if (KX_Read(h, sizeBytes, 4) != 4) return;
    u32 size = KX_ReadLMLong(sizeBytes);
    if (type == fmt_movie::kRaw) {
      u32 k = size < n ? size : n;
      // Raw pixels go straight into the bitmap, so a raw chunk is not bound by the size of the
      // shared buffer.
      i32 got = KX_Read(h, m->bitmap->pixels, k);
      if (got < 0) return;
      Adapter adapt;
      AdaptRun(m->bitmap->pixels, u32(got), adapt);
      if (u32(got) < k) return;
      // For a raw chunk longer than the frame: with n = 100 and size = 120, 100 bytes are read and
      // 20 passed over.
      if (size > k) KX_Seek(h, i32(size - k), 1);
    } else if (type == fmt_movie::kDelta || type == fmt_movie::kPacked) {
      if (size > fmt_movie::kBufferSize) {
        KX_Error(KX_ERR_MOVIE_FRAME, nullptr);
        return;
      }
      i32 got = KX_Read(h, KX_MovieBuffer_Var, size);
      if (got < 0) return;
      ApplyChunk(m, type, KX_MovieBuffer_Var, u32(got));
      if (u32(got) < size) return;
    } else {
      KX_Seek(h, i32(size), 1);  // skipped chunks and unknown types alike
    }
  }
}

// Per-frame lists of the rectangle file; a frame past a cut-short file gets none.
bool LocateRects(KX_Movie *m) {
  m->rects = static_cast<KX_MovieRects *>(
      KX_GetMem(u32(sizeof(KX_MovieRects)) * (m->count ? m->count : 1)));
  if (!m->rects) return false;
  u32 pos = 0;
  for (u16 f = 0; f < m->count; ++f) {
    m->rects[f].list = nullptr;
    if (m->rectSize - pos < 2) continue;
    u32 len = 2 + fmt_movie::kRectSize * KX_ReadLMWord(m->rectData + pos);
    if (len > m->rectSize - pos) {
      // After a bad length the start of the next list is unknown, so every later frame goes
      // without a list too.
      pos = m->rectSize;
      continue;
    }
    // The list points into rectData, which must therefore live as long as rects.
    m->rects[f].list = m->rectData + pos;
    pos += len;
  }
  return true;
}

void Release(KX_Movie *m) {
  if (m->file != KX_BADHANDLE) KX_Close(m->file);
  if (m->data) KX_Release(m->data);
  if (m->rectData) KX_Release(m->rectData);
  if (m->rects) KX_Release(m->rects);
  if (m->bitmap) KX_FreeBmap(m->bitmap);
  if (m->offsets) KX_Release(m->offsets);
  KX_Release(m);
  // An open that failed was never counted, and KX_FreeVideoMovie lowers the count first, so 0 here
  // means that no open movie needs the buffer.
  if (KX_NbMovie_Var == 0) KX_FreeTempMovie();
}

}  // namespace

void KX_InitTempMovie() {
  if (KX_MovieBuffer_Var) return;
  KX_SelectMemUp();
  KX_MovieBuffer_Var = static_cast<u8 *>(KX_GetMem(fmt_movie::kBufferSize));
  KX_SelectMemDown();
}

void KX_FreeTempMovie() {
  if (!KX_MovieBuffer_Var) return;
  KX_Release(KX_MovieBuffer_Var);
  KX_MovieBuffer_Var = nullptr;
}

KX_Movie *KX_InitVideoMovie(const char *name, u8 mode) {
  char path[kNameMax + 8];
  if (!MakePath(path, sizeof path, name, ".LMH")) return nullptr;
  KX_InitTempMovie();
  if (!KX_MovieBuffer_Var) return nullptr;
  KX_Movie *m = static_cast<KX_Movie *>(KX_GetMem(sizeof(KX_Movie)));
  if (!m) {
    if (KX_NbMovie_Var == 0) KX_FreeTempMovie();
    return nullptr;
  }
  memset(static_cast<void *>(m), 0, sizeof *m);
  // KX_BADHANDLE, not 0, tells Release that no file is open, so it is set before the first failure
  // that leads there.
  m->file = KX_BADHANDLE;
  u32 size = 0;
  KX_SelectMemUp();
  u8 *header = static_cast<u8 *>(KX_FileLoadSized(path, &size));
  KX_SelectMemDown();
  bool ok = header && size >= fmt_movie::kHeaderSize;
  if (ok) {
    m->count = KX_ReadLMWord(header);
    m->width = KX_ReadLMWord(header + 2);
    m->height = KX_ReadLMWord(header + 4);
    // The 32767 limit lets width and height pass as i16 later. Dividing the bytes left by 4 checks
    // the offset table: 40 bytes after the header allow at most 10 frames.
    ok = m->width && m->height && m->width <= 32767 && m->height <= 32767 &&
         (size - fmt_movie::kHeaderSize) / 4 >= m->count;
  }
  if (ok && m->count) {
    m->offsets = static_cast<KX_MovieOffset *>(KX_GetMem(4u * m->count));
    ok = m->offsets != nullptr;
    for (u16 f = 0; ok && f < m->count; ++f)
      m->offsets[f].offset = KX_ReadLMLong(header + fmt_movie::kHeaderSize + 4u * f);
  }
  if (header) KX_Release(header);
  if (ok) {
    MakePath(path, sizeof path, name, ".LMO");
    if (mode == KX_MOVIE_INMEMORY) {
      u32 bytes = 0;
      m->data = static_cast<u8 *>(KX_FileLoadSized(path, &bytes));
      m->dataSize = bytes;
      ok = m->data != nullptr;
    } else {
      // Read only: the frames are never written, and movies may sit on read-only media.
      m->file = KX_Exist(path) ? KX_Open(path, 0) : KX_BADHANDLE;
      ok = m->file != KX_BADHANDLE;
    }
  }
  if (ok) {
    MakePath(path, sizeof path, name, ".LMR");
    // The rectangle file may be absent: rects stays null and the whole frame is copied each time.
    // One that exists but fails to load refuses the movie.
    if (KX_Exist(path)) {
      u32 bytes = 0;
      m->rectData = static_cast<u8 *>(KX_FileLoadSized(path, &bytes));
      m->rectSize = bytes;
      ok = m->rectData && LocateRects(m);
    }
  }
  if (ok) {
    m->bitmap = KX_InitBmap(m->width, m->height, KX_BMAP_MASKED);
    // Frames are decoded as one run of 8-bit pixels.
    ok = m->bitmap && m->bitmap->pixels && m->bitmap->bytesPerRow == m->width;
    // The first frame may skip pixels, so it needs a known ground to build on.
    if (ok) memset(m->bitmap->pixels, 0, u32(m->width) * m->height);
  }
  if (!ok) {
    Release(m);
    return nullptr;
  }
  ++KX_NbMovie_Var;
  Trace("INIT-KX_NbMovie_Var:%4d >>> %lx", m);
  return m;
}

void KX_FreeVideoMovie(KX_Movie *movie) {
  if (!movie) return;
  --KX_NbMovie_Var;
  Trace("FREE-KX_NbMovie_Var:%4d >>> %lx", movie);
  Release(movie);
}

// Only fills the bitmap. A frame with delta chunks builds on the frame decoded before it, so such
// frames have to be taken in order.
void KX_DisplayMoviePict(KX_Movie *movie, u16 frame) {
  if (!movie || frame >= movie->count) return;
  if (movie->data)
    DecodeInMemory(movie, movie->offsets[frame].offset);
  else
    DecodeFromFile(movie, movie->offsets[frame].offset);
}

i16 KX_GetMovieNbRect(KX_Movie *movie, i16 frame) {
  if (!movie || !movie->rects || frame < 0 || u16(frame) >= movie->count ||
      !movie->rects[frame].list)
    return KX_NONE;
  return i16(KX_ReadLMWord(movie->rects[frame].list));
}

void KX_GetMoviePictRect(KX_Movie *movie, i16 frame, i16 index, i16 *x1, i16 *y1, i16 *x2,
                         i16 *y2) {
  i16 n = KX_GetMovieNbRect(movie, frame);
  if (n == KX_NONE || index < 0 || index >= n) return;
  const u8 *r = movie->rects[frame].list + 2 + fmt_movie::kRectSize * u32(index);
  *x1 = i16(KX_ReadLMWord(r));
  *y1 = i16(KX_ReadLMWord(r + 2));
  *x2 = i16(KX_ReadLMWord(r + 4));
  *y2 = i16(KX_ReadLMWord(r + 6));
}

void KX_DisplayMoviePictRect(KX_Movie *movie, i16 frame, KX_Bmap *destination, i16 x, i16 y,
                             u16 transparent) {
  if (!movie || !destination) return;
  i16 n = KX_GetMovieNbRect(movie, frame);
  i16 right = i16(movie->width - 1), bottom = i16(movie->height - 1);
  // KX_NONE means no list, and the whole frame is copied; a list with 0 entries copies nothing.
  if (n == KX_NONE) {
    KX_BitMove(movie->bitmap, destination, 0, 0, right, bottom, x, y, transparent);
    return;
  }
  for (i16 i = 0; i < n; ++i) {
    // Starts as an empty rectangle: if KX_GetMoviePictRect writes nothing, the test below skips
    // it.
    i16 x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    KX_GetMoviePictRect(movie, frame, i, &x1, &y1, &x2, &y2);
    // Rectangles from the file are kept inside the frame.
    if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x1 > right || y1 > bottom) continue;
    if (x2 > right) x2 = right;
    if (y2 > bottom) y2 = bottom;
    KX_BitMove(movie->bitmap, destination, x1, y1, x2, y2, i16(x + x1), i16(y + y1), transparent);
  }
}

u8 KX_PlayMovie(const char *name, i16 x, i16 y, u16 framesPerSecond, u16 stopKey, u8 flags) {
  KX_Movie *m = KX_InitVideoMovie(name, (flags & KX_PLAY_INMEMORY) ? KX_MOVIE_INMEMORY : 0);
  if (!m) return 0;
  if (KX_Screen_Var) {
    if (x == -1) x = i16((KX_Screen_Var->width - m->width) / 2);
    if (y == -1) y = i16((KX_Screen_Var->height - m->height) / 2);
  }
  KX_InitReguler(framesPerSecond);
  u8 stopped = 0;
  for (u16 f = 0; f < m->count && !stopped; ++f) {
    KX_DisplayMoviePict(m, f);
    // Decoding comes before the pacing call, so its varying cost does not fall between that call
    // and the copy.
    KX_Regule();
    KX_DisplayMoviePictRect(m, i16(f), KX_Screen_Var, x, y, 0);
    u16 key = KX_ReadKey();
    // A stopKey of 0 lets no key stop the movie, and 0xFFFF lets any key stop it.
    if (key && stopKey && (stopKey == 0xFFFF || key == stopKey)) stopped = 1;
  }
  KX_FreeVideoMovie(m);
  return stopped;
}

void *KX_MovieListLoad(const char *name, i32 mode) { return KX_InitVideoMovie(name, u8(mode)); }
void KX_MovieListFree(void *movie) { KX_FreeVideoMovie(static_cast<KX_Movie *>(movie)); }
