// Start-up words: every recognised word and its effect, letter case, the
// words handed back in order, the last sound word winning, and the limit of
// 20 words kept. Then what the start-up flags do to the lists, the sound and
// the stretch tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_lib.h"
#include "kx_params.h"
#include "kx_list.h"
#include "kx_sound.h"
#include "kx_stretch.h"
#include "kx_testlib.h"

namespace {

class StartWords : public ::testing::Test {
 protected:
  void SetUp() override {
    KX_Flags_Var = 0;
    KX_VideoAsked_Var = 0;
    // 0xBEEF marks "not touched". Zero would not do, since it is the value +NO_SOUND sets.
    KX_SoundAsked_Var = 0xBEEF;
    // Cleared slots let a test see that nothing was stored past the words handed back.
    for (auto &a : KX_Args_Var) a = nullptr;
  }
  void TearDown() override { KX_Flags_Var = 0; }
  // The result is the number of words handed back, not the number recognised. KX_Args_Var keeps
  // the caller's pointers, so the strings must outlive the checks, as literals do; the vector
  // itself may go.
  static i16 Parse(const std::vector<const char *> &words) {
    return KX_InitParams(i16(words.size()), words.data());
  }
};

TEST_F(StartWords, EachWordHasItsEffect) {
  // Each row gives the complete state after one word, so a word that also changes another setting
  // fails too. The flags are written as numbers, so a changed FL_ constant shows up here.
  const struct {
    const char *word;
    u32 flags;
    u16 video, sound;
  } cases[] = {
      {"+FL_FROMRUNNER", 0x200, 0, 0xBEEF}, {"+MCGA_MODE", 0, 32, 0xBEEF},
      {"+FL_MEM", 0x1, 0, 0xBEEF},          {"+FL_ERROR", 0x10, 0, 0xBEEF},
      {"+FL_FILE", 0x4, 0, 0xBEEF},         {"+FL_BMAP", 0x2, 0, 0xBEEF},
      {"+FL_PAL", 0x8, 0, 0xBEEF},          {"+FL_FONT", 0x20, 0, 0xBEEF},
      {"+FL_SOUND", 0x40, 0, 0xBEEF},       {"+FL_MOD", 0x4000, 0, 0xBEEF},
      {"+FL_BLK", 0x8000, 0, 0xBEEF},       {"+FL_ANIM", 0x10000, 0, 0xBEEF},
      {"+FL_SCENE", 0x20000, 0, 0xBEEF},    {"+FL_MUSIC", 0x100, 0, 0xBEEF},
      {"+FL_DAT", 0x400, 0, 0xBEEF},        {"+FL_DMEXT", 0x800, 0, 0xBEEF},
      {"+FL_ONLYTEX", 0x40000, 0, 0xBEEF},  {"+FL_NOSTRETCH", 0x80000, 0, 0xBEEF},
      {"+FL_CALCSTRETCH", 0x100000, 0, 0xBEEF}, {"+FL_DRAWRECT", 0x200000, 0, 0xBEEF},
      {"+FL_MOVIE", 0x400000, 0, 0xBEEF},   {"+FL_PEOPLE", 0x800000, 0, 0xBEEF},
      {"+FL_MAP", 0x1000000, 0, 0xBEEF},    {"+FL_ZONE", 0x2000000, 0, 0xBEEF},
      {"+FL_ADLIBMOD", 0x80, 0, 0xBEEF},    {"+FL_DMAMOD", 0x1000, 0, 0xBEEF},
      {"+FL_NODMA", 0x2000, 0, 0xBEEF},     {"+SOUND_BLASTER", 0, 0, 12},
      {"+AD_LIB", 0, 0, 4},                 {"+PC_SOUND", 0, 0, 1},
      {"+HPC_SOUND", 0, 0, 2},              {"+NO_SOUND", 0, 0, 0},
  };
  for (const auto &c : cases) {
    // The framework runs SetUp once per test, and flags add up from one parse to the next, so each
    // row resets them itself.
    SetUp();
    EXPECT_EQ(0, Parse({c.word})) << c.word;
    EXPECT_EQ(c.flags, KX_Flags_Var) << c.word;
    EXPECT_EQ(c.video, KX_VideoAsked_Var) << c.word;
    EXPECT_EQ(c.sound, KX_SoundAsked_Var) << c.word;
  }
}

TEST_F(StartWords, CaseIsIgnoredAndOtherWordsComeBackInOrder) {
  const char *level = "LEVEL2";
  EXPECT_EQ(1, Parse({"+fl_mem", level, "+NO_SOUND"}));
  EXPECT_EQ(FL_MEM, KX_Flags_Var);
  EXPECT_EQ(0, KX_SoundAsked_Var);
  EXPECT_EQ(level, KX_Args_Var[0]) << "the caller's string itself";
  EXPECT_EQ(nullptr, KX_Args_Var[1]);
  SetUp();
  // Only whole words match: +FL_MEMORY is longer than +FL_MEM and +FL_ME shorter, so both come
  // back as ordinary words and FL_MEM stays off.
  EXPECT_EQ(3, Parse({"a", "+Fl_Bmap", "+FL_MEMORY", "+FL_ME", "+fl_pal"}));
  EXPECT_EQ(FL_BMAP | FL_PAL, KX_Flags_Var) << "flags are ORed";
  EXPECT_STREQ("a", KX_Args_Var[0]);
  EXPECT_STREQ("+FL_MEMORY", KX_Args_Var[1]);
  EXPECT_STREQ("+FL_ME", KX_Args_Var[2]);
}

TEST_F(StartWords, TheLastSoundWordWins) {
  // The second word replaces the first; combining them would give 12 | 1 = 13.
  Parse({"+SOUND_BLASTER", "+PC_SOUND"});
  EXPECT_EQ(1, KX_SoundAsked_Var);
}

TEST_F(StartWords, TwentyWordsAreKeptAndLongWordsAreSafe) {
  std::vector<std::string> texts;
  for (int i = 0; i < 25; ++i) texts.push_back("w" + std::to_string(i));
  // This makes 26 unknown words for 20 places. The long one starts with "+" like the recognised
  // words.
  texts.push_back(std::string(300, '+'));
  std::vector<const char *> words;
  // Pointers are taken only once texts is complete, because growing the vector can move its
  // strings and leave earlier c_str() results dangling.
  for (const auto &t : texts) words.push_back(t.c_str());
  // A null entry must be passed over without ending the scan, since the flag word behind it is
  // expected to count.
  words.push_back(nullptr);
  words.push_back("+FL_MEM");
  EXPECT_EQ(20, Parse(words));
  EXPECT_STREQ("w19", KX_Args_Var[19]);
  EXPECT_EQ(FL_MEM, KX_Flags_Var) << "words after the kept ones still count";
}

TEST(ExtrasStartup, StartupFlagsChooseListsSoundAndStretchTablesAndShutdownFreesThem) {
  kxtest::TempDir dir;
  // A made-up list head: start-up must replace it with null wherever it sets up the lists.
  static KX_ListEntry stale;
  const struct {
    u32 flags;
    // These say whether the zoom tables exist, whether the size table does, and whether sound and
    // lists were set up. FL_ONLYTEX drops the last but keeps the zoom tables.
    bool tables, sizeTable, started;
  } cases[] = {{0, true, false, true},
               {FL_CALCSTRETCH, true, true, true},
               {FL_NOSTRETCH, false, false, true},
               {FL_ONLYTEX, true, false, false}};
  for (const auto &c : cases) {
    kxtest::ResetLibrary();
    // Cleared beforehand, so the two bits tested below can only come from this start-up. The mask
    // ignores other sound bits.
    KX_SoundMode_Var = 0;
    KX_PictList_Var[3] = &stale;
    ASSERT_EQ(1, KX_Startup(4540000, c.flags)) << c.flags;
    EXPECT_EQ(c.tables, KX_Zoom_Table != nullptr) << c.flags;
    EXPECT_EQ(c.sizeTable ? 1 : 0, KX_Zoom_Calc) << c.flags;
    EXPECT_EQ(c.started ? KX_SND_PC | KX_SND_HPC : 0, KX_SoundMode_Var & (KX_SND_PC | KX_SND_HPC))
        << c.flags;
    EXPECT_EQ(c.started, KX_PictList_Var[3] == nullptr) << "lists emptied: " << c.flags;
    // Under FL_ONLYTEX the planted entry is still in the list. It is a static object, not a
    // library block, so it is taken out before shutdown.
    KX_PictList_Var[3] = nullptr;
    KX_ShutDown();
    EXPECT_EQ(nullptr, KX_Zoom_Table) << c.flags;
    EXPECT_EQ(0, KX_NbAlloc_Var) << "every table released: " << c.flags;
  }
  kxtest::ResetLibrary();
}

}  // namespace
