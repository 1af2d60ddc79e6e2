// The front end's portable pieces: text and credits readers, button hits,
// the options screen's state machines and the parameter record it saves,
// control capture with its refusals and the names of assignments, and the
// software cursor.
#include <functional>
#include <string>
#include <vector>

#include "bitmap_slots.h"
#include "circprm.h"
#include "controls.h"
#include "credits.h"
#include "cursor.h"
#include "frontend_host.h"
#include "game_testlib.h"
#include "kx_bmap.h"
#include "kx_font.h"
#include "kx_input.h"
#include "kx_sys_input.h"
#include "language.h"
#include "menu.h"
#include "options.h"
#include "race_hooks.h"
#include "race_setup.h"
#include "road_window.h"
#include "shell.h"

using gametest::DataRoot;

namespace {

// Copies by length, so no terminating zero is added to the file's bytes.
std::vector<u8> Bytes(const std::string &s) { return std::vector<u8>(s.begin(), s.end()); }

// ---- Language texts ----

class Texts : public DataRoot {
 protected:
  void TearDown() override {
    // The texts go before the base class clears up what they were loaded under.
    ML_FreeMessage();
    DataRoot::TearDown();
  }
  // The file must exist and the directory be set before ML_InitMessage, which does the reading.
  void Load(const std::string &file) {
    Write("LANGUE.TXT", Bytes(file));
    KX_SetDirectory("DATA");
    ML_InitMessage();
  }
};

TEST_F(Texts, LinesAndTheirNumbers) {
  std::string longText(300, 'x');
  // Texts are numbered by their place, not by the number in the file, which just has to rise: "003
  // two" becomes text 2 and the "002" after it is dropped. A second LANGUAGE 0 section goes on
  // after the first, so "after a gap" is text 3.
  Load("001 skipped before any language\r\n"
       "LANGUE=0\r\n000 zero\r\n001 one\r\n\r\n\r\n003 two\r\n002 lower, skipped\r\n"
       "LANGUE=7\r\n004 no language\r\n"
       "LANGUE=1\r\nabc first of French\r\n012 \r\n013\r\n014 " + longText + "\r\n"
       "LANGUE=0\r\n009 after a gap\r\n"
       "ENDING\r\n010 never read\r\n");
  struct Case {
    i16 language, number;
    std::string text;
  } cases[] = {
      {0, 0, "zero"}, {0, 1, "one"}, {0, 2, "two"}, {0, 3, "after a gap"}, {0, 4, ""},
      {1, 0, "first of French"}, {1, 1, ""}, {1, 2, ""}, {1, 3, std::string(251, 'x')},
      {2, 0, ""}, {-1, 0, ""}, {5, 0, ""}, {0, -1, ""}, {0, 100, ""}, {0, 32767, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.text, ML_Message(c.language, c.number)) << c.language << " " << c.number;
  EXPECT_EQ(nullptr, ML_Base[2]);
}

TEST_F(Texts, AtMostAHundredTextsAndNoEndLine) {
  std::string file = "LANGUE=3\n";
  // Numbers are padded to three digits, the width of the prefix in front of a text. Of the 120
  // lines the first 100 are kept.
  for (int k = 0; k < 120; ++k) file += (k < 10 ? "00" : k < 100 ? "0" : "") + std::to_string(k) + " t" + std::to_string(k) + "\n";
  // No end line: the reader stops at the end of the image.
  file += "999 last";
  Load(file);
  EXPECT_STREQ("t0", ML_Message(3, 0));
  EXPECT_STREQ("t99", ML_Message(3, 99));
  EXPECT_STREQ("", ML_Message(3, 100));
}

// ---- Credits ----

class Credits : public DataRoot {
 protected:
  void TearDown() override {
    F1_FreeCredits();
    DataRoot::TearDown();
  }
  // Passes the length explicitly, which is the bound that stops the reader when there is no end
  // line.
  u16 Read(const std::string &s) { return F1_ReadCredits(reinterpret_cast<const u8 *>(s.data()), u32(s.size())); }
};

TEST_F(Credits, LinesCodesAndRows) {
  std::string longLine = "20 " + std::string(300, 'y');
  ASSERT_EQ(6, Read("21 Title\r\n\r\n10 spaced\r\n30 cyan\r\n2\r\n" + longLine + "\r\n31\r\nENDCREDIT\r\n20 hidden\r\n"));
  struct Case {
    const char *code;
    std::string text;
    // Rows run on by one, and a code whose second digit is 0 leaves an extra row free before it.
    // From "Title" at 0, "10" lands on 2 and "30" on 4; the bare "2" follows at 5. The blank line
    // in the file gives neither a text nor a row.
    i32 row;
  } cases[] = {{"21", "Title", 0},     {"10", "spaced", 2}, {"30", "cyan", 4},
               {"2", "", 5},           {"20", std::string(252, 'y'), 7}, {"31", "", 8}};
  for (u16 i = 0; i < 6; ++i) {
    EXPECT_STREQ(cases[i].code, Code[i]) << i;
    EXPECT_EQ(cases[i].text, Text[i]) << i;
    EXPECT_EQ(cases[i].row, F1_CreditRow(i)) << i;
  }
}

TEST_F(Credits, BoundedByTheImageAndAHundredLines) {
  EXPECT_EQ(0, Read(""));
  EXPECT_EQ(1, Read("20 no end line"));
  EXPECT_STREQ("no end line", Text[0]);
  // The end line matches as a whole: alone it gives no lines, while a longer word or trailing text
  // makes it an ordinary line.
  EXPECT_EQ(0, Read("ENDCREDIT"));
  // "ENDCREDITS" is a line of text, not the end.
  EXPECT_EQ(2, Read("ENDCREDITS\nENDCREDIT extra\n"));
  std::string many;
  for (int i = 0; i < 150; ++i) many += "20 line " + std::to_string(i) + "\n";
  // Lines past the hundredth are dropped, so the last one kept is number 99.
  EXPECT_EQ(100, Read(many));
  EXPECT_STREQ("line 99", Text[99]);
}

// ---- Button hits ----

TEST(FrontEndHits, MenuButtonsAreHitStrictlyInside) {
  // The edges themselves do not count: for Quit, x = 510 and 612 miss while 511 and 611 hit.
  // Neighbours can end on different rows, so y = 389 is inside Practice but on Network's edge.
  struct Case {
    i16 x, y;
    i32 button;
  } cases[] = {
      {510, 410, MB_COUNT}, {511, 404, MB_QUIT},         {611, 423, MB_QUIT},  {612, 410, MB_COUNT},
      {28, 36, MB_CHAMPIONSHIP}, {305, 204, MB_CHAMPIONSHIP}, {306, 100, MB_COUNT}, {334, 100, MB_ARCADE},
      {100, 205, MB_COUNT}, {100, 212, MB_COUNT},        {100, 220, MB_PRACTICE}, {100, 389, MB_PRACTICE},
      {400, 389, MB_COUNT}, {400, 388, MB_NETWORK},       {300, 410, MB_OPTIONS}, {80, 410, MB_CREDITS},
      {320, 300, MB_COUNT},
  };
  for (const Case &c : cases) EXPECT_EQ(c.button, F1_MenuButtonAt({c.x, c.y})) << c.x << "," << c.y;
}

// ---- Options ----

class OptionsScreen : public DataRoot {
 protected:
  void SetUp() override {
    DataRoot::SetUp();
    CircPrm = static_cast<CircParamBlock *>(KX_GetMem(kCircParamSize));
    F1_InitDefault(CircPrm);
    // The factory value is 2; with 1 the switch tests see a plain change between 0 and 1.
    CircPrm->soundSwitch = 1;
    // Carries the record into the globals the screen works on, such as SndParm. It has to precede
    // F1_OptionsBegin, which sets the screen up from them.
    F1_TakeCircParams();
    Nbr_Points = 20;
    F1_OptionsBegin();
  }
  void TearDown() override {
    // The record is released and its pointer cleared while the base class's memory is still there;
    // the hooks are reset so a scripted joystick does not leak into the next test.
    KX_Release(CircPrm);
    CircPrm = nullptr;
    F1_ResetRaceHooks();
    DataRoot::TearDown();
  }
  // The two buttons come and go together, so one point inside each is probed; if either is missing
  // the result is false.
  bool MusicInReach() {
    return F1_OptionButtonAt({400, 130}) == OB_PREVIEW && F1_OptionButtonAt({520, 130}) == OB_MUSIC;
  }
};

TEST_F(OptionsScreen, SoundSwitchBringsBackTheModeAndTheMusicButtons) {
  ASSERT_EQ(3, SndParm);
  EXPECT_TRUE(MusicInReach());
  // Switching off zeroes the mode in both the global and the record, yet the next switch brings 3
  // back, so the earlier mode is remembered elsewhere.
  F1_OptionClick(OB_SWITCH);
  EXPECT_EQ(0, SndParm);
  EXPECT_EQ(0, CircPrm->soundSwitch);
  EXPECT_EQ(0, CircPrm->snd);
  EXPECT_FALSE(MusicInReach());
  F1_OptionClick(OB_MODE);  // ignored while switched off
  EXPECT_EQ(0, SndParm);
  F1_OptionClick(OB_SWITCH);
  EXPECT_EQ(3, SndParm);
  EXPECT_EQ(1, CircPrm->soundSwitch);
  EXPECT_TRUE(MusicInReach());
}

TEST_F(OptionsScreen, SoundModeCycleAndEffects) {
  SndParm = 0;
  CircPrm->snd = 0;
  // The screen is begun again so its buttons agree with the mode forced to 0 above.
  F1_OptionsBegin();
  struct Step {
    i16 mode, effects;
    bool music;
  } steps[] = {{1, 0, false}, {2, 1, false}, {3, 1, true}, {1, 0, false}};
  // The cycle goes 1, 2, 3 and back to 1, so off is not reached from here. Effects play in modes 2
  // and 3, and the music buttons need mode 3.
  for (const Step &s : steps) {
    F1_OptionClick(OB_MODE);
    EXPECT_EQ(s.mode, SndParm);
    EXPECT_EQ(s.mode, CircPrm->snd);
    EXPECT_EQ(s.effects, F1SoundsFlag);
    EXPECT_EQ(s.music, MusicInReach()) << s.mode;
  }
}

TEST_F(OptionsScreen, DetailCycle) {
  struct Pair {
    i32 mode;
    i16 detail, points;
  } cycle[] = {{2, 1, 16}, {3, 2, 16}, {3, 3, 20}, {4, 3, 31}, {5, 3, 31}, {1, 0, 16}};
  GraphBufMode = 1;
  simplifie = 0;
  for (const Pair &p : cycle) {
    F1_OptionClick(OB_DETAIL);
    EXPECT_EQ(p.mode, GraphBufMode);
    EXPECT_EQ(p.detail, simplifie);
    EXPECT_EQ(p.points, Nbr_Points);
    EXPECT_EQ(p.mode, CircPrm->graphBufMode);
    EXPECT_EQ(p.detail, CircPrm->simplifie);
  }
  // Pairs outside the cycle stay; a mode above 5 counts as 1.
  struct Odd {
    i32 mode;
    i16 detail;
    i32 modeAfter;
    i16 detailAfter;
  } odd[] = {{0, 2, 0, 2}, {3, 0, 3, 0}, {3, 1, 3, 1}, {9, 3, 2, 1}};
  // Works on locals through F1_DetailStep, so the odd pairs do not touch the screen's globals. (9,
  // 3) steps as if it were mode 1 and lands on (2, 1).
  for (const Odd &o : odd) {
    i32 m = o.mode;
    i16 d = o.detail, n = 20;
    F1_DetailStep(&m, &d, &n);
    EXPECT_EQ(o.modeAfter, m);
    EXPECT_EQ(o.detailAfter, d);
  }
}

TEST_F(OptionsScreen, LanguageDifficultyGearboxAndTheSavedRecord) {
  i32 refreshes = FE_HostSystemMenuRefreshes;
  // Five languages in a ring: the fifth click gives 5 % 5 = 0, and the two further clicks below
  // end on 2.
  for (int k = 1; k <= 5; ++k) {
    F1_OptionClick(OB_LANGUAGE);
    EXPECT_EQ(k % 5, LangueParm);
  }
  EXPECT_EQ(refreshes + 5, FE_HostSystemMenuRefreshes);
  F1_OptionClick(OB_LANGUAGE);
  F1_OptionClick(OB_LANGUAGE);  // German
  F1_OptionClick(OB_DIFFICULTY);  // 2 -> 0
  EXPECT_EQ(0, ConcParm);
  F1_OptionClick(OB_GEARBOX);
  EXPECT_EQ(2, BVParm);
  F1_OptionClick(OB_MUSIC);  // 3 -> 0
  EXPECT_EQ(0, MusicParm);
  F1_OptionClick(OB_DETAIL);  // (3, 3) -> (4, 3)
  ASSERT_EQ(1, saveCircParam(CircPrm, "CPrm", 128, kCircParamSize));

  CircParamBlock want;
  // The expected record is the factory one plus the fields clicked above, so a click that disturbs
  // another field shows up as a differing byte.
  F1_InitDefault(&want);
  want.soundSwitch = 1;
  want.langue = 2;
  want.conc = 0;
  want.bv = 2;
  want.music = 0;
  want.graphBufMode = 4;
  // The saved file is big-endian, so the expected record is converted before the comparison.
  F1_FormatTabCircParamData(&want);
  std::vector<u8> file = Read("CPRM128");
  ASSERT_EQ(kCircParamSize, file.size());
  const u8 *w = reinterpret_cast<const u8 *>(&want);
  for (u32 i = 0; i < kCircParamSize; ++i) ASSERT_EQ(w[i], file[i]) << "offset " << i;
}

TEST_F(OptionsScreen, GearRowsOnlyBeepWithTheAutomaticGearbox) {
  // Mode 1 is the automatic gearbox. A click must return without starting a capture, and the
  // factory keys 38 and 40 stay.
  ASSERT_EQ(1, BVParm);
  F1_OptionClick(OB_GEARUP);
  F1_OptionClick(OB_GEARDOWN);
  EXPECT_EQ(38, CircPrm->keys[CTL_GEARUP]);
  EXPECT_EQ(40, CircPrm->keys[CTL_GEARDOWN]);
}

// ---- Control capture ----

// Each poll of a capture reads the joystick first: the script's next step
// runs there and gives the joystick bits of that poll.
std::vector<std::function<u16()>> script;
// Must go back to 0 whenever a new script is put in place within one test, or its first steps
// would be skipped.
size_t scriptAt;
u16 ScriptedJoystick() {
  if (scriptAt < script.size()) return script[scriptAt++]();
  ADD_FAILURE() << "capture still waiting after the script";
  // Raised so that a capture which outlives its script ends as a failed test and does not poll
  // forever.
  F1_ExitApp = 1;
  return 0;
}
// The mouse button goes up right after one read saw it down.
bool releaseMouse;
// Installed as the input recorder, it sees a value as it is read and passes it on unchanged. The
// release thus comes after the capture has seen the press, and clearing the flag first makes it
// happen once.
u16 ReleaseAfterRead(u16 value, u16 size) {
  if (releaseMouse && size == 2 && value == KX_MOUSE_LEFT) {
    releaseMouse = false;
    WIN_ClickMouseEvent(0, 0);
  }
  return value;
}

class Capture : public OptionsScreen {
 protected:
  void SetUp() override {
    OptionsScreen::SetUp();
    script.clear();
    scriptAt = 0;
    F1_ExitApp = 0;
    F1_RaceHooks.ReadJoystick = ScriptedJoystick;
    KX_InputRecorder_Var = ReleaseAfterRead;
    KX_InstallSpecialKey();
    KX_Sys_InitMouse();
    // Input state is global, so keys, typed characters or a button left by an earlier test would
    // be taken as the first answer.
    ClearInput();
  }
  void TearDown() override {
    ClearInput();
    KX_InputRecorder_Var = nullptr;
    F1_ExitApp = 0;
    OptionsScreen::TearDown();
  }
  static void ClearInput() {
    for (u16 k = 0; k < 256; ++k) WIN_SetKeyMap(k, 0);
    KX_FlushKbd();
    WIN_ClickMouseEvent(0, 0);
  }
  // Types a character during the poll and reports an idle joystick, so the capture finds it in the
  // same round.
  static std::function<u16()> Typed(char c) {
    return [c] {
      WIN_PutKeyBuffer(u16(c));
      return u16(0);
    };
  }
  static std::function<u16()> Key(u16 vk) {
    return [vk] {
      // Releases the previous key first, so two steps in a row mean one key after the other and
      // not both held.
      ClearInput();
      WIN_SetKeyMap(vk, 1);
      return u16(0);
    };
  }
};

TEST_F(Capture, RefusedCharactersThenALetter) {
  // The first four are refused; the fifth is accepted and returned as a capital. Both cases are
  // stored for control 7 at index 6, so the key works with or without Shift.
  script = {Typed('q'), Typed('P'), Typed('1'), Typed('!'), Typed('z')};
  u16 mode = 0;
  EXPECT_EQ('Z', WaitForEntryCTRL(7, &mode));
  EXPECT_EQ(MODE_TYPED, mode);
  EXPECT_EQ(5u, scriptAt);
  EXPECT_EQ('Z', KX_SpecialKey_Var[6][0]);
  EXPECT_EQ('z', KX_SpecialKey_Var[6][1]);
}

// Each refusal is told once: a refused character each time, a refused key
// held through several polls once.
int refusals;
TEST_F(Capture, RefusalsAreToldOncePerPress) {
  refusals = 0;
  auto tell = [] { ++refusals; };
  script = {Typed('q'), Typed('!'), Typed('z')};
  u16 mode = 0;
  EXPECT_EQ('Z', WaitForEntryCTRL(7, &mode, tell));
  // 'q' and '!' count one each; the accepted 'z' does not.
  EXPECT_EQ(2, refusals);
  // The accelerator: Ctrl is the brake's, held for three polls, then Shift.
  refusals = 0;
  scriptAt = 0;
  auto none = [] { return u16(0); };
  // Ctrl goes down in the first step and the two empty steps leave it down, so three polls see one
  // press. Key(16) lifts it and presses Shift.
  script = {Key(17), none, none, Key(16)};
  EXPECT_EQ(16, WaitForEntryCTRL(7, &mode, tell));
  EXPECT_EQ(1, refusals);
}

TEST_F(Capture, OrderJoystickThenNamedKeysThenTyped) {
  // Rows offer several inputs at once to show which wins. In the first, a direction beats button
  // 1, right beats up, and the joystick beats the waiting key and letter.
  struct Case {
    u16 joystick, vk;
    char typed;
    u16 key, mode;
  } cases[] = {
      {KX_JOY_BUTTON1 | KX_JOY_RIGHT | KX_JOY_UP, 32, 'A', KX_JOY_RIGHT, MODE_JOYSTICK},
      {KX_JOY_BUTTON1 | KX_JOY_BUTTON2, 0, 0, KX_JOY_BUTTON1, MODE_JOYSTICK},
      {KX_JOY_BUTTON2, 0, 0, KX_JOY_BUTTON2, MODE_JOYSTICK},
      {KX_JOY_LEFT, 33, 'A', 33, 33},  // a direction without a button is ignored
      {0, 27, 'A', 27, 27},
      {0, 0, '7', '7', MODE_TYPED},
  };
  for (const Case &c : cases) {
    // The letter typed in a row where a key or the joystick won is still waiting, and would
    // otherwise answer the next row.
    ClearInput();
    scriptAt = 0;
    script = {[&c] {
      if (c.vk) WIN_SetKeyMap(c.vk, 1);
      if (c.typed) WIN_PutKeyBuffer(u16(c.typed));
      return c.joystick;
    }};
    u16 mode = 0;
    EXPECT_EQ(c.key, WaitForEntryCTRL(3, &mode)) << c.key;
    EXPECT_EQ(c.mode, mode) << c.key;
  }
}

TEST_F(Capture, AnotherControlsKeyIsRefused) {
  // The brake has Ctrl: the accelerator does not get it, and waits.
  script = {Key(17), Key(16)};
  F1_OptionClick(OB_ACCEL);
  EXPECT_EQ(2u, scriptAt);
  EXPECT_EQ(16, CircPrm->keys[CTL_ACCEL]);
  EXPECT_EQ(16, CircPrm->modes[CTL_ACCEL]);
  EXPECT_EQ(16, Sts_KEY_ACCL);
  // Now that 16 belongs to the accelerator, the brake may not have it. Centring may share it.
  EXPECT_TRUE(F1_ControlConflict(CTL_BRAKE, 16, 16));
  EXPECT_FALSE(F1_ControlConflict(CTL_CENTRE, 16, 16));
}

TEST_F(Capture, LeftMouseSteersBothWaysRightMouseIsRefused) {
  // Arms the automatic release for the left button; the right one is lifted by the recorder set
  // further down.
  auto press = [](u16 button) {
    return [button] {
      WIN_ClickMouseEvent(0, button);
      releaseMouse = button == KX_MOUSE_LEFT;
      return u16(0);
    };
  };
  // The right button is refused for steering; to release it the next step
  // lifts it before pressing the left one.
  script = {press(KX_MOUSE_RIGHT), [press] {
              WIN_ClickMouseEvent(0, 0);
              return press(KX_MOUSE_LEFT)();
            }};
  bool rightFirst = true;
  KX_InputRecorder_Var = [](u16 value, u16 size) -> u16 {
    // The right button goes up after it was seen once, like the left one.
    if (size == 2 && value == KX_MOUSE_RIGHT) WIN_ClickMouseEvent(0, 0);
    return ReleaseAfterRead(value, size);
  };
  (void)rightFirst;
  F1_OptionClick(OB_RIGHT);
  // One capture, started for right, assigns both directions. The mouse has no key code here, so
  // the key is 0 and the mode says it all.
  for (i32 c : {CTL_RIGHT, CTL_LEFT}) {
    EXPECT_EQ(MODE_MOUSESTEER, CircPrm->modes[c]) << c;
    EXPECT_EQ(0, CircPrm->keys[c]) << c;
  }
  EXPECT_EQ(MODE_MOUSESTEER, Sts_KEY_VOLANTG);
  EXPECT_EQ(MODE_MOUSESTEER, Sts_KEY_VOLANTD);
  // A mouse button for a pedal stays a button.
  u16 key = 0, mode = MODE_MOUSELEFT;
  EXPECT_TRUE(F1_ControlAccepts(7, &key, &mode));
  EXPECT_EQ(MODE_MOUSELEFT, mode);
}

// ---- Names of assignments ----

TEST_F(Texts, KeyNames) {
  std::string file;
  // The texts name their own language and number, so "L1T0" in a result proves which text was
  // looked up.
  for (int l = 0; l < 2; ++l) {
    file += "LANGUE=" + std::to_string(l) + "\n";
    for (int k = 0; k < 58; ++k) {
      char line[32];
      snprintf(line, sizeof line, "%03d L%dT%d\n", k, l, k);
      file += line;
    }
  }
  Load(file + "END\n");
  // Buttons are a text with a digit after it: "L0T151" is text 15 and then 1, not text 151. The
  // last row repeats key 32 in the other language.
  struct Case {
    i16 language;
    u16 key, mode;
    const char *name;
  } cases[] = {
      {0, KX_JOY_LEFT, MODE_JOYSTICK, "L0T6"},   {0, KX_JOY_RIGHT, MODE_JOYSTICK, "L0T7"},
      {0, KX_JOY_UP, MODE_JOYSTICK, "L0T8"},     {0, KX_JOY_DOWN, MODE_JOYSTICK, "L0T9"},
      {0, KX_JOY_BUTTON1, MODE_JOYSTICK, "L0T151"}, {0, KX_JOY_BUTTON2, MODE_JOYSTICK, "L0T152"},
      {0, 0, MODE_MOUSESTEER, "L0T56"},         {0, 0, MODE_MOUSELEFT, "L0T561"},
      {0, 0, MODE_MOUSERIGHT, "L0T562"},        {0, 'K', MODE_TYPED, "K"},
      {0, 32, 32, "L0T0"},   {0, 27, 27, "L0T1"},   {0, 13, 13, "L0T17"}, {0, 16, 16, "L0T2"},
      {0, 17, 17, "L0T5"},   {0, 37, 37, "L0T6"},   {0, 39, 39, "L0T7"},  {0, 38, 38, "L0T8"},
      {0, 40, 40, "L0T9"},   {0, 33, 33, "L0T10"},  {0, 34, 34, "L0T11"}, {0, 36, 36, "L0T12"},
      {0, 35, 35, "L0T13"},  {0, 8, 8, "L0T14"},    {0, 65, 65, "L0T8"},  {1, 32, 32, "L1T0"},
  };
  for (const Case &c : cases) {
    LangueParm = c.language;
    char name[64];
    F1_KeyName(c.key, c.mode, name, sizeof name);
    EXPECT_STREQ(c.name, name) << c.key << " " << c.mode;
  }
  // LangueParm is global and the loop leaves it at 1, so it is put back for the tests that follow.
  LangueParm = 0;
}

// ---- Software cursor ----

// Raw pixels; fills store a game colour as its palette entry.
u8 Px(const KX_Bmap *b, int x, int y) { return b->pixels[size_t(y) * b->bytesPerRow + size_t(x)]; }
// Draws the colour on a bitmap of one pixel and reads it back, so the tests need not know the
// palette mapping.
u8 Col(u16 colour) {
  KX_Bmap *probe = KX_InitBmap(1, 1, KX_BMAP_MEMORY);
  KX_RectFill(probe, 0, 0, 0, 0, colour);
  u8 v = Px(probe, 0, 0);
  KX_FreeBmap(probe);
  return v;
}

class Cursor : public gametest::Arena {
 protected:
  void SetUp() override {
    Arena::SetUp();
    KX_BmapDepth_Var = 8;
    KX_Sys_InitMouse();
    for (KX_Bmap **b : {&KX_BMap0, &KX_BMap1, &KX_BMap2}) {
      *b = KX_InitBmap(640, 480, KX_BMAP_MEMORY);
      KX_ClearBmap(*b);
    }
    // The background is colour 5 and the sprite colour 9, so a single pixel tells whether the
    // cursor covers it.
    KX_RectFill(KX_BMap1, 0, 0, 639, 479, 5);
    KX_RectFill(KX_BMap0, 0, 0, 639, 479, 5);
    KX_RectFill(KX_BMap2, 0, 0, 20, 20, 9);  // the sprite
  }
  void TearDown() override {
    for (KX_Bmap **b : {&KX_BMap0, &KX_BMap1, &KX_BMap2}) {
      KX_FreeBmap(*b);
      *b = nullptr;
    }
    // The display mode is global; a test that set 0 must not leave it so.
    FE_HostDisplayMode = 1;
    Arena::TearDown();
  }
};

TEST_F(Cursor, ClampedAndRedrawnAfterShow) {
  FE_HostDisplayMode = 0;
  KX_PosMouse(100, 100);
  InitMouse();
  struct Case {
    i16 x, y, drawnX, drawnY;
  } cases[] = {{700, 500, 620, 460}, {-5, 30, 0, 30}, {300, 470, 300, 460}, {620, 460, 620, 460}};
  for (const Case &c : cases) {
    KX_PosMouse(c.x, c.y);
    UpdateMouse();
    EXPECT_EQ(c.drawnX, F1_Cursor.drawnX);
    EXPECT_EQ(c.drawnY, F1_Cursor.drawnY);
    EXPECT_EQ(Col(9), Px(KX_BMap0, c.drawnX, c.drawnY));
    // The opposite corner, 19 pixels on, proves that the whole sprite landed inside the bitmap.
    EXPECT_EQ(Col(9), Px(KX_BMap0, i16(c.drawnX + 19), i16(c.drawnY + 19))) << c.x << "," << c.y;
  }
  HideCurs();
  // Hiding has to put the background back where the cursor was drawn last.
  EXPECT_EQ(Col(5), Px(KX_BMap0, 620, 460));
  ShowCurs(0);
  UpdateMouse();  // the mouse did not move
  EXPECT_EQ(Col(9), Px(KX_BMap0, 620, 460));
}

// A click latched between two reads of a screen's loop is the screen's: the
// cursor's redraw in between does not take it.
TEST_F(Cursor, RedrawLeavesALatchedClick) {
  FE_HostDisplayMode = 0;
  KX_PosMouse(100, 100);
  InitMouse();
  // Drops an earlier click first. The press and release that follow both happen before a read, so
  // just the latch still knows of them.
  WIN_SetClickMouse(0);
  WIN_ClickMouseEvent(0, KX_MOUSE_LEFT);
  WIN_ClickMouseEvent(0, 0);
  KX_PosMouse(120, 110);
  UpdateMouse();
  EXPECT_EQ(120, F1_Cursor.drawnX);
  MPoint p;
  // The button is already up, so this click comes from the latch; reading it also clears it.
  EXPECT_NE(0, GetMouseCoordinates(&p));
  EXPECT_EQ(0, GetMouseCoordinates(&p));  // taken once
}

TEST_F(Cursor, WindowModeDrawsNoCursorButTheMarks) {
  FE_HostDisplayMode = 1;
  KX_PosMouse(100, 100);
  InitMouse();
  UpdateMouse();
  EXPECT_EQ(Col(5), Px(KX_BMap0, 100, 100));
  MRect r = {10, 10, 40, 30};
  // Draws a frame with dark top and left sides and light bottom and right ones. (11, 11) is dark
  // too, so the line is thicker than one pixel, and the inside keeps colour 5.
  Hilite_Rect(r);
  EXPECT_EQ(Col(0), Px(KX_BMap0, 10, 10));
  EXPECT_EQ(Col(0), Px(KX_BMap0, 11, 11));
  EXPECT_EQ(Col(24), Px(KX_BMap0, 40, 20));
  EXPECT_EQ(Col(24), Px(KX_BMap0, 20, 30));
  EXPECT_EQ(Col(5), Px(KX_BMap0, 20, 20));
  RestoreRect(r);
  EXPECT_EQ(Col(5), Px(KX_BMap0, 10, 10));
  // The other mark has a light outer line on top with a dark one beneath it, and a right side dark
  // at both 40 and 39.
  Hilite_Rect_Bis(r);
  EXPECT_EQ(Col(24), Px(KX_BMap0, 20, 10));
  EXPECT_EQ(Col(0), Px(KX_BMap0, 20, 11));
  EXPECT_EQ(Col(0), Px(KX_BMap0, 40, 20));
  EXPECT_EQ(Col(0), Px(KX_BMap0, 39, 20));
}

}  // namespace
