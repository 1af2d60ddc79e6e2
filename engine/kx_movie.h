// Korvex movies: 8-bit frames kept in a header (.LMH), frame data (.LMO) of
// raw, LZSS-packed or delta chunks, and optional changed rectangles (.LMR);
// decoded frame by frame into one masked bitmap.
#pragma once
#include "kx_types.h"

struct KX_Bmap;

#pragma pack(push, 1)
// Table entries in the arena (blocks sit at any byte address).
struct KX_MovieOffset {
  u32 offset;  // of a frame in the .LMO
};
struct KX_MovieRects {
  u8 *list;    // a frame's list in the .LMR; null: the file was cut short
};

struct KX_Movie {
  u16 file;          // open .LMO, 0xFFFF when the frames are in memory
  u16 count;         // frames
  u16 width, height;
  KX_MovieOffset *offsets;  // per frame
  KX_Bmap *bitmap;   // masked; the frame last decoded
  u8 *data;          // the whole .LMO in memory, or null
  u8 *rectData;      // the whole .LMR, or null
  KX_MovieRects *rects;     // per frame, or null without a .LMR
  u32 dataSize;      // bytes of data
  u32 rectSize;      // bytes of rectData
};
#pragma pack(pop)

const u8 KX_MOVIE_INMEMORY = 4;  // KX_InitVideoMovie mode: the whole .LMO loaded
const u8 KX_PLAY_INMEMORY = 0x10;  // KX_PlayMovie flag

extern u8 *KX_MovieBuffer_Var;  // chunks read from a file, shared by every movie

void KX_InitTempMovie();  // takes the shared buffer from the top stack
void KX_FreeTempMovie();
// Null when the header or the frame data is missing or damaged.
KX_Movie *KX_InitVideoMovie(const char *name, u8 mode);
void KX_FreeVideoMovie(KX_Movie *movie);
void KX_DisplayMoviePict(KX_Movie *movie, u16 frame);
i16 KX_GetMovieNbRect(KX_Movie *movie, i16 frame);  // 32767 without rectangles
void KX_GetMoviePictRect(KX_Movie *movie, i16 frame, i16 index, i16 *x1, i16 *y1, i16 *x2,
                         i16 *y2);
void KX_DisplayMoviePictRect(KX_Movie *movie, i16 frame, KX_Bmap *destination, i16 x, i16 y,
                             u16 transparent);
// 1 when a typed key stopped it (stop key 0xFFFF any key, 0 none), else 0.
u8 KX_PlayMovie(const char *name, i16 x, i16 y, u16 framesPerSecond, u16 stopKey, u8 flags);

// Resource-list hooks of the movie list (extra: the mode).
void *KX_MovieListLoad(const char *name, i32 mode);
void KX_MovieListFree(void *movie);
