#!/bin/sh
# The library's samples heard through the test sound server at the rate the
# shared wave device was opened with: a tone made at the device's own rate
# plays at its frequency, and a tone made at another rate, played after a
# sample that opened the device, plays shifted by the device's rate (within
# 1% each). Arguments: <tone_player.exe> <soundcheck>
set -u
player=$1
check=$2
listen="$KX_SOURCE_DIR/tools/testenv/listen"
run="$KX_SOURCE_DIR/tools/testenv/wine-run"
work=$(mktemp -d "$KX_BINARY_DIR/tone_heard.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
status=0
# tone Hz, sample rate, device rate (0: the tone opens it), heard Hz
for case in "1000 11000 0 1000" "440 22050 0 440" "1100 11000 8000 800"; do
  set -- $case
  "$listen" "$work/tone.raw" "$run" "$player" "$1" "$2" "$3" >"$work/out" 2>&1
  rc=$?
  grep "tone_player" "$work/out"
  if [ $rc -ne 0 ]; then echo "tone $case: not played ($rc)"; status=1; continue; fi
  if ! "$check" tone "$work/tone.raw" "$4"; then
    # Kept for a look: the recording and the run's sound server log.
    keep="$KX_BINARY_DIR/tone_heard_failed"
    mkdir -p "$keep"
    cp "$work/tone.raw" "$keep/tone_$1_$2.raw"
    cp "$(cat "$KX_PULSE_FILE")/log" "$keep/pulse.log" 2>/dev/null
    echo "tone $case: heard wrong (recording kept in $keep)"
    status=1
  fi
done
exit $status
