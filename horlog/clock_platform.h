// The one seam to the machine's clock. Horlog.exe links the real one
// (clock_win.cpp); every test links the fake (clock_fake.cpp).
#pragma once
#include "timecalc.h"

// Current UTC time (whole seconds).
void ClockReadUtc(CivilTime *out);

// Sets the system clock to a UTC time; false when the system refuses.
bool ClockWriteUtc(const CivilTime &t);

// How long a query may take, in milliseconds: QueryCycle::kTimeoutMs; the
// fake clock's programs take a shorter one from their tests.
unsigned QueryTimeoutMs();
