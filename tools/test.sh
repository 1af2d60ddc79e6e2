#!/bin/sh
# Builds both trees and runs every test of both; non-zero on any failure.
# Extra arguments go to ctest (for example -R setup_). A failed test runs once
# more, so that the end can tell a flaky test from a broken one, but a test
# that passes only on its second run fails the run all the same, unless it is
# named in tests/quarantine.txt (one "<tree>/<test>" a line, with the reason in
# a comment above it).
# Without arguments the fuzz targets then replay their saved corpus and seeds
# (tools/fuzz.sh --replay; long fuzzing is tools/fuzz.sh alone).
# Once the host tools the Windows tree needs are built, the rest of the host
# tree and the fuzz targets build and the host tests run, at a lower
# priority, beside the Windows build, and the Wine prefix the Windows tests
# copy is made meanwhile; the fuzz replay runs beside the Windows tests.
# Their output follows the Windows tests'.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}
quarantine=$top/tests/quarantine.txt
testenv=$top/tools/testenv
# What the Windows build and its tests take from the host tree first, then
# the rest of the host tree beside the Windows tree.
"$top/tools/build.sh" --host-only --target wintree_tools || exit 1
side=$root/test-side
rm -rf "$side"
mkdir -p "$side"

# Names of the tests the last ctest run of a tree failed.
failed_tests() {
  log=$1/Testing/Temporary/LastTestsFailed.log
  [ -f "$log" ] && sed 's/^[0-9]*://' "$log"
}
quarantined() {
  [ -f "$quarantine" ] && sed 's/#.*//' "$quarantine" | tr -d ' \t\r' | grep -Fqx "$1"
}
# run_tree <tree> [ctest args]: its tests, the failed ones once more; the
# tests that passed only then are appended to $side/flaky. Non-zero when a
# test failed both times.
run_tree() {
  tree=$1
  shift
  dir=$root/$tree
  echo "== tests: $tree =="
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 "$@") && return 0
  first=$(failed_tests "$dir")
  [ -n "$first" ] || return 1
  echo "== second run of the failed tests: $tree =="
  rc=0
  if (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 --rerun-failed); then
    second=""
  else
    second=$(failed_tests "$dir")
    rc=1
  fi
  for t in $first; do
    echo "$second" | grep -qx "$t" || echo "$tree/$t" >>"$side/flaky"
  done
  return $rc
}

# Beside the Windows build: the rest of the host tree, the fuzz targets and
# the host tests; then, beside the Windows tests, the fuzz replay.
(
  renice -n 10 -p "$(sh -c 'echo $PPID')" >/dev/null 2>&1
  if ! "$top/tools/build.sh" --host-only || { [ $# -eq 0 ] && ! "$top/tools/fuzz.sh" --build; }; then
    echo 1 >"$side/host.rc"
    echo 1 >"$side/host.done"
    exit
  fi
  rc=0
  run_tree host "$@" || rc=1
  echo 0 >"$side/host.done"
  if [ $# -eq 0 ]; then
    "$top/tools/fuzz.sh" --replay || rc=1
  fi
  echo $rc >"$side/host.rc"
) >"$side/host.log" 2>&1 </dev/null &
host_job=$!
# Beside it too: the prefix the Windows tests copy (the test that makes it
# then finds it ready).
(
  "$testenv/xvfb" start "$side/xvfb.display" && \
    "$testenv/on-display" "$side/xvfb.display" "$testenv/wine-prefix" template \
      "$root/win/wineprefix-template" "$root/win"
  "$testenv/xvfb" stop "$side/xvfb.display"
) >"$side/template.log" 2>&1 </dev/null &
template_job=$!

status=0
if "$top/tools/build.sh" --win-only; then
  wait $template_job
  # The Windows tests start once nothing busy runs beside them: the tests
  # that record sound in real time are the first to start.
  while [ ! -s "$side/host.done" ]; do sleep 1; done
  run_tree win "$@" || status=1
else
  status=1
  wait $template_job
fi
wait $host_job
cat "$side/host.log"
[ "$(cat "$side/host.rc" 2>/dev/null)" = 0 ] || status=1

if [ -s "$side/flaky" ]; then
  echo "== passed only on the second run:"
  for t in $(cat "$side/flaky"); do
    if quarantined "$t"; then
      echo "   $t (quarantined in tests/quarantine.txt)"
    else
      echo "   $t: FAILED (flaky; mend it, or name it in tests/quarantine.txt)"
      status=1
    fi
  done
fi
exit $status
