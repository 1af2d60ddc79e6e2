#!/bin/sh
# racer.exe's attract mode under Wine on the 8-bit display: left idle at the
# menu, the game plays its three demonstrations in turn (Auto128 on circuit 4,
# Auto129 on 9, Auto130 on 11); each drives for at least 20 s of wall-clock
# time and ends at its frame limit, not in a collision, then the title and the
# menu come back. Times are taken from when the game traces the start and end
# of each drive. Traces stay in <build>/demo_e2e for review.
# Arguments: <racer.exe>, a path in the Windows build tree.
set -u
racer=$1
. "$(dirname "$0")/racer_e2e_lib.sh"
one_game "$KX_BINARY_DIR/demo_e2e"

now() { date +%s.%N; }
# trace <text> <n>: the text of the n-th trace line that holds it.
trace() { log | grep -a "$1" | sed -n "${2}p" | sed 's/.*"\(Demo: [^"\\]*\).*/\1/'; }
r="$work/demo"
cp -r "$KX_DATA_DIR" "$r"
start demo "$r"
to_menu
n=1
for circuit in 4 9 11; do
  # The menu waits about 19 s without a click before the next drive.
  wait_count "Demo: start" $n 90 || { fail "drive $n did not start"; break; }
  began=$(now)
  wait_count "Demo: end" $n 120 || { fail "drive $n did not end"; break; }
  ended=$(now)
  on=$(trace "Demo: start" $n)
  echo "$on" | grep -qE "circuit $circuit([^0-9]|\$)" || fail "drive $n not on circuit $circuit: $on"
  how=$(trace "Demo: end" $n)
  echo "$how" | grep -q "frame 801, frame limit" || fail "drive $n: $how"
  secs=$(awk "BEGIN { printf \"%.1f\", $ended - $began }")
  echo "drive $n on circuit $circuit: $secs s, $how"
  awk "BEGIN { exit !($secs >= 20) }" || fail "drive $n lasted $secs s"
  n=$((n + 1))
  wait_count "Screen: menu" $n 30 || { fail "no menu after drive $((n - 1))"; break; }
done
origin menu
sleep 0.5
xdotool mousemove $((ox + 560)) $((oy + 413)) mousedown 1
sleep 0.2
xdotool mouseup 1
answer Return
ends
exit $status
