// Data-file records: converters round-trip through file order, the circuit
// checks and step patches, the parameter record's defaults and clamps.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "circprm.h"
#include "data_files.h"
#include "kx_file.h"

namespace {

// Fills a record with bytes from a fixed seed.
template <typename T>
void Scramble(T *rec, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, so a failure repeats with the same
  // bytes on another machine.
  std::mt19937 rng(seed);
  u8 *b = reinterpret_cast<u8 *>(rec);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = u8(rng());
}

// Swapping bytes twice gives the original back, so one converter serves both reading and writing.
// The whole record is compared, which also shows a field converted in one pass but not in the
// other.
template <typename T, typename F>
void ExpectSelfInverse(F convert, unsigned seed) {
  SCOPED_TRACE(seed);
  T rec, copy;
  Scramble(&rec, seed);
  memcpy(&copy, &rec, sizeof(T));
  convert(&rec);
  convert(&rec);
  EXPECT_EQ(0, memcmp(&rec, &copy, sizeof(T)));
}

TEST(GameFormats, ConvertersAreTheirOwnInverse) {
  for (unsigned seed : {1u, 2u, 77u}) {
    ExpectSelfInverse<RoadStep>(F1_FormatTabPasData, seed);
    ExpectSelfInverse<CircuitRoad>(F1_FormatRoadData, seed);
    ExpectSelfInverse<TimeRecord>(F1_FormatOneTimeExtendData, seed);
    // Here the record type is an array, so &rec is a pointer to an array; the lambda unwraps it
    // for a converter that takes the array.
    ExpectSelfInverse<TimeRecord[kTimeRecords]>(
        [](TimeRecord(*r)[kTimeRecords]) { F1_FormatAllTimeExtendRecData(*r); }, seed);
    ExpectSelfInverse<VirRec>(F1_FormatVirRecData, seed);
    ExpectSelfInverse<PasLine>(F1_FormatPasLineData, seed);
    ExpectSelfInverse<AutoPlayPas>(F1_FormatAutoPlayPasData, seed);
    ExpectSelfInverse<AutoPlay>(F1_FormatAutoPlayData, seed);
    ExpectSelfInverse<CircuitParam>(F1_FormatCircuitParamData, seed);
    ExpectSelfInverse<CircParamBlock>(F1_FormatTabCircParamData, seed);
  }
}

TEST(GameFormats, RoadStepReadsBigEndian) {
  // High byte first: FF FA is -6 as a signed word, 01 2C is 256 + 44 = 300 and 03 E8 is 768 + 232
  // = 1000.
  const u8 file[12] = {0xFF, 0xFA, 0x00, 0x08, 0x00, 0x0B, 0x01, 0x2C, 0x03, 0xE8, 0x00, 0x00};
  RoadStep s;
  memcpy(&s, file, sizeof(s));
  F1_FormatTabPasData(&s);
  EXPECT_EQ(-6, s.curvature);
  EXPECT_EQ(8, s.slope);
  EXPECT_EQ(11, s.surface);
  EXPECT_EQ(300, s.object);
  EXPECT_EQ(1000, s.marking);
}

// Swapping twice would hide a field converted by mistake, so this test converts once and compares
// with the untouched copy.
TEST(GameFormats, CircParamConverterLeavesNameAndReservedBytes) {
  CircParamBlock b;
  Scramble(&b, 5);
  CircParamBlock copy;
  memcpy(&copy, &b, sizeof(b));
  F1_FormatTabCircParamData(&b);
  EXPECT_EQ(0, memcmp(b.name, copy.name, sizeof(b.name)));
  for (int i = 0; i < kCircuits; ++i)
    EXPECT_EQ(0, memcmp(b.circuits[i].reserved12, copy.circuits[i].reserved12, 32));
  // A converted word reads as the big-endian value of the file bytes.
  const u8 *raw = reinterpret_cast<const u8 *>(&copy);
  EXPECT_EQ(KX_ReadMLWord(raw + 868), b.langue);
  // A row of the order table is 15 words, 30 bytes: row 8, column 14 lies at 1176 + 240 + 28 =
  // 1444. The next check counts 56 bytes to a circuit, so circuit 3's lap record is at 168 + 4 =
  // 172.
  EXPECT_EQ(KX_ReadMLWord(raw + 1176 + 30 * 8 + 2 * 14), b.chmpOrder[8][14]);
  EXPECT_EQ(i32(KX_ReadMLLong(raw + 56 * 3 + 4)), b.circuits[3].lapRecord);
}

TEST(GameFormats, LineListConverterFollowsItsCount) {
  // count 2 in file order, then two records, then a word past the list.
  std::vector<u8> img = {0, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0xFF, 0xFE, 0, 6, 0, 7, 0, 8, 0xAB, 0xCD};
  std::vector<u8> orig = img;
  LineList *list = reinterpret_cast<LineList *>(img.data());
  // With true the count is still in file order and has to be turned before it can bound the loop;
  // with false it is native and is turned back. Mixing them up would read a count of 512 for 2.
  F1_FormatGraphData(list, true);
  EXPECT_EQ(2, list->count);
  PasLine second;
  // The list is a 2-byte count and then 8-byte records, so the second record starts at 2 + 8 = 10.
  // The copy avoids reading a record through a pointer into a byte vector.
  memcpy(&second, img.data() + 10, sizeof(second));
  EXPECT_EQ(-2, second.x);
  EXPECT_EQ(0xAB, img[18]);  // beyond the count: untouched
  F1_FormatGraphData(list, false);
  EXPECT_EQ(orig, img);
}

TEST(GameFormats, LineListBytesFitTheBlock) {
  // The result is 2 bytes for the count plus 8 for a record, cut to whole records that fit. Three
  // records need 26; in 25 bytes two fit, giving 18. A block too small for the count itself gives
  // 0.
  struct Case { u32 count, size, bytes; } cases[] = {
      {0, 2, 2}, {3, 26, 26}, {3, 25, 18}, {100, 10, 10}, {1, 1, 0}, {65535, 0, 0},
  };
  for (auto &c : cases) EXPECT_EQ(c.bytes, F1_LineListBytes(c.count, c.size)) << c.count << " " << c.size;
}

class RoadPatch : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&road, 0, sizeof(road));
    // Steps 1 and 2 get values of their own below, so a value found elsewhere tells which step it
    // was copied from.
    for (int i = 0; i < kRoadSteps; ++i) {
      road.steps[i].surface = 20;
      road.steps[i].object = 30;
    }
    road.steps[1].surface = 21;
    road.steps[1].object = 31;
    road.steps[2].surface = 22;
    road.steps[2].object = 32;
  }
  CircuitRoad road;
};

TEST_F(RoadPatch, ShortCircuitGetsItsEndsFilled) {
  // 497 is the highest count still filled: steps 498 and 499, just past the course, take their
  // surface and object from step 2, and step 0 takes them from step 1.
  road.stepCount = 497;
  F1_PatchRoadSteps(&road);
  EXPECT_EQ(1000, road.steps[1].marking);
  EXPECT_EQ(1000, road.steps[2].marking);
  for (int k : {498, 499}) {
    EXPECT_EQ(22, road.steps[k].surface);
    EXPECT_EQ(32, road.steps[k].object);
  }
  // Filling covers two steps, n + 1 and n + 2; step 500 is the first one left alone.
  EXPECT_EQ(20, road.steps[500].surface);
  EXPECT_EQ(21, road.steps[0].surface);
  EXPECT_EQ(31, road.steps[0].object);
}

TEST_F(RoadPatch, LongCircuitKeepsItsSteps) {
  // One step more than in the test above and the copies stop, step 0 included. The markings on
  // steps 1 and 2 are set all the same.
  road.stepCount = 498;
  F1_PatchRoadSteps(&road);
  EXPECT_EQ(1000, road.steps[1].marking);
  EXPECT_EQ(1000, road.steps[2].marking);
  EXPECT_EQ(20, road.steps[499].surface);
  EXPECT_EQ(30, road.steps[500].object);
  EXPECT_EQ(20, road.steps[0].surface);
}

TEST_F(RoadPatch, CheckpointIsNeverCopied) {
  road.stepCount = 200;
  // Surface 11 must not appear twice, so the steps that would receive it keep their own 20. The
  // object is copied regardless, as the 32 and 31 below show.
  road.steps[2].surface = 11;
  road.steps[1].surface = 11;
  F1_PatchRoadSteps(&road);
  EXPECT_EQ(20, road.steps[201].surface);
  EXPECT_EQ(32, road.steps[201].object);
  EXPECT_EQ(20, road.steps[0].surface);
  EXPECT_EQ(31, road.steps[0].object);
}

// The step count's range, and the file's whole length: a course cut short
// (even where its count would still fit) or grown is damaged.
TEST(GameFormats, RoadImageChecksCountAndLength) {
  CircuitRoad road;
  memset(&road, 0, sizeof(road));
  // A whole file is 4 + 12 * 2001 = 24016 bytes, and the count may run from 31 to 1996. The size 4
  // + 12 * 205 would hold the 200 steps and a few after them, yet it is refused.
  struct Case { u16 steps; u32 size; bool ok; } cases[] = {
      {30, 24016, false},  {31, 24016, true},   {1996, 24016, true}, {1997, 24016, false},
      {0, 24016, false},   {200, 4 + 12 * 205, false}, {200, 24016 / 2, false},
      {200, 24015, false}, {200, 24017, false}, {200, 24016 + 4096, false},
      {200, 3, false},     {200, 0, false},
  };
  for (auto &c : cases) {
    road.stepCount = c.steps;
    EXPECT_EQ(c.ok, F1_RoadImageValid(&road, c.size)) << c.steps << " " << c.size;
  }
}

// Racing lines: whole 16-byte records, at least the 500 the recorder writes.
TEST(GameFormats, PathFileLength) {
  // 500 records of 16 bytes are 8000. 7984 is whole but one record short; 8001 is long enough but
  // not whole.
  struct Case { u32 size; bool ok; } const cases[] = {
      {0, false},    {16, false},   {4000, false}, {7984, false}, {7999, false},
      {8000, true},  {8001, false}, {8016, true},  {8000 + 4096, true}, {32016, true},
      {32016 + 15, false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.ok, F1_PathSizeValid(c.size)) << c.size;
}

// The ranges the road arithmetic carries; steps past n + 4 are never read.
TEST(GameFormats, RoadImageChecksStepValues) {
  CircuitRoad road;
  memset(&road, 0, sizeof(road));
  road.stepCount = 100;
  ASSERT_TRUE(F1_RoadImageValid(&road, sizeof road));
  // word is the index of a 16-bit field in the step, in file order: 0 curvature, 1 slope, 2
  // surface, 3 object, 4 marking. The rows sit on both sides of a limit, such as 399 and 400 for
  // the surface.
  struct Case { int word; i16 value; bool ok; } const cases[] = {
      {0, 127, true},   {0, -127, true},   {0, 128, false},  {0, -32768, false},
      {1, 127, true},   {1, -128, false},  {2, 399, true},   {2, 400, false},
      {2, -1, false},   {3, 399, true},    {3, -7, false},   {4, 1000, true},
      {4, 1001, false}, {4, -1, false},    {5, -5000, true}, {5, -5001, false},
      {5, 16000, true}, {5, 16001, false},
  };
  for (const Case &c : cases) {
    // With 100 steps the checks reach step 104, so the first, a middle and the last checked step
    // are tried.
    for (int step : {0, 50, 104}) {
      CircuitRoad bad = road;
      reinterpret_cast<i16 *>(&bad.steps[step])[c.word] = c.value;
      EXPECT_EQ(c.ok, F1_RoadImageValid(&bad, sizeof bad)) << c.word << " = " << c.value << " at " << step;
    }
    // Step 105 is the first one outside the check, so even a bad value there leaves the image
    // valid.
    CircuitRoad beyond = road;
    reinterpret_cast<i16 *>(&beyond.steps[105])[c.word] = c.value;
    EXPECT_TRUE(F1_RoadImageValid(&beyond, sizeof beyond));
  }
}

TEST(GameFormats, FactoryRecord) {
  CircParamBlock b;
  // Random bytes first, so a field that F1_InitDefault fails to set does not pass by being zero
  // already.
  Scramble(&b, 9);
  F1_InitDefault(&b);
  const u16 keys[7] = {40, 38, 0, 17, 32, 39, 37};
  for (int c = 0; c < kControls; ++c) {
    // A default control has its key code as its mode too, which marks it as a named key and not a
    // typed character.
    EXPECT_EQ(keys[c], b.keys[c]);
    EXPECT_EQ(keys[c], b.modes[c]);
  }
  EXPECT_EQ(0, b.langue);
  EXPECT_EQ(3, b.snd);
  EXPECT_EQ(2, b.conc);
  EXPECT_EQ(1, b.bv);
  EXPECT_EQ(3, b.simplifie);
  EXPECT_EQ(3, b.graphBufMode);
  EXPECT_EQ(2, b.soundSwitch);
  EXPECT_EQ(3, b.music);
  EXPECT_EQ(0, b.timeExtdF1Nmr);
  EXPECT_EQ(64536, b.chmpRace);
  EXPECT_EQ(2400, b.circuits[0].lapRecord);
  EXPECT_EQ(2280, b.circuits[14].lapRecord);
  EXPECT_EQ(0, b.name[0]);
  // The factory record is already inside every clamp.
  CircParamBlock c;
  memcpy(&c, &b, sizeof(b));
  F1_ClampCircParam(&c);
  EXPECT_EQ(0, memcmp(&b, &c, sizeof(b)));
}

TEST(GameFormats, ClampsEveryIndex) {
  CircParamBlock b;
  // Starting from the factory record leaves valid values around the bad ones set below, so the
  // clamp is seen acting on those alone.
  F1_InitDefault(&b);
  b.langue = 5;
  b.snd = 9;
  b.conc = 4;
  b.bv = 0;
  b.simplifie = 5;
  b.graphBufMode = 0;
  b.soundSwitch = 12;
  b.music = 7;
  b.timeExtdF1Nmr = 10;
  b.chmpRace = 15;
  b.chmpCar = 200;
  // 0 and 11 are no finishing places and become "not run"; 7 is kept.
  b.chmpPositions[3] = 0;
  b.chmpPositions[4] = 11;
  b.chmpPositions[5] = 7;
  b.chmpOrder[2][6] = 300;
  b.modes[CTL_BRAKE] = 4000;  // not a key-map index
  b.modes[CTL_ACCEL] = MODE_TYPED;
  b.keys[CTL_ACCEL] = 'a';
  b.modes[CTL_LEFT] = MODE_TYPED;
  // 700 is no character, so this typed assignment is dropped for the factory key 37.
  b.keys[CTL_LEFT] = 700;
  b.modes[CTL_RIGHT] = MODE_JOYSTICK;
  b.keys[CTL_RIGHT] = 0x8000;
  // Leaves the name without a terminator; the clamp writes a zero into byte 255, which is what
  // makes strlen below stop at 255.
  memset(b.name, 'x', sizeof(b.name));
  F1_ClampCircParam(&b);
  // Not all fields go to the nearest limit: a language of 5 falls back to 0, while a sound mode of
  // 9 stops at 3.
  EXPECT_EQ(0, b.langue);
  EXPECT_EQ(3, b.snd);
  EXPECT_EQ(3, b.conc);
  EXPECT_EQ(1, b.bv);
  EXPECT_EQ(3, b.simplifie);
  EXPECT_EQ(1, b.graphBufMode);
  EXPECT_EQ(9, b.soundSwitch);
  EXPECT_EQ(3, b.music);
  EXPECT_EQ(9, b.timeExtdF1Nmr);
  EXPECT_EQ(kNoChampionship, b.chmpRace);
  EXPECT_EQ(9, b.chmpCar);
  EXPECT_EQ(kRaceNotRun, b.chmpPositions[3]);
  EXPECT_EQ(kRaceNotRun, b.chmpPositions[4]);
  EXPECT_EQ(7, b.chmpPositions[5]);
  EXPECT_EQ(9, b.chmpOrder[2][6]);
  // A mode that is no valid index resets mode and key together, so the pair cannot disagree.
  EXPECT_EQ(17, b.modes[CTL_BRAKE]);
  EXPECT_EQ(17, b.keys[CTL_BRAKE]);
  EXPECT_EQ(MODE_TYPED, b.modes[CTL_ACCEL]);
  EXPECT_EQ('a', b.keys[CTL_ACCEL]);
  EXPECT_EQ(37, b.modes[CTL_LEFT]);
  EXPECT_EQ(MODE_JOYSTICK, b.modes[CTL_RIGHT]);
  EXPECT_EQ(0x8000, b.keys[CTL_RIGHT]);
  EXPECT_EQ(0, b.name[255]);
  EXPECT_EQ(255u, strlen(b.name));
}

}  // namespace
