#!/bin/sh
# Builds both trees and runs every test of both; non-zero on any failure.
# Extra arguments go to ctest (for example -R setup_). A failed test runs once
# more: programs under Wine on a loaded machine now and then miss a deadline.
# Without arguments every fuzz target then runs for KX_FUZZ_SECONDS (20).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}
"$top/tools/build.sh" || exit 1
status=0
for tree in host win; do
  echo "== tests: $tree =="
  (cd "$root/$tree" && ctest -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 "$@") || status=1
done
if [ $# -eq 0 ]; then
  "$top/tools/fuzz.sh" "${KX_FUZZ_SECONDS:-20}" || status=1
fi
exit $status
