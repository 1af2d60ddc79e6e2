#!/bin/sh
# tools/testenv/isolated: two runs side by side get displays, prefixes and
# sound servers of their own; a prefix copy written to leaves the template as
# it was; everything a run started is gone when it ends, when it is killed,
# and a run of the same test started at once afterwards is left alone.
# Arguments: <template prefix> <build dir>; KX_XTOOLS set.
set -u
template=$1
build=$2
iso="$KX_SOURCE_DIR/tools/testenv/isolated"
dir=$(mktemp -d "$build/isolated_test.XXXXXX")
trap 'rm -rf "$dir"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
# What a run shows of itself: display, prefix, sound server and the
# processes behind them, then it waits for the file $2 (or 60 s).
probe() {
  cat >"$dir/probe.sh" <<'PROBE'
out=$1
{
  echo "display $DISPLAY"
  echo "prefix $WINEPREFIX"
  echo "pulse $PULSE_SERVER"
  echo "xvfb $(cat "$KX_DISPLAY_FILE.pid")"
  echo "pulsepid $(cat "$KX_PULSE_FILE.pid")"
  xdpyinfo 2>/dev/null | grep -q "depth of root window: *8 planes" && echo "depth 8"
  pactl info >/dev/null 2>&1 && echo "pulse up"
  # The prefix's win.ini written in place, as a program's profile calls do.
  printf '[kx]\r\nmark=%s\r\n' "$out" >>"$WINEPREFIX/drive_c/windows/win.ini"
  wine cmd /c echo wine up 2>/dev/null | tr -d '\r'
} >"$out.tmp"
mv "$out.tmp" "$out"
i=0
while [ ! -f "$2" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
PROBE
  "$iso" "$dir/env/probe" "$template" "$build" sh "$dir/probe.sh" "$1" "$2" &
}
value() { sed -n "s/^$2 //p" "$1"; }
wait_file() {
  i=0
  while [ ! -f "$1" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
  [ -f "$1" ]
}
gone() { ! kill -0 "$1" 2>/dev/null; }
before=$(cksum <"$template/drive_c/windows/win.ini")

# 1. Two runs at once.
probe "$dir/a" "$dir/a.end"
pa=$!
probe "$dir/b" "$dir/b.end"
pb=$!
wait_file "$dir/a" && wait_file "$dir/b" || fail "a run did not start"
for r in a b; do
  for want in "depth 8" "pulse up" "wine up"; do
    grep -qx "$want" "$dir/$r" || fail "run $r: no $want"
  done
done
for k in display prefix pulse; do
  [ "$(value "$dir/a" $k)" != "$(value "$dir/b" $k)" ] || fail "both runs share the $k $(value "$dir/a" $k)"
done
touch "$dir/a.end" "$dir/b.end"
wait "$pa" "$pb"
[ "$(cksum <"$template/drive_c/windows/win.ini")" = "$before" ] || fail "the template's win.ini changed"
for r in a b; do
  gone "$(value "$dir/$r" xvfb)" || fail "run $r: its Xvfb outlived it"
  gone "$(value "$dir/$r" pulsepid)" || fail "run $r: its sound server outlived it"
  [ ! -d "$(dirname "$(value "$dir/$r" prefix)")" ] || fail "run $r: its directory is left"
done

# 2. A run killed outright (a ctest time-out) is cleaned up by its watcher,
# and a run started right after it keeps its own environment.
probe "$dir/c" "$dir/c.end"
pc=$!
wait_file "$dir/c" || fail "run c did not start"
kill -9 "$pc"
probe "$dir/d" "$dir/d.end"
pd=$!
wait_file "$dir/d" || fail "run d did not start"
sleep 3
for k in xvfb pulsepid; do
  gone "$(value "$dir/c" $k)" || fail "killed run: its $k process outlived it"
  kill -0 "$(value "$dir/d" $k)" 2>/dev/null || fail "the next run lost its $k process"
done
touch "$dir/c.end" "$dir/d.end"
wait "$pd"
exit $status
