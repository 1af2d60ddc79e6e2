#!/bin/sh
# Start of racer.exe to the main menu, the introduction skipped by holding
# Escape, and the processor time of an idle menu. Runs the Windows build under
# Wine on the build tree's 8-bit Xvfb and prefix (made by the test fixtures,
# or: tools/testenv/xvfb start <win>/xvfb.display; tools/testenv/on-display
# <win>/xvfb.display tools/testenv/wine-prefix <win>/wineprefix <win>).
# Usage: bench/menu_start.sh [<build root>] [runs]   (default build/, 5 runs)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-${KX_BUILD:-$top/build}}
case $root in /*) ;; *) root=$PWD/$root ;; esac
runs=${2:-5}
win=$root/win
export WINEPREFIX=$win/wineprefix WINEARCH=win32
DISPLAY=":$(cat "$win/xvfb.display")"
export DISPLAY
ini="$WINEPREFIX/drive_c/windows/win.ini"
work=$(mktemp -d "$win/menu_bench.XXXXXX")
cp "$ini" "$work/win.ini.saved"
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; xdotool keyup Escape; cp "$work/win.ini.saved" "$ini"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
# The menu traces the start of its fade-in.
# A [KORVEX] section left empty by an earlier run would hide a second one.
{ sed '/^\[KORVEX\]/d; /^Debug=/d' "$work/win.ini.saved"; printf '\r\n[KORVEX]\r\nDebug=TRUE\r\n'; } >"$ini"
cp -r "$win/data" "$work/data"
exe=d:/$(realpath --relative-to="$win" "$(find "$win" -maxdepth 3 -name racer.exe | head -n 1)")
for run in $(seq "$runs"); do
  xdotool keydown Escape
  t0=$(date +%s%N)
  (cd "$work/data" && WINEDEBUG=+debugstr exec wine "$exe" >/dev/null 2>"$work/log" </dev/null) &
  pid=$!
  until grep -aq "Menu: fade-in" "$work/log" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { echo "racer.exe ended before its menu:"; tail -5 "$work/log"; exit 1; }
    sleep 0.01
  done
  t1=$(date +%s%N)
  xdotool keyup Escape
  echo "run $run: start to the menu's fade-in $(((t1 - t0) / 1000000)) ms"
  if [ "$run" = "$runs" ]; then
    # Idle menu: processor time of the game's process over 5 seconds.
    sleep 1
    a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 5
    b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    hz=$(getconf CLK_TCK)
    echo "idle menu: $(((b - a) * 100 / hz / 5))% of one core"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  sleep 0.5
done
