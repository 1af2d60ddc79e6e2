// The real clock: the system time in UTC. Only Horlog.exe links this file.
#include <windows.h>

#include "clock_platform.h"
#include "query_cycle.h"

unsigned QueryTimeoutMs() { return QueryCycle::kTimeoutMs; }

void ClockReadUtc(CivilTime *out) {
  SYSTEMTIME st;
  GetSystemTime(&st);
  out->year = st.wYear;
  out->month = st.wMonth;
  out->day = st.wDay;
  out->hour = st.wHour;
  out->minute = st.wMinute;
  out->second = st.wSecond;
}

bool ClockWriteUtc(const CivilTime &t) {
  SYSTEMTIME st;
  // Zeroing sets the milliseconds to 0, so the clock starts on the whole second of t.
  ZeroMemory(&st, sizeof st);
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  // Windows refuses this without the right to change the system time.
  if (!SetSystemTime(&st)) return false;
  // The clock is already set here, so a window that hangs or answers too late does not turn the
  // result into a failure.
  SendMessageTimeoutA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  return true;
}
