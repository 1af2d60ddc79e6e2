// Resource lists: sharing by name with reference counts, slot choice from the
// top, the errors of bad, taken and missing slots, each list's loader and
// freer (pictures, bitmaps, sounds, the registered kinds) and KX_FreeList.
#include <cstring>
#include <string>

#include "extras_testlib.h"
#include "fmt_snd.h"
#include "kx_picture.h"
#include "kx_sys_palette.h"
#include "kxformats.h"

using kxtest::ExtrasTest;

namespace {

// Checks the resource lists, whose entries hold a name, a reference count and a resource. An add
// looks the name up first and raises its count if found; otherwise it takes a free slot and runs
// the loader of that kind. A remove lowers the count and frees the resource with the last
// reference. Bitmaps, pictures, sounds and registered kinds are driven along this path, and the
// global counters of bitmaps, sounds and arena blocks show whether something was really made or
// freed. ListErrors repeats the slot errors with reports on, where they end the program.
class ListTest : public ExtrasTest {};

TEST_F(ListTest, SameNameTwiceSharesOneSlotUntilTheLastRemove) {
  i16 a = KX_AddBmapList(-1, "work", 16, 8, KX_BMAP_MEMORY);
  // The name is found, so the size 99 by 99 is ignored and the bitmap stays 16 by 8.
  i16 b = KX_AddBmapList(-1, "work", 99, 99, KX_BMAP_MEMORY);
  ASSERT_EQ(a, b);
  EXPECT_EQ(2, kxtest::V(KX_BmapList_Var[a]->count));
  EXPECT_EQ(1, KX_NbBmap_Var - 1) << "one bitmap besides the screen";
  KX_Bmap *bmp = static_cast<KX_Bmap *>(KX_ListResource(KX_BmapList_Var, a));
  ASSERT_NE(nullptr, bmp);
  EXPECT_EQ(16, kxtest::V(bmp->width));
  for (int i = 0; i < 16 * 8; ++i) EXPECT_EQ(0, bmp->pixels[i]) << "cleared";
  // The count goes from 2 to 1: the entry and its bitmap must outlive this call.
  KX_RemoveBmapList(a);
  ASSERT_NE(nullptr, KX_BmapList_Var[a]);
  EXPECT_EQ(2, KX_NbBmap_Var);
  KX_RemoveBmapList(a);
  EXPECT_EQ(nullptr, KX_BmapList_Var[a]);
  EXPECT_EQ(1, KX_NbBmap_Var);
}

TEST_F(ListTest, NewNamesTakeSlotsFromTheTopAndAGivenFreeSlotIsUsed) {
  EXPECT_EQ(49, KX_AddBmapList(-1, "a", 1, 1, 0));
  EXPECT_EQ(48, KX_AddBmapList(-1, "b", 1, 1, 0));
  EXPECT_EQ(47, KX_AddBmapList(-1, "c", 1, 1, 0));
  EXPECT_EQ(5, KX_AddBmapList(5, "d", 1, 1, 0));
  EXPECT_EQ(5, KX_ExistBmapList("d"));
  // The search starts at the top each time, so the entry put in slot 5 does not move it: 49, 48
  // and 47 are taken and 46 is next.
  EXPECT_EQ(46, KX_AddBmapList(-1, "e", 1, 1, 0));
  KX_RemoveBmapList(48);
  EXPECT_EQ(48, KX_InitBmapList(-1, "f", 1, 1, 0)) << "the highest free slot";
  for (i16 s : {49, 48, 47, 46, 5}) KX_RemoveBmapList(s);
}

TEST_F(ListTest, NamesAreComparedExactly) {
  i16 a = KX_AddBmapList(-1, "Sky", 1, 1, 0);
  i16 b = KX_AddBmapList(-1, "SKY", 1, 1, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, KX_ExistBmapList("Sky"));
  EXPECT_EQ(-1, KX_ExistBmapList("sky"));
  EXPECT_EQ(-1, KX_ExistBmapList(nullptr));
  EXPECT_EQ(-1, KX_ExistPictList(nullptr));
  // Unnamed bitmaps are never shared.
  i16 c = KX_AddBmapList(-1, nullptr, 2, 2, 0);
  i16 d = KX_AddBmapList(-1, nullptr, 2, 2, 0);
  EXPECT_NE(c, d);
  EXPECT_NE(nullptr, KX_ListResource(KX_BmapList_Var, c));
  for (i16 s : {a, b, c, d}) KX_RemoveBmapList(s);
}

TEST_F(ListTest, WithErrorReportsOffBadSlotsChangeNothing) {
  KX_Flags_Var |= FL_ERROR;
  i16 a = KX_AddBmapList(-1, "a", 1, 1, 0);
  // Read before the table is built, because its initialisers already make the calls; the loop
  // afterwards only compares their results.
  const i16 before = KX_NbBmap_Var;
  struct Case {
    const char *what;
    i16 got;
  } cases[] = {
      {"init outside", KX_InitBmapList(50, "x", 1, 1, 0)},
      {"init below", KX_InitBmapList(-2, "x", 1, 1, 0)},
      {"init taken", KX_InitBmapList(a, "x", 1, 1, 0)},
      {"add taken", KX_AddBmapList(a, "x", 1, 1, 0)},
      {"add outside", KX_AddPictList(50, "x", 0)},
  };
  for (const Case &c : cases) EXPECT_EQ(-1, c.got) << c.what;
  EXPECT_EQ(before, KX_NbBmap_Var) << "no loader ran";
  EXPECT_EQ(1, kxtest::V(KX_BmapList_Var[a]->count));
  KX_RemoveBmapList(50);
  KX_RemoveBmapList(-1);
  KX_RemoveBmapList(10);  // empty: nothing
  EXPECT_EQ(1, kxtest::V(KX_BmapList_Var[a]->count));
  // A full list refuses the next new name and still shares a listed one.
  for (int i = 0; i < 49; ++i) ASSERT_GE(KX_AddBmapList(-1, std::to_string(i).c_str(), 1, 1, 0), 0);
  // The entry "a" and the 49 numbered names fill all 50 slots.
  EXPECT_EQ(-1, KX_AddBmapList(-1, "one too many", 1, 1, 0));
  // The name is looked up before a free slot is sought, so sharing needs no room.
  EXPECT_EQ(a, KX_AddBmapList(-1, "a", 1, 1, 0));
  KX_RemoveBmapList(a);
}

TEST_F(ListTest, PicturesLoadThroughTheListLoaderAndAMissingOneLeavesAnEmptyEntry) {
  kxtest::WriteBytes("PIC.IMM", kxfmt::MakeImm(3, 2, {0, 1, 2, 3, 4, 5}, false));
  i16 s = KX_AddPictList(-1, "PIC", KX_BMAP_MEMORY);
  ASSERT_EQ(49, s);
  KX_Bmap *b = static_cast<KX_Bmap *>(KX_ListResource(KX_PictList_Var, s));
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(3, kxtest::V(b->width));
  // Pixels are stored in the system's colour numbers, so the file's 5 has to go through the same
  // conversion before it is compared.
  EXPECT_EQ(KX_Sys_AdaptColToSys(5), b->pixels[5]);
  i16 m = KX_AddPictList(-1, "NOPE", KX_BMAP_MEMORY);
  // A failed load still takes a slot and keeps the name. A valid slot number therefore does not
  // prove that there is a resource; KX_ListResource has to be asked.
  ASSERT_EQ(48, m);
  EXPECT_EQ(nullptr, KX_ListResource(KX_PictList_Var, m));
  EXPECT_STREQ("NOPE", KX_PictList_Var[m]->name);
  // A caller's loader replaces the picture reader until the next KX_InitList.
  static std::string asked;
  // Only a lambda without captures converts to a plain function pointer, which is why the name it
  // was given goes into a static variable.
  KX_LoadBitMap = [](const char *name, u16 kind) {
    asked = name;
    return KX_InitBmap(4, 4, kind);
  };
  i16 o = KX_AddPictList(-1, "OTHER", KX_BMAP_MEMORY);
  EXPECT_EQ("OTHER", asked);
  EXPECT_NE(nullptr, KX_ListResource(KX_PictList_Var, o));
  for (i16 x : {s, m, o}) KX_RemovePictList(x);
  // The hook is global and would stay set after this test; KX_InitList puts KX_LoadIMC back.
  KX_InitList();
  EXPECT_EQ(&KX_LoadIMC, KX_LoadBitMap);
}

TEST_F(ListTest, SoundsLoadAndFreeThroughTheirList) {
  std::vector<u8> file(fmt_snd::kHeaderSize);
  fmt_snd::PutHeader(file.data(), 4, 11000, 0);
  file.insert(file.end(), {1, 2, 3, 4});
  kxtest::WriteBytes("BIP.SND", file);
  i16 s = KX_AddSoundList(-1, "BIP");
  EXPECT_EQ(s, KX_AddSoundList(-1, "BIP"));
  EXPECT_EQ(1, KX_NbSound_Var);
  KX_Sound *snd = static_cast<KX_Sound *>(KX_ListResource(KX_SoundList_Var, s));
  ASSERT_NE(nullptr, snd);
  EXPECT_EQ(4u, kxtest::V(snd->length));
  KX_RemoveSoundList(s);
  // Two adds need two removes; the sound is freed by this second one.
  KX_RemoveSoundList(s);
  EXPECT_EQ(0, KX_NbSound_Var);
}

// A kind registered by its module: the loader sees the name and the extra
// argument, the freer gets the resource back.
struct Registry {
  static std::string name;
  static i32 extra;
  static int frees;
  // Its address serves as the loaded resource, so Free can tell that it got back the very pointer
  // Load returned.
  static int token;
  static void *Load(const char *n, i32 e) {
    name = n;
    extra = e;
    return &token;
  }
  static void Free(void *r) {
    if (r == &token) ++frees;
  }
};
std::string Registry::name;
i32 Registry::extra;
int Registry::frees;
int Registry::token;

TEST_F(ListTest, RegisteredKindsGetTheirNameAndExtraArgument) {
  Registry::frees = 0;
  i16 unhooked = KX_AddAnimList(-1, "RUN");
  // Without a loader the add still gives a slot, with a null resource in it.
  EXPECT_EQ(nullptr, KX_ListResource(KX_AnimList_Var, unhooked)) << "no loader yet";
  KX_RemoveAnimList(unhooked);
  KX_BlockKind_Var = {Registry::Load, Registry::Free};
  KX_MovieKind_Var = {Registry::Load, Registry::Free};
  i16 b = KX_AddBlockList(-1, "TREES", 1);
  EXPECT_EQ("TREES", Registry::name);
  EXPECT_EQ(1, Registry::extra);
  i16 m = KX_AddMovieList(3, "INTRO", 7);
  EXPECT_EQ(3, m);
  EXPECT_EQ(7, Registry::extra);
  KX_RemoveBlockList(b);
  KX_RemoveMovieList(m);
  EXPECT_EQ(2, Registry::frees);
  // The kinds are global, so the hooks are cleared to keep later tests from calling into Registry.
  KX_BlockKind_Var = {};
  KX_MovieKind_Var = {};
}

TEST_F(ListTest, FreeListFreesSingleReferencesOfEveryListAndEmptiesTheSlots) {
  // The baseline is taken before the first add, so the comparison after KX_FreeList covers entries
  // and resources alike.
  const i16 blocks = KX_NbAlloc_Var;
  kxtest::WriteBytes("PIC.IMM", kxfmt::MakeImm(2, 2, {1, 2, 3, 4}, false));
  KX_AddPictList(-1, "PIC", 0);
  // A missing file makes an entry with a null resource, which KX_FreeList has to empty as well.
  KX_AddPictList(-1, "MISSING", 0);
  KX_AddBmapList(-1, "B", 8, 8, 0);
  KX_AddSoundList(-1, "MISSING");
  KX_FreeList();
  EXPECT_EQ(blocks, KX_NbAlloc_Var);
  EXPECT_EQ(1, KX_NbBmap_Var) << "the screen only";
  for (int i = 0; i < KX_LIST_SLOTS; ++i) {
    EXPECT_EQ(nullptr, KX_PictList_Var[i]);
    EXPECT_EQ(nullptr, KX_BmapList_Var[i]);
    EXPECT_EQ(nullptr, KX_SoundList_Var[i]);
  }
}

#ifndef _WIN32
// With error reports on, each list error ends the program with its code.
class ListErrors : public ExtrasTest {
 protected:
  void SetUp() override {
    // In this style each exit check runs the test program again up to the checked statement, so
    // the child builds its lists afresh. The flag has to be set before the first EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExtrasTest::SetUp();
  }
};

TEST_F(ListErrors, BadTakenAndFullSlotsAreFatal) {
  EXPECT_EXIT(KX_RemovePictList(50), testing::ExitedWithCode(1), "ERROR: 100");
  // The exits happen in child processes, so this entry stays in the parent's list and is counted
  // below: with 49 more names the list is full and the next new name gives 102.
  i16 a = KX_AddBmapList(-1, "a", 1, 1, 0);
  EXPECT_EXIT(KX_InitBmapList(a, "b", 1, 1, 0), testing::ExitedWithCode(1), "ERROR: 101");
  EXPECT_EXIT(KX_AddBmapList(a, "b", 1, 1, 0), testing::ExitedWithCode(1), "ERROR: 101");
  for (int i = 0; i < 49; ++i) KX_AddBmapList(-1, std::to_string(i).c_str(), 1, 1, 0);
  EXPECT_EXIT(KX_AddBmapList(-1, "x", 1, 1, 0), testing::ExitedWithCode(1), "ERROR: 102");
}
#endif

}  // namespace
