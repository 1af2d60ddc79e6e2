#!/bin/sh
# The race as a player who runs tools/play.sh sees it: a 24-bit desktop (an
# Xvfb here), the play display inside it (8-bit Xephyr with the window
# manager and the colormap keeper, as tools/play.sh starts them), racer.exe
# on it, and the desktop captured with `import -window root`. The driver
# checks the captures: the game's colours in sky, grass, road, top bar and
# cockpit, the same screen after a repaint, the quit question readable.
# Arguments: <racer.exe> <race_e2e_driver.exe>, paths in the Windows build tree.
set -u
racer=$1
driver=$2
bin=$KX_BINARY_DIR
top=$KX_SOURCE_DIR
run="$top/tools/testenv/wine-run"
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
work=$(mktemp -d "$bin/play_e2e.XXXXXX")
keep="$bin/play_e2e"
rm -rf "$keep"
mkdir -p "$keep"
. "$top/tools/testenv/playdisplay"

desk=$work/desktop.display
play=$work/play.display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$desk" >/dev/null 2>&1 &
dpid=$!
pfx=
trap '[ -n "$pfx" ] && "$top/tools/testenv/wine-prefix" stop "$pfx"; kill $epid $dpid 2>/dev/null; rm -rf "$work"' EXIT INT TERM
epid=
for _ in $(seq 100); do [ -s "$desk" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$desk")" Xephyr -displayfd 3 -screen "${KX_PLAY_SCREEN}x8" -nolisten tcp \
  3>"$play" >/dev/null 2>&1 &
epid=$!
for _ in $(seq 100); do [ -s "$play" ] && break; sleep 0.1; done
if [ ! -s "$play" ]; then echo "no play display"; exit 1; fi
DISPLAY=":$(cat "$play")" play_display_tools "$KX_XTOOLS"
# A prefix made the way play.sh makes its own, its Wine server started on the
# play display; beside this run's (two such tests must not share one server).
pfx=$(dirname "$WINEPREFIX")/playprefix
export WINEPREFIX=$pfx
DISPLAY=":$(cat "$play")" "$top/tools/testenv/wine-prefix" "$WINEPREFIX" "$bin" >/dev/null

# The Xephyr window's place on the desktop.
geometry() {
  DISPLAY=":$(cat "$desk")" xwininfo -root -children | grep -i xephyr |
    grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1
}

# Answers the driver's captures with the desktop, cut to the play display.
captures() {
  while [ ! -f "$2" ]; do
    if [ -f "$1/CAPTURE.REQ" ]; then
      shot=$(cat "$1/CAPTURE.REQ")
      DISPLAY=":$(cat "$desk")" import -window root -crop "$(geometry)" +repage -depth 8 "ppm:$1/$shot.TMP" &&
        mv "$1/$shot.TMP" "$1/$shot.PPM"
      rm -f "$1/CAPTURE.REQ"
    fi
    sleep 0.05
  done
}

root=$work/play
cp -r "$KX_DATA_DIR" "$root"
captures "$root" "$work/done" &
# The race at once, without the introduction and the menu (their own tests
# drive them).
TRAVONE_START=arcade KX_DISPLAY_FILE=$play WINEDEBUG=+debugstr "$run" "$driver" "$(winpath "$racer")" "$(winpath "$root")" 60 \
  >"$work/out" 2>"$work/log"
rc=$?
touch "$work/done"
wait $!
cat "$work/out" "$work/log" >"$keep/play.log"
grep -v -e ':warn:' -e ':fixme:' -e ':err:' -e '^ALSA' "$work/out"
for f in SCREEN.PPM REPAINT.PPM QUITBOX.PPM; do
  [ -f "$root/$f" ] && cp "$root/$f" "$keep/$f"
done
status=0
if [ $rc -ne 0 ]; then echo "play run failed ($rc)"; status=1; fi
if ! grep -q "Return App" "$keep/play.log"; then echo "no end trace"; status=1; fi
exit $status
