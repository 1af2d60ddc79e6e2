// LZSS codec round trips and hand-made streams; .DAT lookups through the
// library's whole-file functions.
#include <cstring>
#include <random>

#include "gfx_testlib.h"
#include "kx_lzss.h"
#include "kxformats.h"

using kxtest::GfxTest;
typedef std::vector<u8> Bytes;

namespace {

// KX_CompressBound gives the room the packed data may need, and the call returns the packed size,
// to which the buffer is then trimmed. The size check comes before the resize, because a count
// above the buffer would otherwise pad the result with zeros.
Bytes Encode(const Bytes &in) {
  Bytes out(KX_CompressBound(u32(in.size())));
  u32 n = KX_CompressData(u32(in.size()), in.data(), out.data(), u32(out.size()));
  EXPECT_LE(n, out.size());
  out.resize(n);
  return out;
}

// The count returned is the full unpacked size, even when it exceeds the capacity, so the copy is
// limited to the smaller of the two. Without that limit a truncated decode would read past the
// buffer.
Bytes Decode(const Bytes &in, size_t capacity) {
  // Exactly the capacity, so the sanitizer sees any write past it.
  std::unique_ptr<u8[]> buffer(new u8[capacity ? capacity : 1]);
  u32 n = KX_DecompressData(u32(in.size()), in.data(), buffer.get(), u32(capacity));
  return Bytes(buffer.get(), buffer.get() + std::min<size_t>(n, capacity));
}

TEST(Lzss, RoundTripsTheSizesThatMatter) {
  const unsigned seed = 1234;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // 18 is the longest reference, and 4078 is where writing starts in the 4096-byte ring (4096 -
  // 18). The sizes sit on and beside these edges, then go well past one turn of the ring.
  for (size_t size : {0u, 1u, 17u, 18u, 19u, 4078u, 4096u, 5000u, 9000u, 100000u}) {
    // Kind 0 is random and hardly packs, kind 1 repeats a 13-character text, and kind 2 is mostly
    // spaces, which also match the ring's initial contents.
    for (int kind = 0; kind < 3; ++kind) {
      Bytes in(size);
      for (size_t i = 0; i < size; ++i)
        in[i] = kind == 0 ? u8(rng()) : kind == 1 ? u8("racer korvex "[i % 13]) : u8(i % 7 == 0 ? rng() : ' ');
      Bytes packed = Encode(in);
      EXPECT_EQ(in, Decode(packed, in.size())) << "size " << size << " kind " << kind;
      if (size == 0) {
        EXPECT_TRUE(packed.empty());
      }
    }
  }
}

TEST(Lzss, DecodesHandMadeStreams) {
  // Flag bits are read from the lowest up, and a set bit means a literal. 0xFF therefore announces
  // eight literals and no reference.
  Bytes text = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  EXPECT_EQ(Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), Decode(text, 8));
  // A reference to ring position 4078 - 5 reads the initial spaces.
  Bytes spaces = {0x00, 0xE9, 0xF2};
  // The position is the first byte plus the high nibble of the second as its top bits: 0xFE9 =
  // 4073. The low nibble plus 3 is the length: 2 + 3 = 5.
  EXPECT_EQ(Bytes(5, ' '), Decode(spaces, 5));
  // A literal then a reference to it: run-length through the ring.
  Bytes run = {0x01, 'x', 0xEE, 0xF5};
  // The literal lands at 4078 (0xFEE), and the reference copies 5 + 3 = 8 bytes from there. Each
  // byte copied becomes the source of the next, so one x grows to nine.
  EXPECT_EQ(Bytes(9, 'x'), Decode(run, 9));
  // A stream cut inside a reference stops before it.
  EXPECT_EQ(Bytes({'x'}), Decode(Bytes({0x01, 'x', 0xEE}), 9));
}

TEST(Lzss, FortyEqualBytesGiveOneLiteralThenShortReferences) {
  Bytes in(40, 'Q');
  Bytes out = Encode(in);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(1, out[0] & 1);
  EXPECT_EQ('Q', out[1]);
  size_t produced = 1;
  // After the literal, 39 bytes remain, which 18 + 18 + 3 can cover. The walk reads only the flags
  // in out[0], so it holds for at most seven references.
  for (size_t i = 2, bit = 1; i + 1 < out.size(); i += 2, ++bit) {
    EXPECT_EQ(0, (out[0] >> bit) & 1);
    size_t len = (out[i + 1] & 0x0F) + 3u;
    EXPECT_LE(len, 18u);
    produced += len;
  }
  EXPECT_EQ(40u, produced);
  EXPECT_EQ(in, Decode(out, 40));
}

TEST(Lzss, NeverWritesPastItsCapacity) {
  Bytes in(5000, 'z');
  Bytes packed = Encode(in);
  std::unique_ptr<u8[]> small(new u8[100]);
  // The return value is the size the stream unpacks to, not the number of bytes written. A caller
  // detects a short buffer by comparing it with the capacity.
  EXPECT_EQ(5000u, KX_DecompressData(u32(packed.size()), packed.data(), small.get(), 100));
  Bytes big(4000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = u8(i * 37 + i / 3);
  std::unique_ptr<u8[]> out(new u8[10]);
  // Even if every reference were 18 bytes long, 4000 bytes would need 223 of them at two bytes
  // each, so ten bytes can never be enough. The count returned shows this by exceeding the
  // capacity.
  EXPECT_GT(KX_CompressData(u32(big.size()), big.data(), out.get(), 10), 10u);
}

class DatTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    kxtest::WriteBytes("GAME.DAT", kxfmt::MakeDat({{"STORED.BIN", stored_, false},
                                                   {"PACKED.TXT", packed_, true},
                                                   {"EMPTY", {}, false}}));
    kxtest::WriteBytes("DISK.BIN", Bytes{9, 8, 7});
  }
  kxtest::TempDir dir_;
  Bytes stored_ = {1, 2, 3, 4, 5};
  Bytes packed_ = Bytes(3000, 'p');
};

TEST_F(DatTest, AnswersFileRequestsBeforeTheDisk) {
  // The extension given is replaced and case does not matter, so game.xyz finds GAME.DAT. The
  // second open below returns 0 because that file is already open.
  ASSERT_EQ(1, KX_OpenDataFile("game.xyz"));
  EXPECT_EQ(1, KX_NbDat_Var);
  EXPECT_EQ(0, KX_OpenDataFile("game"));
  // This must be a writable array, since the lookup turns the name into upper case in place.
  char name[20] = "packed.txt";
  ASSERT_NE(nullptr, KX_ScanDataList(name));
  EXPECT_STREQ("PACKED.TXT", name);
  struct Case { const char *name; Bytes want; };
  for (const Case &c : {Case{"stored.bin", stored_}, Case{"PACKED.TXT", packed_},
                        Case{"disk.bin", Bytes{9, 8, 7}}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want.size(), KX_FileSize(c.name));
    u8 *block = static_cast<u8 *>(KX_FileLoad(c.name));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(c.want, Bytes(block, block + c.want.size()));
    KX_Release(block);
    Bytes at(c.want.size());
    EXPECT_EQ(1, KX_FileLoadAt(c.name, at.data()));
    EXPECT_EQ(c.want, at);
  }
  EXPECT_EQ(0u, KX_FileSize("MISSING"));
  EXPECT_EQ(nullptr, KX_FileLoad("MISSING"));
  EXPECT_EQ(1, KX_Exist("stored.bin"));
  KX_CloseDataFile();
  EXPECT_EQ(0, KX_NbDat_Var);
  EXPECT_EQ(KX_BADHANDLE, KX_DataFile_Var);
}

TEST_F(DatTest, DamagedFilesAreRefused) {
  KX_Flags_Var |= FL_ERROR;  // error 6 returns instead of ending the test
  Bytes good = kxfmt::MakeDat({{"A", Bytes(500, 'a'), true}, {"B", Bytes(50, 'b'), false}});
  // A stored size past the end of the file.
  Bytes longer = good;
  // These bytes belong to the stored size in the first entry header, after the two bytes that open
  // the file. Set to 0xFF they claim at least 65535 bytes.
  longer[2 + 17] = 0xFF;
  longer[2 + 18] = 0xFF;
  kxtest::WriteBytes("BAD1.DAT", longer);
  EXPECT_EQ(0, KX_OpenDataFile("BAD1"));
  // Truncated inside the second header.
  kxtest::WriteBytes("BAD2.DAT", Bytes(good.begin(), good.begin() + 40));
  EXPECT_EQ(0, KX_OpenDataFile("BAD2"));
  kxtest::WriteBytes("BAD3.DAT", Bytes{0, 0});
  EXPECT_EQ(0, KX_OpenDataFile("BAD3"));
  EXPECT_EQ(0, KX_OpenDataFile("NONE"));
  // An unpacked size larger than the stream gives: the load is refused.
  Bytes wrong = good;
  // The low byte of the unpacked size goes from 0xF4 to 0xF5, so 500 becomes 501. Opening does not
  // unpack anything, so the mismatch shows only when the entry is loaded.
  wrong[2 + 13] = u8(wrong[2 + 13] + 1);
  kxtest::WriteBytes("BAD4.DAT", wrong);
  ASSERT_EQ(1, KX_OpenDataFile("BAD4"));
  EXPECT_EQ(501u, KX_FileSize("A"));
  EXPECT_EQ(nullptr, KX_FileLoad("A"));
  KX_CloseDataFile();
  EXPECT_EQ(0, KX_NbDat_Var);
}

TEST_F(GfxTest, DecompFileChecksItsEntry) {
  Bytes body(777);
  for (size_t i = 0; i < body.size(); ++i) body[i] = u8(i % 13);
  Bytes entry = kxfmt::PackEntry("X", body);
  u8 *out = static_cast<u8 *>(KX_DecompFile(entry.data(), u32(entry.size())));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(body, Bytes(out, out + body.size()));
  KX_Release(out);
  // One missing byte is enough to give null instead of a partly filled block.
  EXPECT_EQ(nullptr, KX_DecompFile(entry.data(), u32(entry.size() - 1)));
  EXPECT_EQ(nullptr, KX_DecompFile(entry.data(), 10));
}

}  // namespace
