#!/bin/sh
# Runs the installer's end-to-end driver under Wine with its output in a file:
# programs Wine starts on the way (its Program Manager opens folder windows)
# must not inherit ctest's output pipe, or ctest waits for them.
# The driver asks for captures of the X screen by writing "shot <file>" into
# the request file xreq of its scratch directory (the build tree's
# tests/setup_e2e_work, its d:\tests\setup_e2e_work); the answer, xshot's exit
# status, comes back in xdone.
# Usage: run_e2e.sh <driver.exe> [gtest arguments...]
work="$KX_BINARY_DIR/tests/setup_e2e_work"
mkdir -p "$work"
rm -f "$work/xreq" "$work/xdone"
(
  while :; do
    if [ -f "$work/xreq" ]; then
      read -r cmd arg <"$work/xreq"
      rm -f "$work/xreq"
      rc=2
      case $cmd in
        shot)
          case $arg in
            *..*) ;;
            *) "$KX_SOURCE_DIR/tools/testenv/on-display" "$KX_DISPLAY_FILE" "$KX_XTOOLS/xshot" "$work/$arg"
               rc=$? ;;
          esac ;;
      esac
      echo "$rc" >"$work/xdone.tmp"
      mv "$work/xdone.tmp" "$work/xdone"
    fi
    sleep 0.05
  done
) </dev/null >/dev/null 2>&1 &
watcher=$!
log=$(mktemp)
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$@" >"$log" 2>&1 </dev/null
rc=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
cat "$log"
rm -f "$log"
exit $rc
