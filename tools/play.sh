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
# The game runs in the player's own tree, outside the build: the build's
# data is copied in at every start, the player's options and stored
# championship (DATA/CPRM128, written by the game) are kept.
home=${KX_PLAY_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/travone-racer}
"$top/tools/playdata" "$win/data" "$home"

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
# The player's tree as drive p: (the prefix has no drive for the whole disk).
ln -sfn "$home" "$WINEPREFIX/dosdevices/p:"
# Sound: the person's own sound server when there is one, else a private
# one with a null sink (nothing is heard, but the game plays as with sound).
if ! command -v pactl >/dev/null || ! pactl info >/dev/null 2>&1; then
  if [ -x "$(command -v pulseaudio)" ]; then
    pfile=$(mktemp)
    "$top/tools/testenv/pulse" start "$pfile" >/dev/null && {
      PULSE_SERVER="unix:$(cat "$pfile")/native"
      export PULSE_SERVER
      echo "play: no sound server; the game plays into a private null sink"
    }
    trap '"$top/tools/testenv/pulse" stop "$pfile"; rm -f "$pfile"; "$top/tools/testenv/wine-prefix" stop "$WINEPREFIX"; kill $xpid 2>/dev/null; rm -f "$dfile"' EXIT INT TERM
  else
    echo "play: no sound server and no pulseaudio (tools/install.sh installs it); the game plays silently"
  fi
fi
# The sound server keeps 60 ms of the game's stream at hand: on a busy
# machine Wine's feeder of the stream may wait that long without a dropout.
PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC:-60}
export PULSE_LATENCY_MSEC
cd "$home"
"$top/tools/testenv/wine-run" "$exe"
