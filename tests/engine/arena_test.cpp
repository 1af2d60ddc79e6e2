// The memory arena: placement in both stacks, gaps, releases, the error
// cases (with error reports off, so that they return) and a seeded random
// run checked against a model of the live blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kx_testlib.h"

namespace {

// Each end of the arena holds one sentinel header of H bytes, so a fresh arena has T - 28 = 4068
// bytes free. A block costs its size plus H, which makes T - 42 = 4054 the largest single request.
const u32 T = 4096;
const u32 H = 14;

u8 *Base() { return KX_BasePtr_Var; }

// Header fields by value: the headers are packed and unaligned, and the test
// macros would bind references to them.
KX_MemHeader *Link(const KX_MemHeader *h) { return h->link; }
KX_MemHeader *Back(const KX_MemHeader *h) { return h->back; }
u16 Stack(const KX_MemHeader *h) { return h->stack; }

// Every header of both chains, in walking order; enough to see any change.
struct Chains {
  // Addresses are kept as integers, so two snapshots can be compared after the blocks they name
  // are gone.
  std::vector<uintptr_t> headers;
  std::vector<u32> sizes;
  i16 count;
  u32 free;
  bool operator==(const Chains &o) const {
    return headers == o.headers && sizes == o.sizes && count == o.count && free == o.free;
  }
};

// Walks both chains through link. The innermost header of each stack links across the middle gap
// to the innermost header of the other, so a walk ends when the next header carries the other
// stack's number: 2 is the bottom stack, 1 the top. Both walks include their sentinel, so an empty
// arena yields two headers. The walk relies on intact stack fields, and a test that corrupts one
// must restore it before calling this.
Chains Snapshot() {
  Chains c;
  KX_MemHeader *h = KX_FirstAlloc_Var;
  for (;; h = h->link) {
    c.headers.push_back(reinterpret_cast<uintptr_t>(h));
    c.sizes.push_back(u32(h->size));
    if (h->link->stack != 2) break;
  }
  for (h = KX_LastAlloc_Var;; h = h->link) {
    c.headers.push_back(reinterpret_cast<uintptr_t>(h));
    c.sizes.push_back(u32(h->size));
    if (h->link->stack != 1) break;
  }
  c.count = KX_NbAlloc_Var;
  c.free = KX_MaxMem();
  return c;
}

// Gives each test a fresh arena of T bytes.
class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::ResetLibrary();
    // With FL_ERROR set a failed request or release returns to the test instead of ending the
    // process. The size has to be in KX_MemAsked_Var before KX_InitMemManager reads it.
    KX_Flags_Var = FL_ERROR;
    KX_MemAsked_Var = T;
    ASSERT_EQ(0, KX_InitMemManager());
  }
  void TearDown() override {
    KX_ShutMemManager();
    kxtest::ResetLibrary();
  }
  // A block's header lies directly below its data, in either stack.
  static KX_MemHeader *Header(void *p) {
    return reinterpret_cast<KX_MemHeader *>(static_cast<u8 *>(p) - H);
  }
};

TEST_F(Arena, FreshArenaHasTwoLinkedSentinels) {
  EXPECT_EQ(T, KX_TotalMem_Var);
  EXPECT_EQ(reinterpret_cast<KX_MemHeader *>(Base()), KX_FirstAlloc_Var);
  EXPECT_EQ(reinterpret_cast<KX_MemHeader *>(Base() + T - H), KX_LastAlloc_Var);
  EXPECT_EQ(KX_LastAlloc_Var, Link(KX_FirstAlloc_Var));
  EXPECT_EQ(KX_FirstAlloc_Var, Link(KX_LastAlloc_Var));
  EXPECT_EQ(2, Stack(KX_FirstAlloc_Var));
  EXPECT_EQ(1, Stack(KX_LastAlloc_Var));
  // KX_MaxBlock gives the raw gap without taking off a header, so a request of n bytes needs a gap
  // of at least n + H.
  EXPECT_EQ(i32(T - 28), KX_MaxBlock());
  EXPECT_EQ(T - 28, KX_MaxMem());
  EXPECT_EQ(0, KX_NbAlloc_Var);
}

// T - 42 bytes plus a 14-byte header fill the 4068 free bytes exactly, leaving a gap of 0. After
// the release, T - 41 needs 4069 and must fail without touching either chain.
TEST_F(Arena, LargestBlockFitsExactlyAndOneMoreByteFails) {
  void *p = KX_GetMem(T - 42);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(Base() + H + H, p);
  EXPECT_EQ(0, KX_MaxBlock());
  KX_Release(p);
  Chains before = Snapshot();
  EXPECT_EQ(nullptr, KX_GetMem(T - 41));
  EXPECT_EQ(before, Snapshot());
}

TEST_F(Arena, SizesThatWouldWrapAreRefused) {
  // Adding H to 0xFFFFFFF2 gives 0 in 32 bits, while 0xFFFFFFF1 becomes 0xFFFFFFFF, the last value
  // that does not wrap. 0x80000000 would be negative as a signed size.
  for (u32 size : {0xFFFFFFFFu, 0xFFFFFFF2u, 0xFFFFFFF1u, 0xFFFFFFE0u, 0x80000000u}) {
    Chains before = Snapshot();
    EXPECT_EQ(nullptr, KX_GetMem(size)) << size;
    EXPECT_EQ(before, Snapshot()) << size;
  }
}

TEST_F(Arena, ZeroByteBlocksAreDistinctAndCostAHeader) {
  void *a = KX_GetMem(0);
  void *b = KX_GetMem(0);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  // Only the two headers are charged, 28 bytes in all, and they are also what keeps the two
  // pointers apart.
  EXPECT_EQ(T - 28 - 2 * H, KX_MaxMem());
  EXPECT_EQ(2, KX_NbAlloc_Var);
}

TEST_F(Arena, BottomStackReusesTheLowestGapThatFits) {
  u8 *a = static_cast<u8 *>(KX_GetMem(101));
  u8 *b = static_cast<u8 *>(KX_GetMem(57));
  u8 *c = static_cast<u8 *>(KX_GetMem(33));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a + 101 + H, b);
  EXPECT_EQ(b + 57 + H, c);
  KX_Release(b);
  EXPECT_EQ(2, KX_NbAlloc_Var);
  // D takes 40 + 14 = 54 of the 71 bytes, leaving 17. A new header would use 14 of those, so E's
  // 20 bytes go above C instead.
  u8 *d = static_cast<u8 *>(KX_GetMem(40));  // fits B's gap of 57 + 14 bytes
  EXPECT_EQ(b, d);
  u8 *e = static_cast<u8 *>(KX_GetMem(20));  // the 3 bytes left of that gap are too few
  EXPECT_EQ(c + 33 + H, e);
  // A block placed in a gap must be spliced into the chain between its neighbours, with back
  // updated as well as link.
  EXPECT_EQ(Header(d), Link(Header(a)));
  EXPECT_EQ(Header(c), Link(Header(d)));
  EXPECT_EQ(Header(d), Back(Header(c)));
}

TEST_F(Arena, TopStackGrowsDownFromTheTopSentinel) {
  KX_SelectMemUp();
  u8 *a = static_cast<u8 *>(KX_GetMem(100));
  u8 *b = static_cast<u8 *>(KX_GetMem(7));
  KX_SelectMemDown();
  u8 *c = static_cast<u8 *>(KX_GetMem(5));
  ASSERT_TRUE(a && b && c);
  // Top blocks are laid end to end downwards: A's data ends at the sentinel and B's data ends at
  // A's header.
  EXPECT_EQ(reinterpret_cast<u8 *>(KX_LastAlloc_Var), a + 100);
  EXPECT_EQ(Header(a), reinterpret_cast<KX_MemHeader *>(b + 7));
  EXPECT_EQ(1, Stack(Header(a)));
  EXPECT_EQ(1, Stack(Header(b)));
  EXPECT_EQ(2, Stack(Header(c)));
  EXPECT_EQ(Base() + H + H, c);
  // The innermost blocks face each other.
  EXPECT_EQ(Header(b), Link(Header(c)));
  EXPECT_EQ(Header(c), Link(Header(b)));
  EXPECT_EQ(T - 28 - 100 - 7 - 5 - 3 * H, KX_MaxMem());
}

TEST_F(Arena, TopStackReusesTheHighestGapThatFits) {
  KX_SelectMemUp();
  u8 *a = static_cast<u8 *>(KX_GetMem(10));
  u8 *b = static_cast<u8 *>(KX_GetMem(60));
  u8 *c = static_cast<u8 *>(KX_GetMem(10));
  u8 *d = static_cast<u8 *>(KX_GetMem(60));
  u8 *e = static_cast<u8 *>(KX_GetMem(10));
  ASSERT_TRUE(a && b && c && d && e);
  // The lower gap is released first, so picking the most recently freed gap would give B's as well
  // as picking the highest; the address of F below fixes its place at the upper end.
  KX_Release(d);
  KX_Release(b);
  // Both gaps fit; the higher one (B's) is taken, at its upper end.
  u8 *f = static_cast<u8 *>(KX_GetMem(20));
  EXPECT_EQ(Header(a), reinterpret_cast<KX_MemHeader *>(f + 20));
  EXPECT_EQ(Header(f), Link(Header(a)));
  EXPECT_EQ(Header(c), Link(Header(f)));
  EXPECT_EQ(Header(f), Back(Header(c)));
  KX_SelectMemDown();
}

TEST_F(Arena, ReleasingTheInnermostBlockJoinsTheMiddleGap) {
  u8 *a = static_cast<u8 *>(KX_GetMem(10));
  u8 *b = static_cast<u8 *>(KX_GetMem(20));
  KX_SelectMemUp();
  u8 *t = static_cast<u8 *>(KX_GetMem(30));
  KX_SelectMemDown();
  ASSERT_TRUE(a && b && t);
  // B is the innermost bottom block, so its space merges with the middle gap rather than staying a
  // separate hole. A and T must then link to each other, and the gap becomes 4068 - 10 - 30 - 28 =
  // 4000 bytes.
  KX_Release(b);
  EXPECT_EQ(Header(t), Link(Header(a)));
  EXPECT_EQ(Header(a), Link(Header(t)));
  EXPECT_EQ(i32(T - 28 - 10 - 30 - 2 * H), KX_MaxBlock());
  u8 *c = static_cast<u8 *>(KX_GetMem(50));
  EXPECT_EQ(a + 10 + H, c);
  // And the same from the top side.
  KX_Release(t);
  EXPECT_EQ(KX_LastAlloc_Var, Link(Header(c)));
  EXPECT_EQ(Header(c), Link(KX_LastAlloc_Var));
}

TEST_F(Arena, LargestGapIsFoundInEitherStackOrTheMiddle) {
  u8 *a = static_cast<u8 *>(KX_GetMem(1000));
  u8 *b = static_cast<u8 *>(KX_GetMem(10));
  KX_SelectMemUp();
  u8 *c = static_cast<u8 *>(KX_GetMem(1500));
  u8 *d = static_cast<u8 *>(KX_GetMem(10));
  KX_SelectMemDown();
  u8 *mid = static_cast<u8 *>(KX_GetMem(1400));
  ASSERT_TRUE(a && b && c && d && mid);
  // The five blocks leave 78 bytes in the middle, so each release below creates a gap that is
  // clearly the largest: 1014 bytes in the bottom stack, then 1514 in the top one.
  i32 middle = T - 28 - 1000 - 10 - 1500 - 10 - 1400 - 5 * H;
  EXPECT_EQ(middle, KX_MaxBlock());
  KX_Release(a);
  EXPECT_EQ(1000 + i32(H), KX_MaxBlock());
  KX_Release(c);
  EXPECT_EQ(1500 + i32(H), KX_MaxBlock());
  // Each stack refills its own gap.
  KX_SelectMemUp();
  // An exact fit returns the old address. The 900 bytes below are smaller than their gap of 1014
  // and still start at A, because the bottom stack fills a gap from its lower end.
  EXPECT_EQ(c, KX_GetMem(1500));
  KX_SelectMemDown();
  EXPECT_EQ(a, KX_GetMem(900));
}

TEST_F(Arena, RequestTheSelectedStackCannotPlaceFails) {
  u8 *a = static_cast<u8 *>(KX_GetMem(2000));
  u8 *b = static_cast<u8 *>(KX_GetMem(10));
  // Leaves a middle gap of exactly 100 bytes. Releasing A then opens 2014 bytes that belong to the
  // bottom stack, so the top stack can place 50 + 14 bytes but not 500 + 14.
  u8 *fill = static_cast<u8 *>(KX_GetMem(KX_MaxBlock() - H - 100));
  ASSERT_TRUE(a && b && fill);
  KX_Release(a);
  KX_SelectMemUp();
  Chains before = Snapshot();
  EXPECT_EQ(nullptr, KX_GetMem(500));  // only the bottom gap holds it
  EXPECT_EQ(before, Snapshot());
  EXPECT_NE(nullptr, KX_GetMem(50));   // the middle gap holds this one
  KX_SelectMemDown();
}

TEST_F(Arena, BadReleasesChangeNothing) {
  u8 *a = static_cast<u8 *>(KX_GetMem(40));
  u8 *b = static_cast<u8 *>(KX_GetMem(40));
  KX_SelectMemUp();
  u8 *t = static_cast<u8 *>(KX_GetMem(40));
  KX_SelectMemDown();
  ASSERT_TRUE(a && b && t);
  // B has to be released before the table runs, as its first case releases it again.
  KX_Release(b);
  // The pointer used is 20 bytes in, so the 14 header bytes below it still lie inside this array
  // and can be read.
  u8 outside[64] = {};
  struct Case {
    const char *what;
    void *block;
    bool force;  // write `stack` into the block's header first
    u16 stack;
  } cases[] = {
      {"released twice", b, false, 0},
      {"null", nullptr, false, 0},
      {"outside the arena", outside + 20, false, 0},
      {"the bottom sentinel's block", Base() + H, false, 0},
      {"inside a block", a + 20, false, 0},
      {"bottom block naming the top stack", a, true, 1},
      {"top block naming the bottom stack", t, true, 2},
      {"stack neither 1 nor 2", a, true, 7},
      {"stack 0", t, true, 0},
  };
  for (const Case &c : cases) {
    Chains before = Snapshot();
    u16 saved = 0;
    if (c.force) {
      saved = Header(c.block)->stack;
      Header(c.block)->stack = c.stack;
    }
    KX_Release(c.block);
    // The stack number goes back before the snapshot, which follows these fields to find the end
    // of each chain.
    if (c.force) Header(c.block)->stack = saved;
    EXPECT_EQ(before, Snapshot()) << c.what;
  }
  KX_Release(a);
  KX_Release(t);
  EXPECT_EQ(0, KX_NbAlloc_Var);
  EXPECT_EQ(T - 28, KX_MaxMem());
}

TEST_F(Arena, TracesEveryAllocationAndReleaseWithFlMem) {
  // Replaces FL_ERROR, so only tracing is on here. The count in each message is the one after the
  // call: 1 once the block exists, 0 once it is gone. The address is padded to eight digits only
  // in the release message.
  KX_Flags_Var = FL_MEM;
  void *p = KX_GetMem(16);
  char expected[80];
  snprintf(expected, sizeof expected, "GETMEM-KX_NbAlloc_Var:   1 >>> %lx",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  EXPECT_STREQ(expected, KX_Sys_Error_Message);
  KX_Release(p);
  snprintf(expected, sizeof expected, "REL-KX_NbAlloc_Var:   0 >>> %08lx",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  EXPECT_STREQ(expected, KX_Sys_Error_Message);
  KX_Flags_Var = FL_ERROR;
}

// Mixes sizes from 0 to 199 in both stacks and checks each step against a list of the live blocks.
// A fixed seed makes a failure repeatable, and the trace prints it.
TEST_F(Arena, SeededRandomRunKeepsBlocksApartAndIntact) {
  struct Live {
    u8 *p;
    u32 size;
    u8 fill;
  };
  const unsigned seed = 20240611;
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::vector<Live> live;
  u32 used = 0;
  for (int step = 0; step < 3000; step++) {
    // Allocations outnumber releases, 55 to 45, so the arena drifts towards full and requests that
    // find no gap are exercised too.
    bool allocate = live.empty() || rng() % 100 < 55;
    if (allocate) {
      u32 size = rng() % 200;
      bool top = rng() % 2 == 0;
      if (top) KX_SelectMemUp();
      u8 *p = static_cast<u8 *>(KX_GetMem(size));
      KX_SelectMemDown();
      // A refused request is legal here, since the free bytes may be scattered. The model stays as
      // it was, and the next successful step checks the counters.
      if (!p) continue;
      // The lowest possible block follows the bottom sentinel and its own header; the highest ends
      // where the top sentinel begins.
      ASSERT_GE(p, Base() + 2 * H);
      ASSERT_LE(p + size, Base() + T - H);
      for (const Live &l : live)
        ASSERT_TRUE(p + size <= l.p - H || l.p + l.size <= p - H) << "step " << step;
      u8 fill = u8(rng());
      memset(p, fill, size);
      live.push_back({p, size, fill});
      used += size + H;
    } else {
      size_t i = rng() % live.size();
      // The fill byte is checked just before release, which shows whether any call since the
      // allocation wrote into this block.
      for (u32 k = 0; k < live[i].size; k++) ASSERT_EQ(live[i].fill, live[i].p[k]);
      KX_Release(live[i].p);
      used -= live[i].size + H;
      live.erase(live.begin() + long(i));
    }
    ASSERT_EQ(i16(live.size()), KX_NbAlloc_Var);
    // Free space is the sum of all gaps, so it depends only on the bytes in use and not on where
    // they lie.
    ASSERT_EQ(T - 28 - used, KX_MaxMem());
  }
  for (const Live &l : live)
    for (u32 k = 0; k < l.size; k++) ASSERT_EQ(l.fill, l.p[k]);
}

// Builds its own arenas instead of using the fixture, as each case needs a different size.
TEST(ArenaPool, SizeIsRoundedAndFailureReported) {
  kxtest::ResetLibrary();
  KX_Flags_Var = FL_ERROR;
  struct Case {
    u32 asked, total;
  } cases[] = {{100, 128}, {0, 32}, {1, 32}, {4540000, 4540000}, {4064, 4064}};
  for (const Case &c : cases) {
    KX_MemAsked_Var = c.asked;
    ASSERT_EQ(0, KX_InitMemManager()) << c.asked;
    EXPECT_EQ(c.total, KX_TotalMem_Var) << c.asked;
    EXPECT_EQ(c.total - 28, KX_MaxMem()) << c.asked;
    EXPECT_EQ(0u, KX_SelectedMem_Var);
    bool zero = true;
    // The sentinels at both ends are skipped; everything between them must start as zero.
    for (u32 i = H; i < c.total - H; i++) zero = zero && KX_BasePtr_Var[i] == 0;
    EXPECT_TRUE(zero) << c.asked;
    KX_ShutMemManager();
    EXPECT_EQ(nullptr, KX_BasePtr_Var);
    EXPECT_EQ(nullptr, KX_FirstAlloc_Var);
    EXPECT_EQ(0u, KX_TotalMem_Var);
  }
  // 0xFFFFFFE1 is the smallest size whose rounding up to a multiple of 32 passes the 32-bit limit
  // and gives 0. The manager must return 1 and leave no base pointer.
  for (u32 huge : {0xFFFFFFF0u, 0xFFFFFFE1u}) {
    KX_MemAsked_Var = huge;
    EXPECT_EQ(1, KX_InitMemManager()) << huge;
    EXPECT_EQ(nullptr, KX_BasePtr_Var);
  }
  // Without an arena nothing is handed out.
  EXPECT_EQ(0, KX_MaxBlock());
  EXPECT_EQ(nullptr, KX_GetMem(1));
  kxtest::ResetLibrary();
}

}  // namespace
