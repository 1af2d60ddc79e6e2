// Bounded printf-style formatting into std::string; formats are always our own literals.
#pragma once
#include <string>

std::string StrFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// "s" unless n is 1 or -1: the plural ending of the status texts.
const char *PluralEnding(long long n);
