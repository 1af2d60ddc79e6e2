// MIDI and CD-audio players against a scripted MCI: the commands they send,
// loops driven by completion notices, and how failures switch MIDI off and
// reach the CD callback.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_music.h"
#include "kx_sys_mci.h"
#include "kx_testlib.h"

namespace {

// What the fake MCI saw and how it answers: a command starting with a
// prefix in `fail` gets that error code.
struct FakeMci {
  std::vector<std::string> sent;
  // Matching respects case and the first prefix that fits wins. "PLAY" and "OPEN" therefore hit
  // only the MIDI calls, while "play" and "open" hit the CD command strings.
  std::vector<std::pair<std::string, u32>> fail;
  u16 outputs = 1;
  u32 nextDevice = 7;
  std::string openedPath, openedAlias;

  u32 Answer(const std::string &text) {
    // The command is recorded before the failure check, so refused commands appear in the list as
    // well.
    sent.push_back(text);
    for (auto &f : fail)
      if (text.compare(0, f.first.size(), f.first) == 0) return f.second;
    return 0;
  }
  int Count(const std::string &text) const {
    int n = 0;
    for (auto &s : sent) n += s == text;
    return n;
  }
};
// The lambdas in the port are converted to plain function pointers and cannot capture anything, so
// they reach the current test's state through this pointer.
FakeMci *fake;

const KX_Sys_Mci kFakePort = {
    []() -> u16 { return fake->outputs; },
    [](const char *text) -> u32 { return fake->Answer(text); },
    [](const char *path, const char *alias, u32 *device) -> u32 {
      fake->openedPath = path;
      fake->openedAlias = alias;
      u32 e = fake->Answer(std::string("OPEN ") + alias);
      // The device number is written only on success, leaving the caller's variable alone when the
      // open fails.
      if (e == 0) *device = fake->nextDevice;
      return e;
    },
    [](u32 device) -> u32 { return fake->Answer("PLAY " + std::to_string(device)); },
    [](const char *) -> u32 { return 3; },
    [](u32 code, char *out, u32 size) { snprintf(out, size, "error %u", unsigned(code)); },
};

std::vector<std::pair<u16, std::string>> cdErrors;
void CdCallback(u16 context, const char *text) { cdErrors.emplace_back(context, text); }

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::ResetLibrary();
    KX_Flags_Var = FL_ERROR;
    KX_MemAsked_Var = 100000;
    ASSERT_EQ(0, KX_InitMemManager());
    fake = &mci;
    // The port is switched before any player call, so no command reaches the real MCI. The CD
    // variables are cleared here because they are globals and would carry over from the test
    // before.
    KX_Mci_Var = &kFakePort;
    cdErrors.clear();
    CDaudio = CDPlay = CDPause = 0;
    CDTrack = CDLoop = 0;
    CDaudioErrorCallback = nullptr;
  }
  void TearDown() override {
    // The real port goes back before fake becomes null, since a call through the fake port would
    // then follow a null pointer.
    KX_Mci_Var = &KX_Sys_MciPort;
    fake = nullptr;
    KX_CurrentPtrMidi = nullptr;
    // The check must precede the shutdown of the memory manager, while the block count still
    // describes this test.
    EXPECT_EQ(0, KX_NbAlloc_Var) << "a block was left in the arena";
    KX_ShutMemManager();
    kxtest::ResetLibrary();
  }
  FakeMci mci;
};

TEST_F(Music, MidiFilePlaysItsLoopCountThenStops) {
  KX_InitMidiSystem();
  ASSERT_EQ(1, KX_MidiAvailable_Var);
  // The library writes its directories with > as separator. The path handed to MCI must have these
  // converted, as checked below.
  snprintf(KX_Directory_Var, sizeof KX_Directory_Var, "%s", ">GAME>SOUND>");
  KX_Midi *song = KX_LoadMidiFile("SONG1.MID");
  ASSERT_NE(nullptr, song);
  EXPECT_EQ(1, KX_NbMidi_Var);
  EXPECT_EQ(1u, song->loop);
  EXPECT_EQ("SONG1.MID", mci.openedAlias);
  EXPECT_NE(std::string::npos, mci.openedPath.find("GAME")) << mci.openedPath;
  EXPECT_EQ(std::string::npos, mci.openedPath.find('>')) << "a system path";
  EXPECT_EQ(7u, KX_MidiDevice_Var);

  ASSERT_EQ(1, KX_PlayMidi(song, 3));
  EXPECT_EQ(song, KX_CurrentPtrMidi);
  // Notices that do not end this file's play replay nothing.
  KX_MidiEvent(KX_MCI_NOTIFY_SUCCESSFUL, 8);
  KX_MidiEvent(KX_MCI_NOTIFY_ABORTED, 7);
  KX_MidiEvent(KX_MCI_NOTIFY_SUPERSEDED, 7);
  KX_MidiEvent(KX_MCI_NOTIFY_FAILURE, 7);
  EXPECT_EQ(1, mci.Count("PLAY 7"));
  // The first two notices each start a replay and the third ends the song. With the play from
  // KX_PlayMidi that makes three in all.
  for (int i = 0; i < 3; i++) KX_MidiEvent(KX_MCI_NOTIFY_SUCCESSFUL, 7);
  EXPECT_EQ(3, mci.Count("PLAY 7"));
  EXPECT_EQ(1u, song->loop);
  EXPECT_EQ(2, mci.Count("stop SONG1.MID wait")) << "each replay stops the play before";

  KX_PauseMidi();
  EXPECT_EQ(1, KX_MidiPaused_Var);
  EXPECT_EQ(1, KX_FreePtrMidi(song));
  // Freeing a paused song sends resume, stop and close in that order, so the resume is third from
  // the end.
  EXPECT_EQ("resume SONG1.MID", mci.sent[mci.sent.size() - 3]) << "a paused file is resumed before it stops";
  EXPECT_EQ("close SONG1.MID wait", mci.sent.back());
  EXPECT_EQ(0, KX_NbMidi_Var);
  EXPECT_EQ(nullptr, KX_CurrentPtrMidi);
}

TEST_F(Music, LoopCountZeroPlaysForEver) {
  KX_InitMidiSystem();
  KX_Midi *song = KX_SetMidiLoop(KX_LoadMidiFile("A.MID"), 0);
  ASSERT_NE(nullptr, song);
  KX_PlayMidi(song, 0);
  for (int i = 0; i < 50; i++) KX_MidiEvent(KX_MCI_NOTIFY_SUCCESSFUL, 7);
  // One play comes from KX_PlayMidi and fifty from the notices. The count of 0 is never used up,
  // so it is still 0 afterwards.
  EXPECT_EQ(51, mci.Count("PLAY 7"));
  EXPECT_EQ(0u, song->loop);
  EXPECT_EQ(1, KX_FreePtrMidi(song));
}

TEST_F(Music, FailingMidiCommandSwitchesMidiOff) {
  KX_InitMidiSystem();
  KX_Midi *song = KX_LoadMidiFile("A.MID");
  ASSERT_NE(nullptr, song);
  mci.fail.push_back({"PLAY", 277});
  EXPECT_EQ(0, KX_PlayMidi(song, 2));
  EXPECT_EQ(0, KX_MidiAvailable_Var);
  // From here the number of commands must stay the same, which proves that the calls below return
  // before they reach MCI.
  size_t sent = mci.sent.size();
  EXPECT_EQ(0, KX_PlayMidi(song, 2));
  EXPECT_EQ(0, KX_FreePtrMidi(song));
  EXPECT_EQ(nullptr, KX_LoadMidiFile("B.MID"));
  EXPECT_EQ(sent, mci.sent.size()) << "nothing more is sent";
  // With MIDI off KX_FreePtrMidi returned 0 and kept the record, so it is released directly.
  // Otherwise the arena check in TearDown would fail.
  KX_Release(song);
}

TEST_F(Music, MidiFilesThatCannotBeOpened) {
  mci.outputs = 0;
  KX_InitMidiSystem();
  EXPECT_EQ(nullptr, KX_LoadMidiFile("A.MID")) << "no MIDI output device";
  EXPECT_TRUE(mci.sent.empty());
  mci.outputs = 2;
  // The number of outputs is read again by each initialisation, so MIDI can come back after a
  // start without a device.
  KX_InitMidiSystem();
  mci.fail.push_back({"OPEN", 275});
  EXPECT_EQ(nullptr, KX_LoadMidiFile("MISSING.MID"));
  EXPECT_EQ(0, KX_NbMidi_Var);
  EXPECT_EQ(1, KX_MidiAvailable_Var) << "a file that does not open leaves MIDI on";
  // Names that do not fit the record or would split a command string.
  mci.fail.clear();
  EXPECT_EQ(nullptr, KX_LoadMidiFile("A234567890123456789012345678901234567890.MID"));
  EXPECT_EQ(nullptr, KX_LoadMidiFile("A.MID wait"));
  EXPECT_EQ(nullptr, KX_LoadMidiFile(""));
  EXPECT_EQ(0, KX_NbMidi_Var);
}

TEST_F(Music, CdTrackRepeatsAndResumesFromItsStart) {
  ASSERT_EQ(1, KX_InitCD(CdCallback));
  EXPECT_EQ((std::vector<std::string>{"open cdaudio wait", "set cdaudio time format tmsf"}),
            mci.sent);
  EXPECT_EQ(0, KX_PauseCD()) << "nothing plays yet";
  EXPECT_EQ(0, CDPause);
  // The list is emptied so that the next comparison sees only what KX_PlayCD sends.
  mci.sent.clear();
  ASSERT_EQ(1, KX_PlayCD(2, 3));
  EXPECT_EQ((std::vector<std::string>{"seek cdaudio to 2", "play cdaudio from 2 to 3 notify"}),
            mci.sent);
  // Three plays were asked for and the first has started, so two are left. In the tmsf format
  // "from 2 to 3" ends where track 3 begins.
  EXPECT_EQ(2, CDLoop);
  WIN_EventCD(KX_MCI_NOTIFY_SUCCESSFUL, 3);
  EXPECT_EQ(1, CDLoop);
  EXPECT_EQ(1, KX_PauseCD());
  EXPECT_EQ(1, CDPause);
  EXPECT_EQ(1, KX_ResumeCD());
  EXPECT_EQ(0, CDPause);
  EXPECT_EQ(0, CDLoop) << "the resumed play counts as one of the plays";
  // Three plays have been sent by now but only two seeks.
  EXPECT_EQ(2, mci.Count("seek cdaudio to 2"));
  EXPECT_EQ(0, KX_ResumeCD());
  WIN_EventCD(KX_MCI_NOTIFY_SUCCESSFUL, 3);
  EXPECT_EQ(0, CDPlay) << "the last play ended";
  // A late notice after the last play must start nothing, so the number of plays stays at three.
  WIN_EventCD(KX_MCI_NOTIFY_SUCCESSFUL, 3);
  EXPECT_EQ(3, mci.Count("play cdaudio from 2 to 3 notify"));
  EXPECT_TRUE(cdErrors.empty());
  EXPECT_EQ(1, KX_CloseCD());
  EXPECT_EQ("close cdaudio", mci.sent.back());
}

TEST_F(Music, CdErrorsReachTheCallbackWithTheirContext) {
  mci.fail.push_back({"open", 275});
  EXPECT_EQ(0, KX_InitCD(CdCallback));
  EXPECT_TRUE(cdErrors.empty()) << "the callback is not stored before the open worked";
  EXPECT_EQ(0, KX_PlayCD(1, 1)) << "no CD device";
  mci.fail.clear();
  ASSERT_EQ(1, KX_InitCD(CdCallback));
  mci.fail.push_back({"play", 290});
  // This failed start gives the first recorded error, with the context KX_CD_PLAY.
  EXPECT_EQ(0, KX_PlayCD(4, 2));
  mci.fail.clear();
  ASSERT_EQ(1, KX_PlayCD(4, 3));
  mci.fail.push_back({"play", 291});
  // The first play worked, so this failure comes from the repeat that the notice starts. It is
  // reported as KX_CD_REPLAY, apart from a failed first start.
  EXPECT_EQ(0, WIN_EventCD(KX_MCI_NOTIFY_SUCCESSFUL, 1));
  mci.fail.push_back({"pause", 292});
  EXPECT_EQ(1, KX_PauseCD());
  EXPECT_EQ(1, CDPause) << "paused even after an error";
  EXPECT_EQ(1, WIN_EventCD(KX_MCI_NOTIFY_FAILURE, 1));
  // One entry each is expected for the failed play, the failed repeat, the failed pause and the
  // failure notice, in that order. The failed open added none.
  ASSERT_EQ(4u, cdErrors.size());
  EXPECT_EQ(std::make_pair(u16(KX_CD_PLAY), std::string("error 290")), cdErrors[0]);
  EXPECT_EQ(KX_CD_REPLAY, cdErrors[1].first);
  EXPECT_EQ(KX_CD_PAUSE, cdErrors[2].first);
  EXPECT_EQ(KX_CD_FAILURE, cdErrors[3].first);
  EXPECT_EQ(1, CDaudio) << "the CD stays in use";
  KX_CloseCD();
}

TEST_F(Music, PlatformWithoutDevices) {
  // The build's own service: the host stand-in, or winmm on a machine without
  // MIDI output or CD drive.
  KX_Mci_Var = &KX_Sys_MciPort;
  // The MIDI part runs only without an output device, so the result does not depend on what the
  // machine offers.
  if (KX_Sys_MciPort.midiOutputs() == 0) {
    KX_InitMidiSystem();
    EXPECT_EQ(nullptr, KX_LoadMidiFile("NONE.MID"));
  }
  if (KX_InitCD(CdCallback) == 0) {
    EXPECT_EQ(0, CDaudio);
    EXPECT_EQ(0, KX_PlayCD(2, 1));
    // Closing returns 1 even though no CD device was opened, so callers may close without checking
    // first.
    EXPECT_EQ(1, KX_CloseCD());
  }
}

}  // namespace
