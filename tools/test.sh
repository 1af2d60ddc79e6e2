#!/bin/sh
# Builds both trees and runs every test of both; non-zero on any failure.
# Extra arguments go to ctest (for example -R setup_). A failed test runs once
# more, so that the end can tell a flaky test from a broken one, but a test
# that passes only on its second run fails the run all the same, unless it is
# named in tests/quarantine.txt (one "<tree>/<test>" a line, with the reason in
# a comment above it).
# Without arguments the fuzz targets then replay their saved corpus and seeds
# (tools/fuzz.sh --replay; long fuzzing is tools/fuzz.sh alone).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}
quarantine=$top/tests/quarantine.txt
"$top/tools/build.sh" || exit 1
status=0
flaky=""
# Names of the tests the last ctest run of a tree failed.
failed_tests() {
  log=$1/Testing/Temporary/LastTestsFailed.log
  [ -f "$log" ] && sed 's/^[0-9]*://' "$log"
}
quarantined() {
  [ -f "$quarantine" ] && sed 's/#.*//' "$quarantine" | tr -d ' \t\r' | grep -Fqx "$1"
}
for tree in host win; do
  dir=$root/$tree
  echo "== tests: $tree =="
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 "$@") && continue
  first=$(failed_tests "$dir")
  if [ -z "$first" ]; then
    status=1
    continue
  fi
  echo "== second run of the failed tests: $tree =="
  if (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 --rerun-failed); then
    second=""
  else
    second=$(failed_tests "$dir")
    status=1
  fi
  for t in $first; do
    echo "$second" | grep -qx "$t" || flaky="$flaky $tree/$t"
  done
done
if [ $# -eq 0 ]; then
  "$top/tools/fuzz.sh" --replay || status=1
fi
if [ -n "$flaky" ]; then
  echo "== passed only on the second run:"
  for t in $flaky; do
    if quarantined "$t"; then
      echo "   $t (quarantined in tests/quarantine.txt)"
    else
      echo "   $t: FAILED (flaky; mend it, or name it in tests/quarantine.txt)"
      status=1
    fi
  done
fi
exit $status
