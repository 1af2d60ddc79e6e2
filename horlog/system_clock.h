// CSystemClock: the PC's clock as seconds since 1970, read and set through the
// clock seam.
#pragma once
#include <cstdint>

class CSystemClock {
 public:
  // Current UTC time in seconds since 1970.
  int64_t GetTime() const;
  // Sets the clock; 1 on success, 0 on failure or a time it cannot hold.
  int SetTime(int64_t seconds) const;
  static int DaysInYear(int year);
};
