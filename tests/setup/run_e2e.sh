#!/bin/sh
# Runs the installer's end-to-end driver under Wine with its output in a file:
# programs Wine starts on the way (its Program Manager opens folder windows)
# must not inherit ctest's output pipe, or ctest waits for them. The driver's
# screen captures go through its scratch directory (tests/shotwatch.sh).
# Usage: run_e2e.sh <driver.exe> [gtest arguments...]
. "$KX_SOURCE_DIR/tests/shotwatch.sh"
shot_watch "$KX_BINARY_DIR/tests/setup_e2e_work"
log=$(mktemp)
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$@" >"$log" 2>&1 </dev/null
rc=$?
shot_watch_stop
cat "$log"
rm -f "$log"
exit $rc
