// Movies: header, frame data and rectangles; raw, packed and delta chunks
// from a file and from memory; changed rectangles; the shared chunk buffer;
// damaged files; the player's stop keys.
#include <cstring>

#include "anims_testlib.h"
#include "fmt_movie.h"
#include "kx_input.h"
#include "kx_lzss.h"
#include "kx_movie.h"

using kxtest::AnimsTest;
using kxtest::V;
using fmt_movie::Chunk;

namespace {

// Twelve pixels are few enough to compare a whole frame as a short string, one character per
// pixel.
const u16 kW = 4, kH = 3;

class MovieTest : public AnimsTest {
 protected:
  void TearDown() override {
    // Each test must free its movies before this point, because the shared chunk buffer goes only
    // with the last of them.
    EXPECT_EQ(nullptr, KX_MovieBuffer_Var);
    AnimsTest::TearDown();
  }
  // name.LMH and name.LMO of the given frames, name.LMR when rects is not empty.
  static void WriteMovie(const std::string &name, const std::vector<std::vector<Chunk>> &frames,
                         const std::vector<std::vector<fmt_movie::Rect>> &rects = {},
                         u16 w = kW, u16 h = kH) {
    std::vector<u8> lmo;
    std::vector<u32> offsets;
    // AppendFrame returns where the frame starts in the .LMO data. The header is written after
    // this loop because it needs all the offsets.
    for (const auto &f : frames) offsets.push_back(fmt_movie::AppendFrame(lmo, f));
    kxtest::WriteBytes(name + ".LMH", fmt_movie::WriteHeader(w, h, offsets));
    kxtest::WriteBytes(name + ".LMO", lmo);
    // With no .LMR file a movie has no rectangle information at all, which differs from a frame
    // whose list is empty: the first copies the whole frame, the second copies nothing.
    if (rects.empty()) return;
    std::vector<u8> lmr;
    for (const auto &r : rects) fmt_movie::AppendRects(lmr, r);
    kxtest::WriteBytes(name + ".LMR", lmr);
  }
  // Game colours 1..12 over the 4 x 3 frame.
  static std::vector<u8> Ramp() {
    std::vector<u8> px;
    for (u8 i = 1; i <= kW * kH; ++i) px.push_back(i);
    return px;
  }
  static std::vector<u8> Packed(const std::vector<u8> &px) {
    std::vector<u8> out(KX_CompressBound(u32(px.size())));
    out.resize(KX_CompressData(u32(px.size()), px.data(), out.data(), u32(out.size())));
    return out;
  }
  // The frame bitmap in game colours, row after row.
  static std::string Frame(const KX_Movie *m) {
    // Row gives one character per pixel: 1 to 9, then A for 10 and so on, with ? for a colour such
    // as 0x81 that has no digit. The bars mark the row ends.
    std::string out;
    for (int y = 0; y < m->height; ++y) out += Row(m->bitmap, 0, y, m->width) + "|";
    return out;
  }
};

class MovieModes : public MovieTest, public ::testing::WithParamInterface<u8> {};

TEST_P(MovieModes, RawPackedEmptySkippedAndDeltaChunksBuildTheFrames) {
  // 0x02 is a run of two literals, 0x41 a single pixel of colour 0x81, and 0x85 a skip of five.
  // The closing 0x80 is a skip of zero, which must not be taken for a long skip.
  std::vector<u8> delta = {0x02, 5, 6, 0x41, 0x85, 0x80};
  // The frames must be shown in order, because a delta changes only some pixels and keeps the rest
  // from the frame before. The long skip 0xC0 takes its count from the next two bytes, high byte
  // first: 0x00 0x0A is 10.
  WriteMovie("CLIP", {{{fmt_movie::kRaw, Ramp()}},
                      {{fmt_movie::kEmpty, {}}, {fmt_movie::kDelta, delta}},
                      {{fmt_movie::kSkipped, {1, 2, 3}}, {fmt_movie::kPacked, Packed(std::vector<u8>(12, 4))}},
                      {{fmt_movie::kDelta, {0xC0, 0x00, 0x0A, 0x01, 0x0F}}},
                      {{fmt_movie::kDelta, {0x8B, 0x03, 1, 2, 3}}}});
  KX_Movie *m = KX_InitVideoMovie("CLIP", GetParam());
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(5, V(m->count));
  EXPECT_EQ(kW, V(m->width));
  EXPECT_EQ(kH, V(m->height));
  EXPECT_EQ(KX_BMAP_MASKED, V(m->bitmap->kind));
  // A movie held in memory has no open file, while the other mode keeps its handle to read chunks
  // as frames are shown.
  EXPECT_EQ(GetParam() == KX_MOVIE_INMEMORY, m->file == KX_BADHANDLE);
  EXPECT_EQ(1, KX_NbMovie_Var);
  KX_DisplayMoviePict(m, 0);
  EXPECT_EQ("1234|5678|9ABC|", Frame(m));
  // 5 and 6 at 0 and 1, 0x81 at 2, a skip of 5, a skip of none.
  KX_DisplayMoviePict(m, 1);
  EXPECT_EQ(Colour(5), At(m->bitmap, 0, 0));
  EXPECT_EQ(Colour(6), At(m->bitmap, 1, 0));
  EXPECT_EQ(Colour(0x81), At(m->bitmap, 2, 0));
  // Everything from the fourth pixel on is still frame 0, so the empty chunk ahead of the delta
  // does not clear the bitmap.
  EXPECT_EQ("56?4|5678|9ABC|", Frame(m));
  KX_DisplayMoviePict(m, 2);
  // The three bytes of the skipped chunk leave no trace, and the packed chunk after it fills all
  // twelve pixels.
  EXPECT_EQ("4444|4444|4444|", Frame(m));
  // A long skip of 10 pixels, then one literal at the 11th.
  KX_DisplayMoviePict(m, 3);
  EXPECT_EQ("4444|4444|44F4|", Frame(m));
  // A skip of 11 leaves a literal run that would pass the end: only one pixel written.
  KX_DisplayMoviePict(m, 4);
  EXPECT_EQ("4444|4444|44F1|", Frame(m));
  KX_DisplayMoviePict(m, 9);  // no such frame: nothing
  EXPECT_EQ("4444|4444|44F1|", Frame(m));
  KX_FreeVideoMovie(m);
}

// The same frames must come out whether chunks are read from the open file or taken from memory.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, MovieModes, ::testing::Values(u8(0), KX_MOVIE_INMEMORY));

TEST_F(MovieTest, WithoutRectanglesTheWholeFrameIsCopied) {
  WriteMovie("CLIP", {{{fmt_movie::kRaw, Ramp()}}});
  KX_Movie *m = KX_InitVideoMovie("CLIP", 0);
  ASSERT_NE(nullptr, m);
  // KX_NONE says that the movie has no rectangles at all, as opposed to a count of 0 for one
  // frame.
  EXPECT_EQ(KX_NONE, KX_GetMovieNbRect(m, 0));
  // The frame has to be built in the movie's own bitmap first, since the rectangle call copies
  // from there to the destination.
  KX_DisplayMoviePict(m, 0);
  KX_Bmap *d = Make(8, 5, std::vector<u8>(40, Colour(14)));
  // Placed at (2, 1), the 4 x 3 frame covers columns 2 to 5 and rows 1 to 3. Rows 0 and 4 must
  // keep colour 14, shown as E.
  KX_DisplayMoviePictRect(m, 0, d, 2, 1, 0);
  EXPECT_EQ("EEEEEEEE", Row(d, 0, 0, 8));
  EXPECT_EQ("EE1234EE", Row(d, 0, 1, 8));
  EXPECT_EQ("EE9ABCEE", Row(d, 0, 3, 8));
  EXPECT_EQ("EEEEEEEE", Row(d, 0, 4, 8));
  KX_FreeBmap(d);
  KX_FreeVideoMovie(m);
}

TEST_F(MovieTest, WithRectanglesOnlyTheyAreCopied) {
  // Both corners belong to a rectangle, so {3, 2, 3, 2} is a single pixel. {2, 1, 9, 9} overruns
  // the frame and is cut to columns 2 to 3 and rows 1 to 2. Frame 1 has an empty list.
  WriteMovie("CLIP", {{{fmt_movie::kRaw, Ramp()}}, {{fmt_movie::kRaw, std::vector<u8>(12, 3)}}},
             {{{1, 0, 2, 0}, {3, 2, 3, 2}, {2, 1, 9, 9}}, {}});
  KX_Movie *m = KX_InitVideoMovie("CLIP", KX_MOVIE_INMEMORY);
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(3, KX_GetMovieNbRect(m, 0));
  EXPECT_EQ(0, KX_GetMovieNbRect(m, 1));
  i16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Rectangles count from 0, so index 1 is the single-pixel one.
  KX_GetMoviePictRect(m, 0, 1, &x1, &y1, &x2, &y2);
  EXPECT_EQ(3, x1);
  EXPECT_EQ(2, y1);
  EXPECT_EQ(3, x2);
  EXPECT_EQ(2, y2);
  KX_DisplayMoviePict(m, 0);
  KX_Bmap *d = Make(8, 5, std::vector<u8>(40, Colour(14)));
  KX_DisplayMoviePictRect(m, 0, d, 2, 1, 0);
  // The first rectangle starts at column 1 of the frame, which lands at 2 + 1 = 3 in the
  // destination. Its pixels are the 2 and the 3 of the top row.
  EXPECT_EQ("EEE23EEE", Row(d, 0, 1, 8));
  EXPECT_EQ("EEEE78EE", Row(d, 0, 2, 8)) << "the rectangle past the frame is cut to it";
  EXPECT_EQ("EEEEBCEE", Row(d, 0, 3, 8));
  // The movie's bitmap now holds only colour 3, yet the destination keeps the pixels of frame 0.
  KX_DisplayMoviePict(m, 1);
  KX_DisplayMoviePictRect(m, 1, d, 2, 1, 0);
  EXPECT_EQ("EEEEBCEE", Row(d, 0, 3, 8)) << "no rectangles: nothing copied";
  KX_FreeBmap(d);
  KX_FreeVideoMovie(m);
}

TEST_F(MovieTest, TwoMoviesShareOneBufferReleasedWithTheLast) {
  WriteMovie("ONE", {{{fmt_movie::kRaw, Ramp()}}});
  WriteMovie("TWO", {{{fmt_movie::kPacked, Packed(Ramp())}}});
  KX_Movie *one = KX_InitVideoMovie("ONE", 0);
  ASSERT_NE(nullptr, one);
  // The address is kept to prove that the second movie reuses this buffer and that freeing the
  // first does not release it.
  u8 *buffer = KX_MovieBuffer_Var;
  ASSERT_NE(nullptr, buffer);
  KX_Movie *two = KX_InitVideoMovie("TWO", 0);
  ASSERT_NE(nullptr, two);
  EXPECT_EQ(buffer, KX_MovieBuffer_Var);
  KX_DisplayMoviePict(two, 0);
  EXPECT_EQ("1234|5678|9ABC|", Frame(two));
  KX_FreeVideoMovie(one);
  EXPECT_EQ(buffer, KX_MovieBuffer_Var);
  KX_FreeVideoMovie(two);
  EXPECT_EQ(nullptr, KX_MovieBuffer_Var);
  EXPECT_EQ(0, KX_NbMovie_Var);
}

TEST_F(MovieTest, MissingOrDamagedFilesGiveNullAndLeaveNothing) {
  EXPECT_EQ(nullptr, KX_InitVideoMovie("NONE", 0));
  WriteMovie("NOLMO", {{{fmt_movie::kRaw, Ramp()}}});
  std::remove("NOLMO.LMO");
  // The header alone is not enough in either mode: a missing .LMO already fails the open, not the
  // first frame shown.
  for (u8 mode : {u8(0), KX_MOVIE_INMEMORY}) EXPECT_EQ(nullptr, KX_InitVideoMovie("NOLMO", mode));
  // A header whose offsets stop short, and one of width 0.
  kxtest::WriteBytes("SHORT.LMH", fmt_movie::WriteHeader(4, 3, {0, 0, 0}));
  kxtest::WriteBytes("SHORT.LMO", {0});
  std::vector<u8> h = kxtest::ReadBytes("SHORT.LMH");
  // Dropping one byte cuts into the last of the three offsets, so the frame count promises more
  // than the header holds.
  h.resize(h.size() - 1);
  kxtest::WriteBytes("SHORT.LMH", h);
  EXPECT_EQ(nullptr, KX_InitVideoMovie("SHORT", 0));
  kxtest::WriteBytes("FLAT.LMH", fmt_movie::WriteHeader(0, 3, {0}));
  kxtest::WriteBytes("FLAT.LMO", {0});
  EXPECT_EQ(nullptr, KX_InitVideoMovie("FLAT", 0));
  // A failed open has to undo what it began, so neither the movie count nor the shared buffer may
  // remain.
  EXPECT_EQ(0, KX_NbMovie_Var);
  EXPECT_EQ(nullptr, KX_MovieBuffer_Var);
}

TEST_F(MovieTest, DamagedFramesChangeNoMoreThanTheyHold) {
  // Frame 1, last in the file, claims a chunk longer than the data; frame 2
  // starts past the end; frame 3's raw chunk is short; frame 4's chunk (type
  // 7) is passed over by its size.
  std::vector<u8> lmo;
  std::vector<u32> offsets(5);
  offsets[0] = fmt_movie::AppendFrame(lmo, {{fmt_movie::kRaw, Ramp()}});
  offsets[2] = 100000;
  offsets[3] = fmt_movie::AppendFrame(lmo, {{fmt_movie::kRaw, {6, 6}}});
  offsets[4] = fmt_movie::AppendFrame(lmo, {{7, {1, 2}}, {fmt_movie::kDelta, {0x01, 9}}});
  // Frame 1 is appended last so that nothing follows its chunk. Placed earlier, its false length
  // would run into the next frame's bytes instead of past the end of the data.
  offsets[1] = u32(lmo.size());
  for (u8 b : {1, 1, 0xFF, 0, 0, 0, 0x81}) lmo.push_back(b);
  kxtest::WriteBytes("BAD.LMH", fmt_movie::WriteHeader(kW, kH, offsets));
  kxtest::WriteBytes("BAD.LMO", lmo);
  for (u8 mode : {u8(0), KX_MOVIE_INMEMORY}) {
    KX_Movie *m = KX_InitVideoMovie("BAD", mode);
    ASSERT_NE(nullptr, m);
    KX_DisplayMoviePict(m, 0);
    KX_DisplayMoviePict(m, 1);
    KX_DisplayMoviePict(m, 2);
    // Neither the overlong chunk nor the frame outside the data has touched a pixel, so frame 0 is
    // still complete.
    EXPECT_EQ("1234|5678|9ABC|", Frame(m));
    KX_DisplayMoviePict(m, 3);
    // The two bytes present are written and the other ten pixels keep their old values.
    EXPECT_EQ("6634|5678|9ABC|", Frame(m));
    KX_DisplayMoviePict(m, 4);
    // The delta behind the type 7 chunk is reached and sets only the first pixel to 9. The second
    // 6 is left from frame 3.
    EXPECT_EQ("9634|5678|9ABC|", Frame(m));
    KX_FreeVideoMovie(m);
  }
}

TEST_F(MovieTest, ChunkBeyondTheSharedBufferIsRefusedFromAFile) {
  // Error 22; with error reports off the frame is left as it was.
  std::vector<u8> big(fmt_movie::kBufferSize + 1, 0x80);
  WriteMovie("HUGE", {{{fmt_movie::kRaw, Ramp()}}, {{fmt_movie::kDelta, big}}});
  KX_Flags_Var = FL_ERROR;
  KX_Movie *m = KX_InitVideoMovie("HUGE", 0);
  ASSERT_NE(nullptr, m);
  KX_DisplayMoviePict(m, 0);
  KX_DisplayMoviePict(m, 1);
  EXPECT_EQ("1234|5678|9ABC|", Frame(m));
  KX_FreeVideoMovie(m);
  KX_Flags_Var = 0;
}

TEST_F(MovieTest, MoviesOpenThroughTheirListWithTheMode) {
  WriteMovie("CLIP", {{{fmt_movie::kRaw, Ramp()}}});
  i16 slot = KX_AddMovieList(-1, "CLIP", KX_MOVIE_INMEMORY);
  KX_Movie *m = static_cast<KX_Movie *>(KX_ListResource(KX_MovieList_Var, slot));
  ASSERT_NE(nullptr, m);
  // The bad handle shows that the mode given to the list entry reached the open. Removing the
  // entry below also frees the movie.
  EXPECT_EQ(KX_BADHANDLE, V(m->file));
  KX_RemoveMovieList(slot);
  EXPECT_EQ(0, KX_NbMovie_Var);
}

TEST_F(MovieTest, TracesUnderTheMovieFlag) {
  WriteMovie("CLIP", {{{fmt_movie::kRaw, Ramp()}}});
  KX_Flags_Var = FL_MOVIE;
  KX_Movie *m = KX_InitVideoMovie("CLIP", 0);
  ASSERT_NE(nullptr, m);
  // The comparison covers 29 characters, up to and including the space after the arrows. The count
  // is traced after its change: 1 once opened, 0 once freed.
  EXPECT_EQ(0, strncmp(KX_Sys_Error_Message, "INIT-KX_NbMovie_Var:   1 >>> ", 29))
      << KX_Sys_Error_Message;
  KX_FreeVideoMovie(m);
  EXPECT_EQ(0, strncmp(KX_Sys_Error_Message, "FREE-KX_NbMovie_Var:   0 >>> ", 29))
      << KX_Sys_Error_Message;
  KX_Flags_Var = 0;
}

// Three frames, each a raw frame of one colour (1, 2, 3).
class PlayTest : public MovieTest {
 protected:
  // Each frame has its own colour, so the colour left on the screen tells which frame was shown
  // last.
  void SetUp() override {
    MovieTest::SetUp();
    WriteMovie("PLAY", {{{fmt_movie::kRaw, std::vector<u8>(12, 1)}},
                        {{fmt_movie::kRaw, std::vector<u8>(12, 2)}},
                        {{fmt_movie::kRaw, std::vector<u8>(12, 3)}}});
  }
};

TEST_F(PlayTest, StopKeysDecideWhetherTypingEndsTheMovie) {
  struct Case {
    u16 stopKey;
    const char *typed;
    u8 result;
    char last;  // colour left on the screen
  } cases[] = {
      {0, "abc", 0, '3'},       // 0 never stops
      {0xFFFF, "", 0, '3'},     // nothing typed
      {0xFFFF, "x", 1, '1'},    // any key, read after the first frame
      {'q', "ab", 0, '3'},      // other keys go by
      {'q', "aq", 1, '2'},
  };
  for (const Case &c : cases) {
    // Keys that a case leaves unread would reach the next one and could stop its movie, so the
    // queue is emptied first.
    while (KX_TakeTypedChar() != 0) {
    }
    KX_ClearBmap(screen_);
    Type(c.typed);
    // One key is read after each frame. With "aq" the a is passed over after frame 1 and the q
    // ends the movie after frame 2, which leaves colour 2.
    EXPECT_EQ(c.result, KX_PlayMovie("PLAY", 10, 20, 1000, c.stopKey, 0)) << c.typed;
    // Row 22 is the movie's last row (20 + 2), and column 14 is the first one to its right, which
    // must stay clear.
    EXPECT_EQ(std::string(4, c.last), Row(screen_, 10, 22, 4)) << c.typed;
    EXPECT_EQ(".", Row(screen_, 14, 22, 1));
    EXPECT_EQ(0, KX_NbMovie_Var);
  }
}

TEST_F(PlayTest, MinusOneCentresOnTheScreenAndMemoryModeWorksAlike) {
  EXPECT_EQ(0, KX_PlayMovie("PLAY", -1, -1, 1000, 0, KX_PLAY_INMEMORY));
  // 320 x 200 screen, 4 x 3 movie: (158, 98).
  EXPECT_EQ(".3333.", Row(screen_, 157, 98, 6));
  // The top is (200 - 3) / 2 = 98 with the half dropped, so the movie ends on row 100 and row 101
  // is untouched.
  EXPECT_EQ("3", Row(screen_, 158, 100, 1));
  EXPECT_EQ(".", Row(screen_, 158, 101, 1));
  EXPECT_EQ(0, KX_PlayMovie("NONE", 0, 0, 1000, 0xFFFF, 0)) << "a missing movie plays nothing";
}

}  // namespace
