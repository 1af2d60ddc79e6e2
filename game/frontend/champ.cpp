// The championship state, its copy in the parameter record and the points:
// the race table of one race and the standings over the races run.
#include "champ.h"

#include <cstring>

#include "circprm.h"

// Keeps one championship in CurrentChmpnt and turns its places and finishing orders into points.
// LoadChampParm fills it from CircPrm once the stored values pass a range check,
// F1_ChampRecordRace writes one race's column, and SaveChampParm copies the state back. Totals are
// not stored: F1_ChampStandings adds them up again from race 0 to the current race. Recording does
// not advance that race number, so it is left to the caller.
ChampState CurrentChmpnt = {-1, 0, {}, {}, {}};

namespace {

// The fields later used as indexes: race, car, the places of the races run
// and, per race run, nine distinct opponents 0 to 8.
bool StoredChampionshipSound(const CircParamBlock &b) {
  // The stored word is unsigned, so 65535 reads back as -1, the state before the first race; the
  // loop below then has nothing to check.
  i16 race = i16(b.chmpRace);
  if (race < -1 || race > kLastChampRace) return false;
  if (b.chmpCar > 9) return false;
  for (int r = 0; r <= race; ++r) {
    u16 place = b.chmpPositions[r];
    if (place < 1 || place > 10) return false;
    u16 seen = 0;
    for (int j = 0; j < kChampOpponents; ++j) {
      u16 car = b.chmpOrder[j][r];
      // One bit per car: car 3 sets bit 3, and a second 3 in the same race finds it set and fails.
      // Nine distinct values below nine mean each opponent appears exactly once.
      if (car >= kChampOpponents || (seen & (1u << car))) return false;
      seen = u16(seen | (1u << car));
    }
  }
  return true;
}

}  // namespace

void InitChampParm() {
  CurrentChmpnt.race = -1;
  CurrentChmpnt.name[0] = 0;
  CurrentChmpnt.car = 0;
  for (int r = 0; r < kChampRaces; ++r) CurrentChmpnt.positions[r] = -1;
}

i16 LoadChampParm() {
  if (!CircPrm || CircPrm->chmpRace == kNoChampionship) return 0;
  if (!StoredChampionshipSound(*CircPrm)) return 0;
  ChampState &c = CurrentChmpnt;
  c.race = i16(CircPrm->chmpRace);
  c.car = i16(CircPrm->chmpCar);
  // Places after the current race are copied unchecked; F1_ChampStandings stops at that race and
  // skips values outside 1 to 10.
  for (int r = 0; r < kChampRaces; ++r) c.positions[r] = i16(CircPrm->chmpPositions[r]);
  std::memcpy(c.name, CircPrm->name, sizeof c.name);
  // The name is not part of the check, so its end is forced here.
  c.name[sizeof c.name - 1] = 0;
  for (int j = 0; j < kChampOpponents; ++j)
    for (int r = 0; r < kChampRaces; ++r) c.order[j][r] = i16(CircPrm->chmpOrder[j][r]);
  if (c.race == kLastChampRace) c.race = -1;
  return 1;
}

void SaveChampParm() {
  if (!CircPrm) return;
  const ChampState &c = CurrentChmpnt;
  CircPrm->chmpRace = u16(c.race);
  CircPrm->chmpCar = u16(c.car);
  for (int r = 0; r < kChampRaces; ++r) CircPrm->chmpPositions[r] = u16(c.positions[r]);
  std::memcpy(CircPrm->name, c.name, sizeof CircPrm->name);
  CircPrm->name[sizeof CircPrm->name - 1] = 0;
  for (int j = 0; j < kChampOpponents; ++j)
    for (int r = 0; r < kChampRaces; ++r) CircPrm->chmpOrder[j][r] = u16(c.order[j][r]);
}

i16 F1_ChampStartPlace() {
  i16 race = CurrentChmpnt.race;
  if (race <= 0 || race > kLastChampRace) return 10;
  i16 place = CurrentChmpnt.positions[race - 1];
  // A race without a valid place, such as -1, also starts the player from 10.
  return place >= 1 && place <= 10 ? place : 10;
}

void F1_ChampRecordRace(i16 race, i32 place, const u16 finishOrder[kChampOpponents]) {
  if (race < 0 || race > kLastChampRace) return;
  CurrentChmpnt.positions[race] = i16(place);
  for (int j = 0; j < kChampOpponents; ++j) CurrentChmpnt.order[j][race] = i16(finishOrder[j]);
}

void F1_ChampRaceTable(i32 place, const u16 finishOrder[kChampOpponents], const u16 bareme[12],
                       ChampRow rows[kChampOpponents + 1]) {
  int next = 0;
  for (int k = 0; k <= kChampOpponents; ++k) {
    rows[k].points = bareme[k];
    // With place 3, rows 0 and 1 take the first two finishers, row 2 the player and row 3 the
    // third finisher. The modulo keeps the index inside finishOrder when place matches no row.
    rows[k].who = k + 1 == place ? -1 : i16(finishOrder[next++ % kChampOpponents]);
  }
}

i32 F1_ChampStandings(const ChampState &c, const u16 bareme[12], ChampRow rows[kChampOpponents + 1]) {
  i32 opponent[kChampOpponents] = {};
  i32 player = 0;
  for (int r = 0; r <= c.race && r < kChampRaces; ++r) {
    i32 place = c.positions[r];
    // Skips the whole race, opponents included, when the player has no valid place in it.
    if (place < 1 || place > 10) continue;
    player += bareme[place - 1];
    for (int j = 0; j < kChampOpponents; ++j) {
      i32 car = c.order[j][r];
      if (car < 0 || car >= kChampOpponents) continue;
      // Opponents behind the player are one place further down the scale.
      opponent[car] += bareme[j < place - 1 ? j : j + 1];
    }
  }
  // Best first; a tie puts the player first, then the lower car number.
  int n = 0;
  i32 playerRow = 0;
  bool placed[kChampOpponents] = {};
  bool playerPlaced = false;
  // Each pass finds the best total not yet placed and writes every row that has it, so at least
  // one row is added and the loop ends at ten.
  while (n <= kChampOpponents) {
    i32 best = -1;
    if (!playerPlaced) best = player;
    for (int k = 0; k < kChampOpponents; ++k)
      if (!placed[k] && opponent[k] > best) best = opponent[k];
    if (!playerPlaced && player == best) {
      playerRow = n;
      rows[n++] = ChampRow{-1, player};
      playerPlaced = true;
    }
    for (int k = 0; k < kChampOpponents; ++k) {
      if (!placed[k] && opponent[k] == best) {
        rows[n++] = ChampRow{i16(k), opponent[k]};
        placed[k] = true;
      }
    }
  }
  return playerRow;
}
