// Plain choices in place of the selection screens: the first car, the first
// circuit, and a new championship.
#include <cstring>

#include "circprm.h"
#include "race_hooks.h"
#include "selection.h"

i16 StartTimeExtendF1Choice() {
  TimeExtdF1Nmr = 0;
  if (CircPrm) CircPrm->timeExtdF1Nmr = 0;
  return 1;
}

i16 CircuitSel(i16 kind, i16 race) {
  CircSel = kind == 1 ? race : 0;
  return 1;
}

i16 StartChampionnat() {
  if (!CircPrm) return 1;
  CircPrm->chmpRace = 0;
  CircPrm->chmpCar = 0;
  for (auto &p : CircPrm->chmpPositions) p = kRaceNotRun;
  return 0;
}
