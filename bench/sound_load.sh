#!/bin/sh
# racer.exe heard under a load of the bench's own: a race driven by
# bench/sound_load.keys (the accelerator held for 40 s) is recorded from a
# private sound server while N busy processes run for a given time, then
# stopped; the recording's dropouts (5 ms of silence) and rail pulses (an
# 8-bit underrun padded with zero bytes) are counted over the loaded stretch
# and, for comparison, over the rest of the race. The machine's load average
# is printed before and during the load: other work on the machine counts
# too, so compare runs made in like conditions.
# Usage: bench/sound_load.sh [busy processes (16)] [seconds of load (30)]
#        KX_BUILD (default build/) names the build root; KX_RACER another
#        racer.exe inside its Windows tree (a build of another version).
#        The environment reaches the game: PULSE_LATENCY_MSEC=n tries the
#        sound server's latency for its stream (tools/testenv/listen sets 60
#        unless told; 0 leaves the client's own). KX_KEEP=<file> keeps the
#        recording (and <file>.timeline) for a look with soundcheck.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
busy=${1:-16}
seconds=${2:-30}
bin=$root/win
testenv=$top/tools/testenv
racer=${KX_RACER:-$(find "$bin" -maxdepth 3 -name racer.exe | head -n 1)}
driver=$(find "$bin" -maxdepth 4 -name sound_driver.exe | head -n 1)
check=$root/host/tools/soundcheck
for f in "$racer" "$driver" "$check" "$bin/data/SOUND/MOTORLO.SND"; do
  if [ ! -e "$f" ]; then
    echo "sound_load: $f missing: build first (tools/build.sh)" >&2
    exit 2
  fi
done
case $(realpath "$racer") in "$(realpath "$bin")"/*) ;; *)
  echo "sound_load: racer.exe must lie inside $bin (the prefix's d: drive)" >&2
  exit 2 ;;
esac

work=$(mktemp -d "$bin/sound_load.XXXXXX")
WINEPREFIX=$bin/wineprefix-soundbench
KX_DISPLAY_FILE=$work/display
KX_PULSE_FILE=$work/pulse
export WINEPREFIX KX_DISPLAY_FILE KX_PULSE_FILE
pids=""
stop_load() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  for p in $pids; do wait "$p" 2>/dev/null; done
  pids=""
}
trap 'stop_load; "$testenv/wine-prefix" stop "$WINEPREFIX"; "$testenv/xvfb" stop "$KX_DISPLAY_FILE"; "$testenv/pulse" stop "$KX_PULSE_FILE"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
"$testenv/xvfb" start "$KX_DISPLAY_FILE" >/dev/null || exit 1
"$testenv/on-display" "$KX_DISPLAY_FILE" "$testenv/wine-prefix" "$WINEPREFIX" "$bin" >/dev/null || exit 1
"$testenv/pulse" start "$KX_PULSE_FILE" >/dev/null || exit 1
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
cp -r "$bin/data" "$work/race"
cp "$top/bench/sound_load.keys" "$work/keys"
echo "sound_load: $(basename "$racer") with $busy busy processes for $seconds s" \
  "(PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC:-60 by listen}); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

TRAVONE_START=arcade "$testenv/listen" "$work/race.raw" "$testenv/wine-run" "$driver" \
  "$(winpath "$racer")" "$(winpath "$work/race")" "$(winpath "$work/keys")" \
  "$(winpath "$work/timeline")" >"$work/out" 2>&1 &
game=$!
# The load starts 8 s after the game (the race is under way by then).
sleep 8
from=$(date +%s%3N)
for _ in $(seq "$busy"); do
  sh -c 'while :; do :; done' &
  pids="$pids $!"
done
sleep $((seconds / 2))
during=$(cut -d' ' -f1 /proc/loadavg)
sleep $((seconds - seconds / 2))
to=$(date +%s%3N)
stop_load
wait $game
rc=$?
if [ $rc -ne 0 ]; then
  echo "sound_load: the driven race failed ($rc)"
  grep -a FAIL "$work/out"
  exit 1
fi
start=$(cat "$work/race.raw.start")
if [ -n "${KX_KEEP:-}" ]; then
  cp "$work/race.raw" "$KX_KEEP"
  cp "$work/race.raw.start" "$KX_KEEP.start"
  cp "$work/timeline" "$KX_KEEP.timeline"
fi
a=$(echo "$from $start" | awk '{ printf "%.3f", ($1 - $2) / 1000 }')
b=$(echo "$to $start" | awk '{ printf "%.3f", ($1 - $2) / 1000 }')
echo "load average during the load: $during"
printf "loaded   %s to %s s: " "$a" "$b"
"$check" gaps "$work/race.raw" "$a" "$b" | sed 's/^gaps: //'
printf "unloaded after it:     "
"$check" gaps "$work/race.raw" "$(echo "$b" | awk '{ print $1 + 1 }')" 1e9 | sed 's/^gaps: //'
