#!/bin/sh
# Configures and builds both trees: <root>/win (the programs, run under Wine)
# and <root>/host (the portable code and its tests under the sanitizers).
# The root is build/ unless KX_BUILD names another; extra arguments go to
# both builds (for example --target name). --host-only or --win-only first
# builds that tree alone.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}
trees="host win"
case ${1:-} in
--host-only) trees=host; shift ;;
--win-only) trees=win; shift ;;
esac
for tree in $trees; do
  # Ninja for a new tree (it schedules across targets far better than make);
  # a tree keeps the generator it was made with.
  gen=
  [ -f "$root/$tree/CMakeCache.txt" ] || ! command -v ninja >/dev/null || gen="-G Ninja"
  case $tree in
  host) cmake -S "$top" -B "$root/host" $gen -DCMAKE_TOOLCHAIN_FILE="$top/cmake/host-m32.cmake" >/dev/null ;;
  win) cmake -S "$top" -B "$root/win" $gen -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
         -DKX_HOST_BUILD_DIR="$root/host" >/dev/null ;;
  esac
done
# The host tree first: the Windows tree takes its data kit and tools from it.
for tree in $trees; do
  cmake --build "$root/$tree" -j "$jobs" "$@"
done
