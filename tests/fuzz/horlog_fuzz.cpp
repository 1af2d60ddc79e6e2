// Horlog's handling of a TIME server's reply: the four bytes as the server
// sent them, the PC's time and the settings, through the conversion and the
// correction decision. The clock setter here only answers; nothing is set.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "correction.h"
#include "timecalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  uint8_t rest[14] = {};
  memcpy(rest, data + 4, size - 4 < sizeof rest ? size - 4 : sizeof rest);
  uint32_t reply = TimeReplyValue(data);
  CorrectionInput in;
  in.server = TimeReplyToUnix(reply);
  // The PC's clock is no outside input: any time its 64-bit seconds since
  // 1970 can show within a few thousand years.
  int64_t local = 0;
  memcpy(&local, rest, 8);
  in.local = local % (int64_t(1) << 37);
  memcpy(&in.max, rest + 8, 4);
  in.set = rest[12] & 1;
  in.often = rest[12] & 2;
  bool setterAnswer = rest[13] & 1;
  int64_t asked = 0;
  CorrectionResult r = DecideCorrection(in, [&](int64_t seconds) {
    asked = seconds;
    return setterAnswer;
  });
  if (r.setterCalled && (!in.set || asked != in.server)) abort();
  CivilTime t;
  CivilFromUnix(in.server, &t);
  CivilFromUnix(in.local, &t);
  return 0;
}
