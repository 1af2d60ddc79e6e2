// The championship: standings by the points scale and its tie rule, the race
// table, and the stored record: round trip, resume, a finished championship,
// and damaged records that must load as nothing stored.
#include <gtest/gtest.h>

#include <cstring>

#include "champ.h"
#include "circprm.h"
#include "results.h"
#include "select.h"
#include "shell.h"

namespace {

// Points by place, entry 0 being the first place; places 7 to 10 score nothing. The two entries
// past the tenth have no driver to take them.
const u16 kScale0[12] = {10, 6, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0};

// Gives every test a record with default contents and a championship not yet started. CircPrm
// points at record_, so what SaveChampParm writes can be read and spoiled field by field before
// LoadChampParm sees it.
class Champ : public ::testing::Test {
 protected:
  void SetUp() override {
    F1_InitDefault(&record_);
    CircPrm = &record_;
    InitChampParm();
  }
  // record_ goes away with the fixture, so the global pointer must not outlive it.
  void TearDown() override { CircPrm = nullptr; }
  CircParamBlock record_;
};

// Fills in the nine opponents in car number order, for tests where only the player's place
// matters.
void Identity(u16 order[kChampOpponents]) {
  for (int j = 0; j < kChampOpponents; ++j) order[j] = u16(j);
}

TEST_F(Champ, RaceTablePutsThePlayerOnItsPlace) {
  // The order holds the opponents alone, as they finished. The player in place 3 takes row 2,
  // marked by who -1, and everyone behind moves down a row: order[2], car 0, lands on row 3 and
  // order[8] on row 9.
  u16 order[kChampOpponents] = {4, 7, 0, 1, 2, 3, 5, 6, 8};
  ChampRow rows[10];
  F1_ChampRaceTable(3, order, kScale0, rows);
  EXPECT_EQ(4, rows[0].who);
  EXPECT_EQ(7, rows[1].who);
  EXPECT_EQ(-1, rows[2].who);
  EXPECT_EQ(4, rows[2].points);
  EXPECT_EQ(0, rows[3].who);
  EXPECT_EQ(8, rows[9].who);
  // Points belong to the row and not to the car, the player's row included.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(kScale0[k], rows[k].points) << k;
}

// One championship: places[r] is the player's place in race r and orders[r] the opponents as they
// finished. Only the first three rows are compared in full; playerRow counts from 0 and may lie
// further down.
struct StandingsCase {
  const char *what;
  int races;
  int places[3];
  u16 orders[3][kChampOpponents];
  int playerRow;
  ChampRow first[3];
};

TEST_F(Champ, StandingsByTheScaleWithTies) {
  const StandingsCase cases[] = {
      // One race won: 10 for the player, the first opponent gets 6 (place 2).
      {"won", 1, {1}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}}, 0, {{-1, 10}, {0, 6}, {1, 4}}},
      // Third place: the two ahead take 10 and 6, the player 4, then 3.
      {"third", 1, {3}, {{5, 2, 0, 1, 3, 4, 6, 7, 8}}, 2, {{5, 10}, {2, 6}, {-1, 4}}},
      // Player and car 3 tie on 16: the player is listed above it.
      {"player tie",
       2,
       {1, 2},
       {{3, 0, 1, 2, 4, 5, 6, 7, 8}, {3, 0, 1, 2, 4, 5, 6, 7, 8}},
       0,
       {{-1, 16}, {3, 16}, {0, 8}}},
      // Cars 6 and 2 tie ahead: lower car number first; the player on 0 comes
      // before the opponents that also have 0.
      {"opponent tie",
       2,
       {10, 10},
       {{6, 2, 0, 1, 3, 4, 5, 7, 8}, {2, 6, 0, 1, 3, 4, 5, 7, 8}},
       6,
       {{2, 16}, {6, 16}, {0, 8}}},
  };
  for (const StandingsCase &c : cases) {
    // Without a reset the places of the case before would still be there.
    InitChampParm();
    for (int r = 0; r < c.races; ++r) F1_ChampRecordRace(i16(r), c.places[r], c.orders[r]);
    // race is the index of the last race run, so two races give 1 and a championship not yet
    // started is -1.
    CurrentChmpnt.race = i16(c.races - 1);
    ChampRow rows[10];
    // In the last case cars 0, 1, 3 and 4 follow the tied pair with 8, 6, 4 and 2 points. The
    // player's 0 therefore comes on row 6, ahead of cars 5, 7 and 8.
    EXPECT_EQ(c.playerRow, F1_ChampStandings(CurrentChmpnt, kScale0, rows)) << c.what;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c.first[k].who, rows[k].who) << c.what << " row " << k;
      EXPECT_EQ(c.first[k].points, rows[k].points) << c.what << " row " << k;
    }
    bool seen[10] = {};
    // Adding 1 maps who from -1..8 to 0..9. Ten rows that set ten flags leave no room for a driver
    // listed twice.
    for (const ChampRow &row : rows) seen[row.who + 1] = true;
    for (bool s : seen) EXPECT_TRUE(s) << c.what << ": every driver listed once";
  }
}

TEST_F(Champ, NothingStoredLoadsNothing) {
  // 5 is a marker: it survives only if a load that finds nothing leaves the championship in memory
  // alone.
  CurrentChmpnt.race = 5;
  EXPECT_EQ(0, LoadChampParm());
  EXPECT_EQ(5, CurrentChmpnt.race);
}

TEST_F(Champ, StoredAfterRaceThreeResumesWithItsPlaces) {
  u16 order[kChampOpponents];
  Identity(order);
  std::strcpy(CurrentChmpnt.name, "Ada");
  CurrentChmpnt.car = 7;
  const int places[4] = {10, 4, 2, 6};
  for (int r = 0; r < 4; ++r) F1_ChampRecordRace(i16(r), places[r], order);
  // Index 3 means four races run, matching the four places recorded above.
  CurrentChmpnt.race = 3;
  SaveChampParm();
  EXPECT_EQ(3, record_.chmpRace);
  EXPECT_EQ(6, record_.chmpPositions[3]);
  // The first race not run carries kRaceNotRun in the record; after loading, the same entry reads
  // -1 in memory.
  EXPECT_EQ(kRaceNotRun, record_.chmpPositions[4]);

  // Memory starts afresh here, so the values checked after the load come from the record.
  InitChampParm();
  ASSERT_EQ(1, LoadChampParm());
  EXPECT_EQ(3, CurrentChmpnt.race);
  EXPECT_EQ(7, CurrentChmpnt.car);
  EXPECT_STREQ("Ada", CurrentChmpnt.name);
  EXPECT_EQ(6, CurrentChmpnt.positions[3]);
  EXPECT_EQ(-1, CurrentChmpnt.positions[4]);
}

// A finished championship is a valid record, so the load returns 1, but race comes back as -1 and
// the next race is the first of a new one. The return value is what tells this from a damaged
// record.
TEST_F(Champ, FinishedChampionshipLoadsAsNew) {
  u16 order[kChampOpponents];
  Identity(order);
  for (int r = 0; r < kChampRaces; ++r) F1_ChampRecordRace(i16(r), 1, order);
  CurrentChmpnt.race = kLastChampRace;
  SaveChampParm();
  ASSERT_EQ(1, LoadChampParm());
  EXPECT_EQ(-1, CurrentChmpnt.race);
}

TEST_F(Champ, DamagedRecordsLoadAsNothingStored) {
  u16 order[kChampOpponents];
  Identity(order);
  for (int r = 0; r < 3; ++r) F1_ChampRecordRace(i16(r), 5, order);
  CurrentChmpnt.race = 2;
  CurrentChmpnt.car = 4;
  SaveChampParm();
  // Each damage is applied to a fresh copy of this record, so one fault cannot hide behind
  // another. The load right after it proves that the unspoiled record is accepted.
  const CircParamBlock good = record_;
  ASSERT_EQ(1, LoadChampParm());

  struct Damage {
    const char *what;
    void (*spoil)(CircParamBlock &);
  };
  // With race 2 stored, races 0 to 2 are checked. chmpOrder is indexed by rank among the
  // opponents, then by race. The numbers sit just past the valid ranges: places run 1 to 10, cars
  // 0 to 9, opponents 0 to 8. 65534 is -2 in 16 bits.
  const Damage damages[] = {
      {"race 15", [](CircParamBlock &b) { b.chmpRace = 15; }},
      {"race -2", [](CircParamBlock &b) { b.chmpRace = 65534; }},
      {"car 10", [](CircParamBlock &b) { b.chmpCar = 10; }},
      {"place 0 in a race run", [](CircParamBlock &b) { b.chmpPositions[1] = 0; }},
      {"place 11", [](CircParamBlock &b) { b.chmpPositions[2] = 11; }},
      {"race run without place", [](CircParamBlock &b) { b.chmpPositions[0] = kRaceNotRun; }},
      {"opponent 9", [](CircParamBlock &b) { b.chmpOrder[4][1] = 9; }},
      {"opponent 40000", [](CircParamBlock &b) { b.chmpOrder[0][0] = 40000; }},
      {"opponent twice", [](CircParamBlock &b) { b.chmpOrder[8][2] = b.chmpOrder[0][2]; }},
  };
  for (const Damage &d : damages) {
    record_ = good;
    d.spoil(record_);
    // This sets race to -1, so a load that copied the stored race before finding the damage would
    // show.
    InitChampParm();
    EXPECT_EQ(0, LoadChampParm()) << d.what;
    EXPECT_EQ(-1, CurrentChmpnt.race) << d.what << ": nothing copied";
  }
  // Races not run yet may hold anything.
  record_ = good;
  // Race 9 lies beyond the stored race 2, so neither its order nor its place is checked.
  record_.chmpOrder[3][9] = 12345;
  record_.chmpPositions[9] = 77;
  EXPECT_EQ(1, LoadChampParm());
}

TEST_F(Champ, NameIsTerminatedWhateverTheRecordHolds) {
  u16 order[kChampOpponents];
  Identity(order);
  F1_ChampRecordRace(0, 1, order);
  CurrentChmpnt.race = 0;
  SaveChampParm();
  // The whole field is filled and no zero is left in it. A length of 255 shows that the load puts
  // its own terminator in the last byte.
  std::memset(record_.name, 'x', sizeof record_.name);
  ASSERT_EQ(1, LoadChampParm());
  EXPECT_EQ(255u, std::strlen(CurrentChmpnt.name));
}

TEST(Grids, CellsFromPointsWithBorders) {
  struct Case {
    i16 x, y;
    i16 circuit;
  } circuits[] = {
      {23, 45, 0},    {142, 45, 0},  {143, 45, 1},   // the border x 143 is the right cell's
      {626, 430, 14}, {400, 173, 8}, {23, 302, 10},  // y 302 starts row 2
  };
  for (const Case &c : circuits) EXPECT_EQ(c.circuit, F1_CircuitCellAt(MPoint{c.x, c.y})) << c.x << "," << c.y;
  // Cars stand five to a row, so the last column of the second row is car 9. As with the circuits,
  // a border belongs to the cell after it: x 134 is column 1 and y 273 is already row 1.
  struct CarCase {
    i16 x, y;
    i16 car;
  } cars[] = {{11, 211, 0}, {133, 211, 0}, {134, 211, 1}, {629, 335, 9}, {11, 273, 5}};
  for (const CarCase &c : cars) EXPECT_EQ(c.car, F1_CarCellAt(MPoint{c.x, c.y})) << c.x << "," << c.y;

  // Every point strictly inside a grid lands in a cell that holds it or
  // whose border it is on.
  for (i16 y = i16(kCarGrid.top + 1); y < kCarGrid.bottom; y = i16(y + 7))
    for (i16 x = i16(kCarGrid.left + 1); x < kCarGrid.right; x = i16(x + 5)) {
      // Goes from point to cell number and back to the rectangle. The comparison includes the
      // edges because a border point is given to one of its two neighbours.
      MRect r = F1_CarCell(F1_CarCellAt(MPoint{x, y}));
      EXPECT_TRUE(x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) << x << "," << y;
    }
}

// Five frames to a row, 121 pixels apart, with rows 129 apart. Race 7 is column 2 of row 1: 22 + 2
// x 121 - 1 = 263.
TEST(Grids, ChampionshipFramesMoveLeftOnePixelPerRow) {
  struct Case {
    i16 race, left, top;
  } cases[] = {{0, 22, 44}, {4, 506, 44}, {5, 21, 173}, {7, 263, 173}, {10, 20, 302}, {14, 504, 302}};
  for (const Case &c : cases) {
    MRect f = F1_CircuitFrame(c.race);
    EXPECT_EQ(c.left, f.left) << c.race;
    EXPECT_EQ(c.top, f.top) << c.race;
    EXPECT_EQ(c.left + 106, f.right) << c.race;
    EXPECT_EQ(c.top + 106, f.bottom) << c.race;
    MRect cell = F1_CircuitCell(c.race);
    EXPECT_EQ(cell.left - c.race / 5, f.left) << c.race;
  }
}

TEST(Results, OnlyContinueAfterTheLastRace) {
  for (i16 race : {i16(0), i16(13), i16(14)}) {
    MRect store, cont, menu;
    F1_ResultButtons(race, &store, &cont, &menu);
    bool last = race == kLastChampRace;
    // After the last race a click at these points must miss, so the store and menu rectangles must
    // not contain them.
    EXPECT_EQ(!last, SPtInMRect(MPoint{150, 410}, store)) << race;
    EXPECT_EQ(!last, SPtInMRect(MPoint{490, 410}, menu)) << race;
    EXPECT_TRUE(SPtInMRect(MPoint{320, 410}, cont)) << race;
  }
}

// The palette name is the picture name and one character for the car counted from 1. Car 9 would
// need two digits, so it gets a, which keeps the name at eight characters.
TEST(Results, EndPictureAndPalettePerStandingAndCar) {
  struct Case {
    i16 kind, car;
    const char *picture, *palette;
    i32 song;
  } cases[] = {
      {1, 0, "WINCOMP", "WINCOMP1", 4},  {1, 9, "WINCOMP", "WINCOMPa", 4},
      {2, 4, "VICTORI", "VICTORI5", 6},  {3, 8, "DEFAITE", "DEFAITE9", 5},
      {3, 9, "DEFAITE", "DEFAITEa", 5},
  };
  for (const Case &c : cases) {
    char name[16];
    F1_EndPalette(c.kind, c.car, name, sizeof name);
    EXPECT_STREQ(c.picture, F1_EndPicture(c.kind));
    EXPECT_STREQ(c.palette, name);
    EXPECT_EQ(c.song, F1_EndMusic(c.kind));
  }
}

}  // namespace
