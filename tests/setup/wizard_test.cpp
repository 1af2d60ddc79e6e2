// Wizard logic: start-up pages, registry short strings, Program Manager macros
// and answers, path levels.
#include <gtest/gtest.h>

#include "wizard.h"

// Pins down the setup wizard's pure helpers by comparing their return values with literal
// expectations; no window, registry or DDE conversation is involved. Each test stands alone, and
// the larger ones run a table of cases through one loop. Refusal has a fixed form that callers can
// test for: an empty string from the macro builders, false from the short string parser.
TEST(WizardStart, PagesForEachStartState) {
  struct Case {
    bool installed, opened, same;
    bool notFound, uninstallOnly;
    // Listed in ascending SheetId order, because the loop below gathers the set tabs by counting
    // up from 0.
    std::vector<SheetId> tabs;
    SheetId active;
  } cases[] = {
      {false, true, false, false, false, {kWelcomeSheet, kInstallSheet}, kWelcomeSheet},
      {true, true, false, false, false, {kUpdateSheet, kUninstallSheet}, kUpdateSheet},
      {true, true, true, false, false, {kUninstallSheet}, kUninstallSheet},
      {true, false, false, false, true, {kUninstallSheet}, kUninstallSheet},
      {false, false, false, true, false, {}, kWelcomeSheet},
  };
  for (const Case &c : cases) {
    StartPages p = ChooseStartPages(c.installed, c.opened, c.same);
    std::vector<SheetId> tabs;
    for (int i = 0; i < kSheetCount; ++i)
      if (p.tab[i]) tabs.push_back(static_cast<SheetId>(i));
    // Names the failing row by its three inputs, so 110 means installed, opened and not the same.
    SCOPED_TRACE(testing::Message() << c.installed << c.opened << c.same);
    EXPECT_EQ(c.notFound, p.notFound);
    EXPECT_EQ(c.uninstallOnly, p.uninstallOnly);
    EXPECT_EQ(c.tabs, tabs);
    // With notFound set there is no page to show, so that row's active value is only a filler and
    // is not compared.
    if (!c.notFound) {
      EXPECT_EQ(c.active, p.active);
    }
  }
}

TEST(WizardRegistry, ShortStrings) {
  EXPECT_EQ((std::vector<uint8_t>{3, '1', '.', '0'}), ShortStringValue("1.0"));
  // One length byte plus at most 255 characters: 300 are cut to 255, giving 256 bytes.
  EXPECT_EQ(256u, ShortStringValue(std::string(300, 'x')).size());
  EXPECT_EQ(255, ShortStringValue(std::string(300, 'x'))[0]);
  std::string text;
  // The limit of 33 counts the length byte, so 32 characters just fit.
  EXPECT_TRUE(ParseShortString(ShortStringValue(std::string(32, 'v')), 33, text));
  EXPECT_EQ(std::string(32, 'v'), text);
  // 33 characters do not fit the 33-byte buffer of the version
  EXPECT_FALSE(ParseShortString(ShortStringValue(std::string(33, 'v')), 33, text));
  // A lone zero length byte is a valid empty string, unlike no bytes at all or a length of 5 with
  // two characters behind it.
  EXPECT_TRUE(ParseShortString({0}, 33, text));
  EXPECT_EQ("", text);
  EXPECT_FALSE(ParseShortString({}, 33, text));
  EXPECT_FALSE(ParseShortString({5, 'a', 'b'}, 33, text));
}

TEST(WizardDde, GroupListAndItemAnswers) {
  EXPECT_EQ((std::vector<std::string>{"Accessories", "Games", "Main"}),
            SplitGroupList("Accessories\r\nGames\r\nMain\r\n"));
  // Only entries ended by CR LF count, so the unended B is dropped.
  EXPECT_EQ((std::vector<std::string>{"A"}), SplitGroupList("A\r\nB"));
  EXPECT_TRUE(SplitGroupList("").empty());

  // Empty means a group line with nothing after its line end; a wholly empty answer does not count
  // as an empty group.
  struct Case {
    const char *answer;
    bool empty;
  } cases[] = {
      {"Games,12,0\r\n", true},
      {"Games,12,0", true},
      {"\r\n", true},
      {"", false},
      {"Games,12,0\r\n\"Pegquest\",\"x.exe\",,0,0,0\r\n", false},
      {"Games\r\nOther", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.empty, GroupHasNoItems(c.answer)) << c.answer;
}

TEST(WizardDde, MacrosRefuseUnsafeTextAndOverlongMacros) {
  EXPECT_EQ("[CreateGroup(\"Games\")]", MacroCreateGroup("Games"));
  EXPECT_EQ("[AddItem(\"C:\\Games\\Peg\\Pegqust.exe\",\"Pegquest\")]", MacroAddItem("C:\\Games\\Peg\\"));
  EXPECT_EQ("[ShowGroup(\"Games\",1)]", MacroShowGroup("Games"));
  EXPECT_EQ("[DeleteItem(\"Pegquest\")]", MacroDeleteItem());
  EXPECT_EQ("[DeleteGroup(\"Games\")]", MacroDeleteGroup("Games"));
  for (const char *bad : {"G\"x", "G[x", "G]x", "G(x", "G)x", "G,x", "G\rx", "G\nx", "G\x7f"}) {
    EXPECT_EQ("", MacroCreateGroup(bad)) << bad;
    EXPECT_EQ("", MacroShowGroup(bad)) << bad;
    EXPECT_EQ("", MacroDeleteGroup(bad)) << bad;
    // The same characters are refused inside a path, even those that Windows allows in directory
    // names.
    EXPECT_EQ("", MacroAddItem(std::string("C:\\") + bad + "\\")) << bad;
  }
  EXPECT_EQ("", MacroCreateGroup(""));
  // [CreateGroup("...")] adds 17 characters
  EXPECT_EQ(255u, MacroCreateGroup(std::string(238, 'g')).size());
  EXPECT_EQ("", MacroCreateGroup(std::string(239, 'g')));
  // This path has 204 characters and the macro adds 35, making 239; the 31 more above the limit's
  // 255 make 270.
  std::string dir = "C:\\" + std::string(200, 'd') + "\\";
  EXPECT_EQ("", MacroAddItem(dir + std::string(30, 'e') + "\\"));
  EXPECT_FALSE(MacroAddItem(dir).empty());
}

TEST(WizardPaths, LevelsBackslashAndSizes) {
  EXPECT_EQ((std::vector<std::string>{"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}), DirectoryLevels("C:\\A\\B\\C"));
  // A trailing backslash adds no level, and a drive root or a share's own \\srv\share is never
  // listed as one.
  EXPECT_EQ((std::vector<std::string>{"C:\\A", "C:\\A\\B"}), DirectoryLevels("C:\\A\\B\\"));
  EXPECT_TRUE(DirectoryLevels("C:\\").empty());
  EXPECT_EQ((std::vector<std::string>{"\\\\srv\\share\\x"}), DirectoryLevels("\\\\srv\\share\\x"));
  EXPECT_EQ("C:\\x\\", WithBackslash("C:\\x"));
  EXPECT_EQ("C:\\x\\", WithBackslash("C:\\x\\"));
  EXPECT_EQ("0 kB", KiloBytes(0));
  // Rounds down: 2047 / 1024 gives 1. The next size exceeds 32 bits, so it would catch a narrowed
  // parameter.
  EXPECT_EQ("1 kB", KiloBytes(2047));
  EXPECT_EQ("12582912 kB", KiloBytes(12884901888ull));
}
