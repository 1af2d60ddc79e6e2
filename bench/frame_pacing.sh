#!/bin/sh
# Frame pacing of racer.exe under Wine: an arcade race (no introduction, no
# menu) on an 8-bit Xvfb, Wine prefix and sound server of its own
# (tools/testenv/isolated), timed by the game's trace over the ten seconds
# from frame 300 to 900 past TRAVONE_DUMP_FRAME: the ticks should keep real
# time (60 a second), and so should the frames while each frame is one tick.
# Needs the Windows build and its prepared Wine prefix (made by the test
# fixtures: tools/test.sh, or `ctest -R testenv_winetemplate` in build/win).
# Usage: bench/frame_pacing.sh [<build root>] [runs]   (default build/, 1 run)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --race ]; then
  # Inside the isolated environment: one race, its pacing lines judged.
  win=$2
  racer=$3
  work=$(mktemp -d "$win/pacing.XXXXXX")
  cp -r "$win/data" "$work/data"
  ini="$WINEPREFIX/drive_c/windows/win.ini"
  printf '\r\n[KORVEX]\r\nDebug=TRUE\r\n' >>"$ini"
  exe=d:/$(realpath --relative-to="$win" "$racer")
  (cd "$work/data" && TRAVONE_START=arcade TRAVONE_DUMP_FRAME=60 WINEDEBUG=+debugstr \
    exec wine "$exe" >/dev/null 2>"$work/log" </dev/null) &
  pid=$!
  i=0
  while [ "$(grep -ac "Pace: frame" "$work/log")" -lt 2 ] && [ $i -lt 1200 ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
    i=$((i + 1))
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -ao "Pace: frame [0-9]* tick [0-9]* at [0-9]* us" "$work/log" | awk '
    { f[NR] = $3; t[NR] = $5; us[NR] = $7 }
    END {
      if (NR != 2) { print "no pacing trace"; exit 1 }
      s = (us[2] - us[1]) / 1e6
      fps = (f[2] - f[1]) / s; tps = (t[2] - t[1]) / s
      printf "%d frames, %d ticks in %.3f s: %.2f frames and %.2f ticks a second\n", f[2] - f[1], t[2] - t[1], s, fps, tps
      bad = tps < 59.5 || tps > 60.5
      if (t[2] - t[1] == f[2] - f[1]) bad = bad || fps < 59.5 || fps > 60.5
      else print "frames missed their tick (a busy machine): frame rate not judged"
      if (bad) print "frame pacing off"
      exit bad
    }'
  rc=$?
  rm -rf "$work"
  exit $rc
fi
root=${1:-${KX_BUILD:-$top/build}}
case $root in /*) ;; *) root=$PWD/$root ;; esac
runs=${2:-1}
win=$root/win
export KX_XTOOLS="$root/host/tools"
racer=$(find "$win" -maxdepth 3 -name racer.exe | head -n 1)
[ -n "$racer" ] || { echo "no racer.exe in $win"; exit 1; }
status=0
for run in $(seq "$runs"); do
  printf 'run %s: ' "$run"
  "$top/tools/testenv/isolated" "$win/testenv/frame_pacing" "$win/wineprefix-template" "$win" \
    sh "$0" --race "$win" "$racer" || status=1
done
exit $status
