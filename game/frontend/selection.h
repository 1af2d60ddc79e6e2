// The selection screens the main menu leads to: the arcade car, the circuit
// and the championship entry. Each returns 0 when the player cancelled
// (StartChampionnat: non-zero when it cancelled).
#pragma once
#include "kx_types.h"

i16 StartTimeExtendF1Choice();
// kind 0: choose a circuit for CircSel; kind 1: show the championship's race.
i16 CircuitSel(i16 kind, i16 race);
i16 StartChampionnat();
