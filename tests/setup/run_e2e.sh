#!/bin/sh
# Runs the installer's end-to-end driver under Wine with its output in a file:
# programs Wine starts on the way (its Program Manager opens folder windows)
# must not inherit ctest's output pipe, or ctest waits for them.
# Usage: run_e2e.sh <driver.exe> [gtest arguments...]
log=$(mktemp)
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$@" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
rm -f "$log"
exit $rc
