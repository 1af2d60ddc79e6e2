#include "correction.h"

#include "strformat.h"

CorrectionResult DecideCorrection(const CorrectionInput &in,
                                  const std::function<bool(int64_t)> &setter) {
  CorrectionResult r;
  if (in.server < 0) {
    r.status = "The server sent an impossible time";
    return r;
  }
  const int64_t d = in.server - in.local;
  const uint64_t size = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
  if (in.max != 0 && size > in.max) {
    r.status = StrFormat("Correction of %lld seconds too large", static_cast<long long>(d));
    return r;
  }
  if (in.set) {
    r.setterCalled = true;
    if (!setter(in.server)) {
      r.status = "Failed to set the time";
      return r;
    }
    if (d == 0)
      r.status = "The time is already correct";
    else
      r.status = StrFormat("The time has been corrected by %lld second%s",
                           static_cast<long long>(d), PluralEnding(d));
    r.endTool = !in.often;
    return r;
  }
  if (d == 0)
    r.status = "The time is already correct";
  else
    r.status = StrFormat("The time would be corrected by %lld second%s",
                         static_cast<long long>(d), PluralEnding(d));
  return r;
}
