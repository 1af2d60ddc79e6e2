// The clock correction decision: from the server's and the PC's time and the
// settings, the status text, whether the clock is set and whether the tool ends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct CorrectionInput {
  int64_t server = 0;   // server's time, seconds since 1970
  int64_t local = 0;    // PC's time, seconds since 1970
  uint32_t max = 0;     // largest correction in seconds, 0 = no limit
  bool set = true;      // really set the clock
  bool often = true;    // false: get the time once, then end
};

struct CorrectionResult {
  std::string status;
  bool setterCalled = false;
  bool endTool = false;
};

// setter sets the clock to the given seconds since 1970 and returns success.
CorrectionResult DecideCorrection(const CorrectionInput &in,
                                  const std::function<bool(int64_t)> &setter);
