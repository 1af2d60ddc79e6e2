#!/bin/sh
# Processor use of a two-player network race: two racer.exe under Wine on
# 127.0.0.1, each on its own 8-bit Xvfb and prefix, driven into a race by the
# network race test (tests/game/net_race_e2e.sh with NET_E2E_CPU); then the
# host's and the client's game, each with its Wine server, are measured over
# the given seconds. Prints one line per side and the machine's load.
# Usage: bench/net_race_cpu.sh [<racer.exe>] [seconds] [<build root>]
#        (default: the build tree's racer.exe, 20 s, build/)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${3:-${KX_BUILD:-$top/build}}
case $root in /*) ;; *) root=$PWD/$root ;; esac
racer=${1:-$(find "$root/win" -maxdepth 4 -name racer.exe | head -n 1)}
case $racer in /*) ;; *) racer=$PWD/$racer ;; esac
export KX_SOURCE_DIR="$top" KX_BINARY_DIR="$root/win" KX_DATA_DIR="$root/win/data" \
  KX_XTOOLS="$root/host/tools" NET_E2E_CPU="${2:-20}" NET_E2E_OFFSIDE= NET_E2E_FRAMES=100000
exec sh "$top/tests/game/net_race_e2e.sh" "$racer"
