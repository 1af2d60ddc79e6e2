#!/bin/sh
# Builds both trees and runs every test of both; non-zero on any failure.
# Extra arguments go to ctest (for example -R setup_). A failed test runs once
# more: programs under Wine on a loaded machine now and then miss a deadline.
# Without arguments every fuzz target then runs for KX_FUZZ_SECONDS (20).
# The end names every test that passed only on its second run, so that a flaky
# test is seen and can be mended.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}
"$top/tools/build.sh" || exit 1
status=0
flaky=""
# Names of the tests the last ctest run of a tree failed.
failed_tests() {
  log=$1/Testing/Temporary/LastTestsFailed.log
  [ -f "$log" ] && sed 's/^[0-9]*://' "$log"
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
  "$top/tools/fuzz.sh" "${KX_FUZZ_SECONDS:-20}" || status=1
fi
if [ -n "$flaky" ]; then
  echo "== passed only on the second run (flaky):"
  for t in $flaky; do echo "   $t"; done
fi
exit $status
