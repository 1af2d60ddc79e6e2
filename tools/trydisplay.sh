# The display and prefix of tools/try-setup.sh and tools/try-horlog.sh, made
# the way tools/play.sh makes the game's: an 8-bit Xephyr window on the
# user's desktop (a headless Xvfb when there is none) with openbox and the
# colormap keeper, and a Wine prefix of its own. Sourced by sh after the
# build; sets DISPLAY and WINEPREFIX and cleans up on exit.
# Needs: $top (the source tree), $win and $root (the build trees), $1 a name.
try_display() {
  . "$top/tools/testenv/playdisplay"
  dfile=$(mktemp)
  if [ -n "${DISPLAY:-}" ] && command -v Xephyr >/dev/null; then
    Xephyr -displayfd 3 -screen 800x600x8 -title "$1 (8-bit)" -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  else
    echo "$1: no display; the program runs on a headless 8-bit Xvfb"
    Xvfb -displayfd 3 -screen 0 800x600x8 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  fi
  xpid=$!
  WINEPREFIX=$win/tryprefix
  export WINEPREFIX
  trap 'try_cleanup' EXIT INT TERM
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$dfile")"
  export DISPLAY
  play_display_tools "$root/host/tools"
  "$top/tools/testenv/wine-prefix" "$WINEPREFIX" "$win" >/dev/null
}

try_cleanup() {
  [ -n "${try_extra_cleanup:-}" ] && eval "$try_extra_cleanup"
  "$top/tools/testenv/wine-prefix" stop "$WINEPREFIX"
  kill "$xpid" 2>/dev/null
  rm -f "$dfile"
}
