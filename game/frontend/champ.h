// The championship: its state CurrentChmpnt, how it is kept in the parameter
// record (checked on load), what each race adds to it, the race table and
// the standings by the points scale.
#pragma once
#include "kx_types.h"

const int kChampRaces = 15;
const int kChampOpponents = 9;
const i16 kLastChampRace = kChampRaces - 1;
const int kChampNameMax = 19;  // characters the name field takes

struct ChampState {
  i16 race;                     // race being run, 0 to 14; -1 before the first
  i16 car;                      // the player's car, 0 to 9
  i16 positions[kChampRaces];   // the player's place 1 to 10; -1: not run
  char name[256];
  i16 order[kChampOpponents][kChampRaces];  // [j][r]: opponent j-th in race r
};
extern ChampState CurrentChmpnt;

// New championship: race -1, empty name, car 0, no positions (the opponents'
// order stays; each race overwrites its own column).
void InitChampParm();
// The stored championship into CurrentChmpnt; 0 when none is stored or the
// stored one is damaged (nothing copied). A finished one loads as race -1.
i16 LoadChampParm();
// CurrentChmpnt into the parameter record in memory.
void SaveChampParm();

// The player's grid place in race CurrentChmpnt.race: 10 in the first race,
// else the place reached in the race before.
i16 F1_ChampStartPlace();

// Records a finished race: the player's place (1 to 10) and the opponents'
// finishing order (car numbers 0 to 8, first finisher first).
void F1_ChampRecordRace(i16 race, i32 place, const u16 finishOrder[kChampOpponents]);

// One row of a table: -1 the player, else an opponent car 0 to 8.
struct ChampRow {
  i16 who;
  i32 points;
};
// The race table of a race finished in `place`: row k has place k + 1 and the
// points of that place; the other rows the opponents in finishing order.
void F1_ChampRaceTable(i32 place, const u16 finishOrder[kChampOpponents], const u16 bareme[12],
                       ChampRow rows[kChampOpponents + 1]);
// The standings over races 0 to c.race, best first (ties: the player, then
// the lower car number). Returns the player's row.
i32 F1_ChampStandings(const ChampState &c, const u16 bareme[12], ChampRow rows[kChampOpponents + 1]);
