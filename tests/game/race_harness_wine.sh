#!/bin/sh
# The race harness as a Wine console program: an arcade race to its end on
# the generated data, and the same race twice gives the same trace.
set -eu
bin=$KX_BINARY_DIR
data="d:/$(realpath --relative-to="$bin" "$KX_DATA_DIR")"
exe="$bin/tools/raceharness.exe"
run() { "$KX_SOURCE_DIR/tools/testenv/wine-run" "$exe" "$data" "$@" | tr -d '\r'; }
out=$(run circuit=4 mode=1)
summary=$(echo "$out" | grep '^frames=')
echo "$summary"
case $summary in
  *"ended=1"*"laps=3"*) ;;
  *) echo "race did not end after three laps" >&2; exit 1 ;;
esac
again=$(run circuit=4 mode=1)
[ "$out" = "$again" ] || { echo "two runs gave different traces" >&2; exit 1; }
demo=$(run circuit=4 mode=5 driver=demo | grep '^frames=')
case $demo in
  "frames=801 ended=1"*"hits=0"*) ;;
  *) echo "demonstration: $demo" >&2; exit 1 ;;
esac
