#!/bin/sh
# Builds everything, writes the default data tree and starts the game under
# Wine on an 8-bit display: an 8-bit Xephyr window on the user's desktop when
# there is one, else a headless Xvfb (the game then runs unseen until closed).
# On that display a window manager gives the game its title bar and close
# box, and the colormap keeper keeps the game's colours installed wherever
# the pointer is.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
"$top/tools/build.sh"
win=$root/win
data=$win/data

exe=$(find "$win" -maxdepth 3 -name racer.exe | head -n 1)
if [ -z "$exe" ]; then
  exe=$(find "$win" -maxdepth 3 -name kxdemo.exe | head -n 1)
  [ -n "$exe" ] && echo "play: racer.exe is not built yet; running the engine demonstration instead"
fi
if [ -z "$exe" ]; then
  echo "play: neither racer.exe nor the engine demonstration is built yet; the build and the data tree are ready in $win"
  exit 0
fi

# An 8-bit X server of our own: Xephyr inside the user's display, else Xvfb.
# Its screen is the game's 640 x 480 with the window manager's title bar.
. "$top/tools/testenv/playdisplay"
dfile=$(mktemp)
if [ -n "${DISPLAY:-}" ] && command -v Xephyr >/dev/null; then
  Xephyr -displayfd 3 -screen "${KX_PLAY_SCREEN}x8" -title "racer (8-bit)" -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
else
  echo "play: no display; the game runs on a headless 8-bit Xvfb"
  Xvfb -displayfd 3 -screen 0 "${KX_PLAY_SCREEN}x8" -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
fi
xpid=$!
# A prefix of its own (made like the tests' one): a Wine server running for
# the tests' prefix would give the game the tests' screen size.
export WINEPREFIX=$win/playprefix
trap '"$top/tools/testenv/wine-prefix" stop "$WINEPREFIX"; kill $xpid 2>/dev/null; rm -f "$dfile"' EXIT INT TERM
for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
export KX_DISPLAY_FILE=$dfile
DISPLAY=":$(cat "$dfile")" play_display_tools "$root/host/tools"
DISPLAY=":$(cat "$dfile")" "$top/tools/testenv/wine-prefix" "$WINEPREFIX" "$win" >/dev/null
cd "$data"
"$top/tools/testenv/wine-run" "$exe"
