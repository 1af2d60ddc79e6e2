#!/bin/sh
# Runs the end-to-end driver under Wine with the loopback TIME server on
# port 37; the driver's screen captures go through its scratch directory
# (tests/shotwatch.sh). Usage: run_e2e.sh <timeserver> <driver.exe> [driver arguments...]
set -u
. "$KX_SOURCE_DIR/tests/shotwatch.sh"
server=$1
driver=$2
shift 2
dir=$(mktemp -d)
"$server" --port 37 --ready "$dir/ready" --lifetime 900 &
pid=$!
for _ in $(seq 100); do
  [ -s "$dir/ready" ] && break
  sleep 0.1
done
if [ ! -s "$dir/ready" ]; then
  echo "run_e2e: the TIME server did not start" >&2
  kill "$pid" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
KX_TIMESERVER_CONTROL=$(cut -d' ' -f1 "$dir/ready")
export KX_TIMESERVER_CONTROL
shot_watch "$KX_BINARY_DIR/tests/horlog_e2e_work"
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$driver" "$@"
status=$?
shot_watch_stop
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$dir"
exit $status
