// The LZH decoder against a hand-made stream and the separately written test
// encoder, its end-of-stream rules, damaged input and its buffers; CRC-32.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lzh.h"
#include "lzh_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What one decoder run left behind. The output is joined from the put calls, and putSizes keeps
// the length of each call in order, so a test can also see where the decoder flushed.
struct Decoded {
  Bytes out;
  std::vector<unsigned> putSizes;
  unsigned gets = 0;
};

// Runs one whole stream through a fresh decoder. The handlers hold references to locals, which is
// sound because DecodeStream runs them before this function returns.
Decoded Decode(const Bytes &in, uint16_t readBuf = 1024, uint16_t writeBuf = 1024) {
  TLZHCompressor lzh;
  lzh.SetReadBufSize(readBuf);
  lzh.SetWriteBufSize(writeBuf);
  Decoded run;
  size_t pos = 0;
  lzh.OnGetBytes = [&](void *dta, uint16_t n, uint16_t &got) {
    ++run.gets;
    // The cap keeps pos from passing in.size(), so the unsigned subtraction cannot wrap. With 40
    // bytes of input and a buffer of 16 the calls give 16, 16, 8 and then 0, and 0 is what tells
    // the decoder that the input is over.
    size_t k = std::min<size_t>(n, in.size() - pos);
    std::copy(in.begin() + pos, in.begin() + pos + k, static_cast<uint8_t *>(dta));
    pos += k;
    got = static_cast<uint16_t>(k);
  };
  lzh.OnPutBytes = [&](const void *dta, uint16_t n, uint16_t &put) {
    const uint8_t *p = static_cast<const uint8_t *>(dta);
    run.out.insert(run.out.end(), p, p + n);
    run.putSizes.push_back(n);
    put = n;
  };
  lzh.DecodeStream();
  EXPECT_TRUE(lzh.Finished());
  return run;
}

Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// The same seed gives the same bytes again, so a test can call this twice instead of keeping the
// data. A small alphabet makes repeats, and so matches, far more likely.
Bytes RandomBytes(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto &x : b) x = static_cast<uint8_t>(rng() % alphabet);
  return b;
}

}  // namespace

TEST(Crc32, CheckValueAndSplitUpdates) {
  const std::string check = "123456789";
  EXPECT_EQ(0xCBF43926u, Crc32(check.data(), check.size()));
  EXPECT_EQ(0u, Crc32("", 0));
  EXPECT_EQ(0u, Crc32Update("", 0, 0));
  Bytes data = RandomBytes(100000, 7);
  uint32_t whole = Crc32(data.data(), data.size());
  // The result of the first part is the start value of the second. Split 0 also shows that an
  // update over no bytes hands its start value back, and 99999 leaves a single byte for the second
  // call.
  for (size_t split : {size_t(0), size_t(1), size_t(4095), size_t(65535), size_t(99999)}) {
    uint32_t first = Crc32Update(data.data(), split, 0);
    EXPECT_EQ(whole, Crc32Update(data.data() + split, data.size() - split, first)) << split;
  }
}

// Worked out from the start-up tree: 'A' is leaf 65, whose path from the root
// is 1 1 1 0 0 1 1 0 1; then the end bit 1 and zeros to the byte boundary.
TEST(LzhDecode, HandMadeStreamOfOneLiteral) {
  // The nine path bits and the end bit give 11100110 11, padded with six zeros: E6 C0.
  Decoded r = Decode({0xE6, 0xC0});
  EXPECT_EQ(Text("A"), r.out);
}

TEST(LzhDecode, MatchesReachIntoTheRingsStartUpFill) {
  // Each stream starts with a match, so the copied bytes can only come from the ring's first
  // contents. The cases fit a ring of 4096 written from slot 4036: distance 1 reads slot 4035, a
  // space, while distance 4038 starts at slot 4094, reads two zeros and wraps round to the spaces
  // at slot 0.
  struct Case {
    const char *what;
    int distance, length;
    Bytes expect;
  } cases[] = {
      {"one back: the spaces", 1, 5, Text("     ")},
      {"far back: the spaces", 3000, 3, Text("   ")},
      {"whole ring back: the unwritten zeros", 4096, 10, Bytes(10, 0)},
      {"the ring's last zeros, then its first spaces", 4096 - 60 + 2, 4, Bytes{0, 0, ' ', ' '}},
  };
  for (const Case &c : cases) {
    pakmake::LzhTokenWriter w;
    w.Match(c.distance, c.length);
    EXPECT_EQ(c.expect, Decode(w.Finish()).out) << c.what;
  }
}

TEST(LzhDecode, OverlappingMatchRepeatsTheLastByte) {
  pakmake::LzhTokenWriter w;
  w.Literal('x');
  // The distance is shorter than the length, so the match reads bytes it has just written itself;
  // copying the source as one block would go wrong. One literal and 60 copies make the 61 letters,
  // and the 'y' shows that decoding goes on in the right place.
  w.Match(1, 60);
  w.Literal('y');
  Bytes expect(61, 'x');
  expect.push_back('y');
  EXPECT_EQ(expect, Decode(w.Finish()).out);
}

TEST(LzhDecode, RoundTrips) {
  const unsigned seed = 20240611;
  printf("random seed %u\n", seed);
  Bytes text = Text(
      "The quick brown fox jumps over the lazy dog. Pegquest is a puzzle game.\r\n"
      "The quick brown fox jumps over the lazy cat. Pegquest is a puzzle game!\r\n");
  Bytes ringWrap = RandomBytes(3000, seed);
  Bytes block = RandomBytes(4096, seed + 1);  // repeats 4096 back: the longest distance
  ringWrap.insert(ringWrap.end(), block.begin(), block.end());
  ringWrap.insert(ringWrap.end(), block.begin(), block.end());
  ringWrap.insert(ringWrap.end(), ringWrap.begin(), ringWrap.begin() + 5000);
  // Runs of 59, 60 and 61 lie on both sides of the longest match, 60 bytes.
  struct Case {
    const char *what;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"run of 59", Bytes(59, 'a')},
      {"run of 60", Bytes(60, 'a')},
      {"run of 61", Bytes(61, 'a')},
      {"text", text},
      {"random", RandomBytes(50000, seed + 2)},
      {"small alphabet", RandomBytes(70000, seed + 3, 4)},
      {"ring wrap", ringWrap},
      // 40000 literals push the root's count past 0x8000: the tree is rebuilt
      {"tree rebuild", RandomBytes(40000, seed + 4)},
      {"zeros", Bytes(300000, 0)},
  };
  for (const Case &c : cases) {
    Bytes packed = pakmake::LzhEncode(c.data);
    EXPECT_EQ(c.data, Decode(packed).out) << c.what;
    // With 16-byte buffers the input is refilled often and one long match spans several put calls.
    // The result must not depend on the buffer sizes.
    EXPECT_EQ(c.data, Decode(packed, 16, 16).out) << c.what << " (small buffers)";
    EXPECT_EQ(c.data, Decode(packed, 32768, 32768).out) << c.what << " (large buffers)";
  }
}

// Long zero runs end on codes of one bit; when the last code ends on a byte
// boundary the pad byte must not be read as one more symbol.
TEST(LzhDecode, StreamsWhoseLastCodeEndsOnAByteBoundary) {
  int aligned = 0;
  // Where the last code ends depends on the length, so 400 lengths are tried and only those that
  // end on a boundary are checked. A pad byte taken for a symbol would show as a longer output.
  for (size_t n = 19900; n < 20300; ++n) {
    Bytes data(n, 0);
    data[0] = 1;
    bool endedAligned = false;
    Bytes packed = pakmake::LzhEncode(data, &endedAligned);
    if (!endedAligned) continue;
    ++aligned;
    EXPECT_EQ(data.size(), Decode(packed).out.size()) << n;
    EXPECT_EQ(data.size(), Decode(packed, 16).out.size()) << n;
  }
  // Without this the test would pass even if no length had ended on a boundary.
  EXPECT_GT(aligned, 3);
}

TEST(LzhDecode, DamagedStreamsEndWithBoundedOutput) {
  const unsigned seed = 777;
  printf("random seed %u\n", seed);
  std::mt19937 rng(seed);
  Bytes data = RandomBytes(20000, seed, 16);
  Bytes packed = pakmake::LzhEncode(data);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes bad = packed;
    // Even trials cut the stream to a random shorter length, possibly none; odd ones flip one to
    // five bits. The content is not compared, only that decoding returns and keeps its bound.
    if (trial % 2 == 0) {
      bad.resize(rng() % packed.size());
    } else {
      for (int k = 0; k < 1 + trial % 5; ++k) bad[rng() % bad.size()] ^= 1 << (rng() % 8);
    }
    Decoded r = Decode(bad);
    // every code takes at least one bit and gives at most 60 bytes
    EXPECT_LE(r.out.size(), 60 * (8 * bad.size() + 16)) << trial;
  }
  Bytes noise = RandomBytes(5000, seed + 1);
  EXPECT_LE(Decode(noise).out.size(), 60u * (8 * noise.size() + 16));
}

TEST(LzhDecode, InputThatEndsAtOnceGivesOneEmptyFlush) {
  Decoded r = Decode({});
  EXPECT_TRUE(r.out.empty());
  // The flush at the end comes even when nothing is waiting, so a put handler has to accept a
  // length of 0.
  EXPECT_EQ(std::vector<unsigned>{0}, r.putSizes);
}

TEST(LzhDecode, OutputIsHandedOverInWholeBuffers) {
  Bytes data = RandomBytes(64, 5);
  Decoded r = Decode(pakmake::LzhEncode(data), 1024, 32);
  EXPECT_EQ(data, r.out);
  // 64 bytes fill two buffers exactly and leave 0 for the last flush; 70 bytes leave 6.
  EXPECT_EQ((std::vector<unsigned>{32, 32, 0}), r.putSizes);
  Decoded r2 = Decode(pakmake::LzhEncode(RandomBytes(70, 5)), 1024, 32);
  EXPECT_EQ((std::vector<unsigned>{32, 32, 6}), r2.putSizes);
}

TEST(LzhComponent, BufferSizesAreClampedAndKeptDuringARun) {
  TLZHCompressor lzh;
  EXPECT_EQ(1024, lzh.ReadBufSize());
  EXPECT_EQ(1024, lzh.WriteBufSize());
  EXPECT_TRUE(lzh.Finished());
  lzh.SetReadBufSize(10);
  EXPECT_EQ(16, lzh.ReadBufSize());
  lzh.SetReadBufSize(40000);
  EXPECT_EQ(32768, lzh.ReadBufSize());
  lzh.SetWriteBufSize(0);
  EXPECT_EQ(16, lzh.WriteBufSize());
  lzh.SetWriteBufSize(65535);
  EXPECT_EQ(32768, lzh.WriteBufSize());

  int finished = 0, nested = 0;
  // Answering 0 bytes ends the outer run. The sizes set here must be ignored, as the checks after
  // the run still find 32768.
  lzh.OnGetBytes = [&](void *, uint16_t, uint16_t &got) {
    EXPECT_FALSE(lzh.Finished());
    lzh.SetReadBufSize(100);
    lzh.SetWriteBufSize(100);
    lzh.OnPressFinished = [&] { ++nested; };
    lzh.DecodeStream();  // a run is going on: nothing happens
    got = 0;
  };
  lzh.OnPressFinished = [&] { ++finished; };
  lzh.DecodeStream();
  EXPECT_EQ(32768, lzh.ReadBufSize());
  EXPECT_EQ(32768, lzh.WriteBufSize());
  EXPECT_TRUE(lzh.Finished());
  EXPECT_EQ(0, finished);
  EXPECT_EQ(1, nested);  // the handler set while running is the one told at the end
}

TEST(LzhComponent, ReadAndWriteFailuresLeaveTheRun) {
  Bytes packed = pakmake::LzhEncode(RandomBytes(5000, 3));
  {
    TLZHCompressor lzh;
    int calls = 0;
    // The handler's exception has to come out of DecodeStream itself, with the run closed and the
    // finish handler told once.
    lzh.OnGetBytes = [&](void *, uint16_t, uint16_t &) {
      throw std::runtime_error("read failed");
    };
    lzh.OnPressFinished = [&] { ++calls; };
    EXPECT_THROW(lzh.DecodeStream(), std::runtime_error);
    EXPECT_TRUE(lzh.Finished());
    EXPECT_EQ(1, calls);
  }
  {
    TLZHCompressor lzh;
    lzh.SetWriteBufSize(64);
    size_t pos = 0;
    lzh.OnGetBytes = [&](void *dta, uint16_t n, uint16_t &got) {
      size_t k = std::min<size_t>(n, packed.size() - pos);
      std::copy(packed.begin() + pos, packed.begin() + pos + k, static_cast<uint8_t *>(dta));
      pos += k;
      got = static_cast<uint16_t>(k);
    };
    lzh.OnPutBytes = [&](const void *, uint16_t, uint16_t &) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(lzh.DecodeStream(), std::runtime_error);
    EXPECT_TRUE(lzh.Finished());
    // the next run starts afresh
    pos = 0;
    // The same component is used again after the failed run, so ring, tree or buffer contents left
    // over from it would spoil this output.
    Bytes out;
    lzh.OnPutBytes = [&](const void *dta, uint16_t n, uint16_t &put) {
      const uint8_t *p = static_cast<const uint8_t *>(dta);
      out.insert(out.end(), p, p + n);
      put = n;
    };
    lzh.DecodeStream();
    EXPECT_EQ(RandomBytes(5000, 3), out);
  }
}
