#!/bin/sh
# Runs Horlog.exe under Wine against the project's TIME server on 127.0.0.1,
# on a display made as tools/play.sh makes the game's. Horlog asks port 37:
# binding it needs root (or net.ipv4.ip_unprivileged_port_start=37). Horlog
# runs with "Set time" off, so it only reports the correction it would make;
# the offset (seconds, default 3725) puts the server's clock ahead of this
# machine's. The server ends with Horlog.
# Usage: tools/try-horlog.sh [offset]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
offset=${1:-3725}
"$top/tools/build.sh" >/dev/null
win=$root/win
ready=$(mktemp)
"$root/host/tools/timeserver" --port 37 --ready "$ready" --offset "$offset" --lifetime 86400 &
spid=$!
try_extra_cleanup='kill $spid 2>/dev/null; rm -f "$ready"'
. "$top/tools/trydisplay.sh"
try_display Horlog
for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
if ! [ -s "$ready" ]; then
  echo "try-horlog: the TIME server cannot listen on port 37" >&2
  exit 1
fi
# Never the machine's clock: Set 0. The server on loopback, a short pause.
key='HKCU\Software\Horlog'
wine reg add "$key" /v Set /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine reg add "$key" /v Server /d 127.0.0.1 /f >/dev/null 2>&1
wine reg add "$key" /v Servers /d 127.0.0.1, /f >/dev/null 2>&1
wine reg add "$key" /v Pause /t REG_DWORD /d 2 /f >/dev/null 2>&1
"$top/tools/testenv/wine-run" "$win/horlog/Horlog.exe"
