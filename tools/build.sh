#!/bin/sh
# Configures and builds both trees: build/win (the programs, run under Wine)
# and build/host (the portable code and its tests under the sanitizers).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S "$top" -B "$top/build/win" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake -S "$top" -B "$top/build/host" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/host-m32.cmake" >/dev/null
# The host tree first: the Windows tree takes its data kit and tools from it.
cmake --build "$top/build/host" -j "$jobs"
cmake --build "$top/build/win" -j "$jobs"
