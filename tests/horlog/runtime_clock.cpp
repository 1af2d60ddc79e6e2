// clock_gettime for Horlog's Windows test programs. The static threads
// runtime keeps clock_gettime in one object with clock_settime, which imports
// the real clock setter; defining the reader here keeps that object, and so
// SetSystemTime, out of every test program.
#include <windows.h>

#include <time.h>

extern "C" int clock_gettime(clockid_t id, struct timespec *tp) {
  if (id == CLOCK_REALTIME) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long t =
        ((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) -
        116444736000000000ULL;
    tp->tv_sec = static_cast<time_t>(t / 10000000ULL);
    tp->tv_nsec = static_cast<long>(t % 10000000ULL) * 100;
    return 0;
  }
  LARGE_INTEGER freq, count;
  if (!QueryPerformanceFrequency(&freq) || !QueryPerformanceCounter(&count)) return -1;
  tp->tv_sec = static_cast<time_t>(count.QuadPart / freq.QuadPart);
  tp->tv_nsec = static_cast<long>((count.QuadPart % freq.QuadPart) * 1000000000LL / freq.QuadPart);
  return 0;
}
