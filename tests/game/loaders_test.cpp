// Loaders of the DATA files on small fixtures: fixed-size files cut short or
// grown, counts checked against lengths, the circuit patches through a real load,
// the parameter record's defaults, clamps, round trip and failed save.
#include <gtest/gtest.h>

#include "circprm.h"
#include "data_files.h"
#include "game_testlib.h"

using namespace gametest;

namespace {

// A circuit image in file order: step k has surface 20 + k % 7, object 40 + k % 5.
std::vector<u8> RoadImage(int steps, size_t bytes = sizeof(CircuitRoad)) {
  std::vector<u8> v;
  PutBE16(v, steps);
  PutBE16(v, 2);
  for (int k = 0; k < kRoadSteps; ++k) {
    PutBE16(v, k % 3 - 1);
    PutBE16(v, 0);
    PutBE16(v, 20 + k % 7);
    PutBE16(v, 40 + k % 5);
    PutBE16(v, 3);
    PutBE16(v, 100);
  }
  v.resize(bytes);
  return v;
}

std::vector<u8> PathImage(int records = kSavedPathRecords) {
  std::vector<u8> v;
  for (int r = 0; r < records; ++r)
    for (int w = 0; w < 8; ++w) PutBE16(v, r * 10 + w);
  return v;
}

class Loaders : public DataRoot {
 protected:
  void TearDown() override {
    F1_ReleaseCircData();
    F1_ReleaseCars();
    DataRoot::TearDown();
  }
};

TEST_F(Loaders, CircuitLoadsInMachineOrder) {
  Write("ROAD130", RoadImage(200));
  Write("TRJT130", PathImage());
  Write("TMEX128", std::vector<u8>(120, 0));
  ConcParm = 0;
  MountCircDATA(130);
  ASSERT_NE(nullptr, TheEdit);
  EXPECT_EQ(sizeof(CircuitRoad), BlockSize(TheEdit));
  EXPECT_EQ(200, TheEdit->stepCount);
  EXPECT_EQ(2, TheEdit->scenery);
  EXPECT_EQ(-1 + 204 % 3, TheEdit->steps[204].curvature);
  EXPECT_EQ(20 + 2000 % 7, TheEdit->steps[2000].surface);
  EXPECT_EQ(100, TheEdit->steps[2000].extraHalfWidth);
}

TEST_F(Loaders, CircuitPatchesThroughTheLoader) {
  struct Case { int steps; bool patched; } cases[] = {{497, true}, {498, false}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.steps);
    Write("ROAD128", RoadImage(c.steps));
    Write("TRJT128", PathImage());
    MountCircDATA(128);
    ASSERT_NE(nullptr, TheEdit);
    EXPECT_EQ(1000, TheEdit->steps[1].marking);
    EXPECT_EQ(1000, TheEdit->steps[2].marking);
    EXPECT_EQ(3, TheEdit->steps[3].marking);
    int n = c.steps;
    if (c.patched) {
      EXPECT_EQ(20 + 2, TheEdit->steps[n + 1].surface);
      EXPECT_EQ(40 + 2, TheEdit->steps[n + 2].object);
      EXPECT_EQ(20 + 1, TheEdit->steps[0].surface);
    } else {
      EXPECT_EQ(20 + (n + 1) % 7, TheEdit->steps[n + 1].surface);
      EXPECT_EQ(20, TheEdit->steps[0].surface);
    }
  }
}

TEST_F(Loaders, MissingTimesGiveZeroTimesAndStillLoadLines) {
  Write("ROAD129", RoadImage(100));
  Write("TRJT129", PathImage());
  ConcParm = 2;
  MountCircDATA(129);
  ASSERT_NE(nullptr, AllTime);
  EXPECT_EQ(kTimeBlockSize, BlockSize(AllTime));
  for (int i = 0; i < kTimeRecords; ++i) EXPECT_EQ(0, AllTime[i].laps);
  ASSERT_NE(nullptr, TrajctTab);
}

// A longer time file gives its 15 records; what follows them is not read.
TEST_F(Loaders, LongerTimeFileGivesItsRecords) {
  Write("ROAD129", RoadImage(100));
  Write("TRJT129", PathImage());
  std::vector<u8> t;
  for (int i = 0; i < kTimeRecords; ++i) { PutBE16(t, 0); PutBE16(t, 60 + i); PutBE16(t, 3); PutBE16(t, 0); }
  t.resize(t.size() + 4096, 0xFF);
  Write("TMEX129", t);
  ConcParm = 1;
  MountCircDATA(129);
  EXPECT_EQ(kTimeBlockSize, BlockSize(AllTime));
  EXPECT_EQ(62, AllTime[2].seconds);
  EXPECT_EQ(3, AllTime[14].laps);
  EXPECT_EQ(74, AllTime[14].seconds);
  const u8 *tail = reinterpret_cast<const u8 *>(AllTime) + kTimeFileSize;
  for (u32 i = 0; i < kTimeBlockSize - kTimeFileSize; ++i) EXPECT_EQ(0, tail[i]);
}

// The file's records, as many as it holds up to one per step, the rest of
// the block zero; the three start records at the start speed.
TEST_F(Loaders, RacingLinesFullBlockAndStartSpeeds) {
  struct Case { int records; u32 kept; } const kCases[] = {
      {kSavedPathRecords, u32(kSavedPathRecords)},
      {kSavedPathRecords + 256, u32(kSavedPathRecords + 256)},  // grown by whole records
      {kLinePathRecords + 10, u32(kLinePathRecords)},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.records);
    Write("TRJT140", PathImage(c.records));
    F1_LoadPath(140);
    ASSERT_NE(nullptr, TrajctTab);
    EXPECT_EQ(u32(kLinePathRecords * sizeof(VirRec)), BlockSize(TrajctTab));
    EXPECT_EQ(c.kept, TrajctRecords);
    for (int r = 0; r < 3; ++r)
      for (int w = 0; w < 8; ++w) EXPECT_EQ(w % 2 ? 3840 : r * 10 + w, TrajctTab[r].line[w]);
    int last = int(c.kept) - 1;
    EXPECT_EQ(i16(last * 10 + 2), TrajctTab[last].line[2]);
    if (c.kept < u32(kLinePathRecords)) EXPECT_EQ(0, TrajctTab[c.kept].line[3]);
  }
}

TEST_F(Loaders, CarListsCheckLengthsAndCounts) {
  std::vector<u8> lin;
  // List 0: count 3 with three records.
  PutBE32(lin, 2 + 24);
  PutBE16(lin, 3);
  for (int r = 0; r < 3; ++r) { PutBE16(lin, -r); PutBE16(lin, r); PutBE16(lin, 2); PutBE16(lin, 10 + r); }
  // List 1: claims 1000 records but holds one.
  PutBE32(lin, 2 + 8);
  PutBE16(lin, 1000);
  PutBE16(lin, 5); PutBE16(lin, 6); PutBE16(lin, 7); PutBE16(lin, 8);
  // List 2: its length runs past the file.
  PutBE32(lin, 5000);
  PutBE16(lin, 2);
  PutBE16(lin, 1); PutBE16(lin, 1); PutBE16(lin, 1); PutBE16(lin, 1);
  Write("F1G.LIN", lin);
  Write("F1B.LIN", {});
  F1_LoadCars();
  ASSERT_NE(nullptr, TabLinG[0]);
  EXPECT_EQ(3, TabLinG[0]->count);
  PasLine p;
  memcpy(&p, &TabLinG[0]->pas[2], sizeof(p));
  EXPECT_EQ(-2, p.x);
  EXPECT_EQ(12, p.length);
  EXPECT_EQ(1, TabLinG[1]->count);
  EXPECT_EQ(1, TabLinG[2]->count);  // cut to the 10 bytes the file still has
  for (int i = 3; i < kCarListsG; ++i) EXPECT_EQ(0, TabLinG[i]->count) << i;
  for (int i = 0; i < kCarListsB; ++i) EXPECT_EQ(0, TabLinB[i]->count);
  for (int i = 0; i < kCarListsR; ++i) ASSERT_NE(nullptr, TabLinR[i]);  // file missing
  F1_ReleaseCars();
  EXPECT_EQ(nullptr, TabLinG[0]);
}

TEST_F(Loaders, MessageListMissingOrOverlong) {
  EXPECT_EQ(nullptr, MountGraphMessageDATA(150));
  std::vector<u8> m;
  PutBE16(m, 40);
  PutBE16(m, 0); PutBE16(m, 0); PutBE16(m, 0); PutBE16(m, 0);
  PutBE16(m, -3); PutBE16(m, 4); PutBE16(m, 160); PutBE16(m, 9);
  Write("OCMP131", m);
  LineList *l = MountGraphMessageDATA(131);
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(2, l->count);
  PasLine p;
  memcpy(&p, &l->pas[1], sizeof(p));
  EXPECT_EQ(-3, p.x);
  EXPECT_EQ(160, p.colour);
  KX_Release(l);
}

TEST_F(Loaders, RecordedDriveRoundTrip) {
  std::vector<u8> a;
  PutBE16(a, 0);
  PutBE16(a, -20); PutBE16(a, 1); PutBE16(a, 65535); PutBE16(a, 0);
  a.resize(sizeof(AutoPlay) + 4096, 0);  // a longer file gives its record
  Write("AUTO129", a);
  a.resize(sizeof(AutoPlay));
  AutoPlay *rec = LoadDATA_Alloc_Ptr_AutoPlay("Auto", 129);
  ASSERT_NE(nullptr, rec);
  EXPECT_EQ(sizeof(AutoPlay), BlockSize(rec));
  EXPECT_EQ(-20, rec->frames[0].steering);
  EXPECT_EQ(65535, rec->frames[0].gearChange);
  EXPECT_EQ(0, rec->frames[1].accelerator);
  MyAutoPlay = rec;
  EXPECT_EQ(1, SaveAutoPlayRec(2));
  EXPECT_EQ(-20, MyAutoPlay->frames[0].steering);  // back in machine order
  std::vector<u8> saved = Read("AUTO129");
  ASSERT_EQ(sizeof(AutoPlay), saved.size());
  EXPECT_TRUE(std::equal(a.begin(), a.end(), saved.begin()));
  KX_Release(rec);
  MyAutoPlay = nullptr;
}

TEST_F(Loaders, RandomIsZeroInTheDemonstration) {
  AutoDemoMode = 1;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(0, F1_Random(100));
  AutoDemoMode = 0;
  for (int i = 0; i < 50; ++i) EXPECT_LE(F1_Random(6), 6);
}

class ParamRecord : public DataRoot {};

TEST_F(ParamRecord, MissingOrShortFileGivesFactoryRecord) {
  CircParamBlock factory;
  F1_InitDefault(&factory);
  for (size_t size : {size_t(0), size_t(1445)}) {
    SCOPED_TRACE(size);
    if (size) Write("CPRM128", std::vector<u8>(size, 0x11));
    CircParamBlock *b = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, memcmp(b, &factory, sizeof(factory)));
    KX_Release(b);
  }
}

TEST_F(ParamRecord, RoundTripKeepsTheRecordInMachineOrder) {
  CircParamBlock rec;
  F1_InitDefault(&rec);
  rec.langue = 3;
  rec.circuits[7].lapRecord = 123456;
  rec.chmpRace = 4;
  rec.chmpPositions[4] = 2;
  rec.chmpOrder[8][4] = 6;
  snprintf(rec.name, sizeof(rec.name), "Tester");
  CircParamBlock copy = rec;
  ASSERT_EQ(1, saveCircParam(&rec, "CPrm", 128, sizeof(rec)));
  EXPECT_EQ(0, memcmp(&rec, &copy, sizeof(rec)));
  std::vector<u8> file = Read("CPRM128");
  ASSERT_EQ(sizeof(rec), file.size());
  EXPECT_EQ(3, file[869]);
  EXPECT_TRUE(Read("CPRM128.TMP").empty());
  // Saving again over the existing file.
  rec.langue = 1;
  ASSERT_EQ(1, saveCircParam(&rec, "CPrm", 128, sizeof(rec)));
  CircParamBlock *b = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(0, memcmp(b, &rec, sizeof(rec)));
  KX_Release(b);
}

// The settings file may be rewritten by the game at any time: a longer one
// gives its record, the rest is not read.
TEST_F(ParamRecord, LongerFileGivesItsRecord) {
  CircParamBlock rec;
  F1_InitDefault(&rec);
  rec.langue = 2;
  rec.circuits[3].lapRecord = 4321;
  CircParamBlock expected = rec;
  F1_FormatTabCircParamData(&rec);
  std::vector<u8> file(reinterpret_cast<u8 *>(&rec), reinterpret_cast<u8 *>(&rec) + sizeof(rec));
  file.resize(file.size() + 4096, 0x5A);
  Write("CPRM128", file);
  CircParamBlock *b = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(0, memcmp(b, &expected, sizeof(expected)));
  KX_Release(b);
}

TEST_F(ParamRecord, ClampedOnLoad) {
  CircParamBlock rec;
  F1_InitDefault(&rec);
  rec.langue = 9;
  rec.timeExtdF1Nmr = 40;
  rec.modes[CTL_ACCEL] = 9999;
  memset(rec.name, 'n', sizeof(rec.name));
  F1_FormatTabCircParamData(&rec);
  Write("CPRM128", std::vector<u8>(reinterpret_cast<u8 *>(&rec), reinterpret_cast<u8 *>(&rec) + sizeof(rec)));
  CircParamBlock *b = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(0, b->langue);
  EXPECT_EQ(9, b->timeExtdF1Nmr);
  EXPECT_EQ(32, b->modes[CTL_ACCEL]);
  EXPECT_EQ(0, b->name[255]);
  KX_Release(b);
}

TEST_F(ParamRecord, FailedSaveIsReportedAndKeepsTheOldFile) {
  std::vector<u8> old(sizeof(CircParamBlock), 0x22);
  Write("CPRM128", old);
  // The temporary file cannot be created where a directory stands.
  fs::create_directory(root_ / "DATA" / "CPRM128.TMP");
  CircParamBlock rec;
  F1_InitDefault(&rec);
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EQ(0, saveCircParam(&rec, "CPrm", 128, sizeof(rec)));
  EXPECT_EQ(old, Read("CPRM128"));
}

#ifndef _WIN32
// The fatal paths end the process; under Wine they are covered by running
// racer.exe with missing files (the box is answered there).
class LoadersDeathTest : public Loaders {};

TEST_F(LoadersDeathTest, MissingOrBadCircuitEndsTheGame) {
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EXIT(MountCircDATA(131), ::testing::ExitedWithCode(1), "");
  Write("ROAD131", RoadImage(30));
  Write("TRJT131", PathImage());
  EXPECT_EXIT(MountCircDATA(131), ::testing::ExitedWithCode(1), "");
  Write("ROAD131", RoadImage(1997));
  EXPECT_EXIT(MountCircDATA(131), ::testing::ExitedWithCode(1), "");
  Write("ROAD131", RoadImage(300, 4 + 12 * 300));  // shorter than its count
  EXPECT_EXIT(MountCircDATA(131), ::testing::ExitedWithCode(1), "");
}

// Damaged steps end the game with the file's name, before any road is built.
TEST_F(LoadersDeathTest, CircuitStepsOutOfRangeEndTheGame) {
  KX_Flags_Var &= ~u32(FL_ERROR);  // the error report names the file
  Write("TRJT133", PathImage());
  struct Case { int word, step; i16 value; } const kCases[] = {
      {0, 50, 32767}, {0, 50, -128}, {1, 3, 128}, {2, 0, 400}, {3, 104, -1},
      {4, 7, 1001}, {5, 9, -5001}, {5, 9, 16001},
  };
  for (const Case &c : kCases) {
    std::vector<u8> image = RoadImage(100);
    size_t at = 4 + 12 * size_t(c.step) + 2 * size_t(c.word);
    image[at] = u8(u16(c.value) >> 8);
    image[at + 1] = u8(c.value);
    Write("ROAD133", image);
    EXPECT_EXIT(MountCircDATA(133), ::testing::ExitedWithCode(1), "ROAD133")
        << "word " << c.word << " of step " << c.step << " = " << c.value;
  }
  // Every curvature at its largest 16-bit value.
  std::vector<u8> image = RoadImage(100);
  for (int k = 0; k < kRoadSteps; ++k) {
    image[4 + 12 * k] = 0x7F;
    image[5 + 12 * k] = 0xFF;
  }
  Write("ROAD133", image);
  EXPECT_EXIT(MountCircDATA(133), ::testing::ExitedWithCode(1), "ROAD133");
}

// A fixed-size file cut short (or a circuit grown) ends the game with the
// file's name, as a missing required file does; the racing lines have no
// fixed size but must hold whole records, at least the recorder's 500.
TEST_F(LoadersDeathTest, DamagedFileLengthEndsTheGameNamingIt) {
  KX_Flags_Var &= ~u32(FL_ERROR);  // the error report names the file
  const size_t kRoad = sizeof(CircuitRoad), kPath = kSavedPathRecords * sizeof(VirRec);
  const size_t kDrive = sizeof(AutoPlay);
  // file on disk, size, the name the message gives, a recorded drive
  struct Case { const char *file; size_t size; const char *named; bool drive; } const kCases[] = {
      {"ROAD134", kRoad / 2, "ROAD134", false},    {"ROAD134", kRoad - 1, "ROAD134", false},
      {"ROAD134", kRoad + 1, "ROAD134", false},    {"ROAD134", kRoad + 4096, "ROAD134", false},
      {"TRJT134", kPath / 2, "TRJT134", false},    {"TRJT134", kPath - 1, "TRJT134", false},
      {"TRJT134", kPath + 4095, "TRJT134", false}, {"TRJT134", 16, "TRJT134", false},
      {"TMEX130", kTimeFileSize / 2, "TmEx130", false},
      {"TMEX130", kTimeFileSize - 1, "TmEx130", false},
      {"AUTO129", kDrive / 2, "Auto129", true},    {"AUTO129", kDrive - 1, "Auto129", true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size));
    Write("ROAD134", RoadImage(100));
    Write("TRJT134", PathImage());
    Write("TMEX130", std::vector<u8>(kTimeFileSize, 0));
    std::vector<u8> image = Read(c.file);
    if (image.empty()) image = std::vector<u8>(kDrive, 0);
    image.resize(c.size, 0x33);
    Write(c.file, image);
    ConcParm = 2;
    if (c.drive)
      EXPECT_EXIT(LoadDATA_Alloc_Ptr_AutoPlay("Auto", 129), ::testing::ExitedWithCode(1), c.named);
    else
      EXPECT_EXIT(MountCircDATA(134), ::testing::ExitedWithCode(1), c.named);
    fs::remove(root_ / "DATA" / c.file);
  }
}

TEST_F(LoadersDeathTest, MissingRacingLinesEndTheGame) {
  KX_Flags_Var |= FL_ERROR;
  Write("ROAD132", RoadImage(100));
  EXPECT_EXIT(MountCircDATA(132), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(LoadDATA_Alloc_Ptr("Nothing", 1), ::testing::ExitedWithCode(1), "");
}
#endif

}  // namespace
