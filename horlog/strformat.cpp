#include "strformat.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string StrFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int need = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (need > 0) {
    std::vector<char> buf(static_cast<size_t>(need) + 1);
    vsnprintf(buf.data(), buf.size(), format, again);
    out.assign(buf.data(), static_cast<size_t>(need));
  }
  va_end(again);
  return out;
}

const char *PluralEnding(long long n) { return (n == 1 || n == -1) ? "" : "s"; }
