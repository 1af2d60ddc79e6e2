#!/bin/sh
# A fade to black on the tests' 8-bit display, captured from the X server at
# its end: the demonstration program shows its picture with a strip of every
# game colour 1 to 246 (the top ten lie in the palette entries the system
# keeps in a window, which no palette animation reaches), then fades to black.
# Before the fade the strip's top colours show; after it every pixel of the
# window is black.
set -eu
bin=$KX_BINARY_DIR
ready=$bin/tests/fade.ready
faded=$bin/tests/fade.faded
shot=$bin/tests/fade_shown.png
dark=$bin/tests/fade_black.png
rm -f "$ready" "$faded" "$shot" "$dark"
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$bin/tools/kxdemo.exe" 'd:\data' 3000 \
  'd:\tests\fade.ready' 'd:\tests\fade.faded' &
pid=$!
capture() {
  for _ in $(seq 120); do
    [ -f "$1" ] && break
    sleep 0.5
  done
  [ -f "$1" ] || { echo "kxdemo never wrote $1"; kill "$pid" 2>/dev/null; exit 1; }
  DISPLAY=":$(cat "$KX_DISPLAY_FILE")" xwd -root | convert xwd:- -crop 640x480+0+0 +repage "png:$2"
}
capture "$ready" "$shot"
capture "$faded" "$dark"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "kxdemo ended with $status"; exit 1; }
rm -f "$ready" "$faded"
fail=0
# The strip lies in the picture's bottom rows (the picture is 256 x 192 at the
# window's origin); columns 237 to 246 are the colours in the kept entries.
# Brightest channel of the strip's colours 237 to 246 (the palette's greys
# of 59 and more): shown, not black.
bright=$(convert "$shot" -crop 10x8+237+184 +repage -format "%[fx:round(255*minima)]" info:)
[ "$bright" -ge 150 ] || { echo "strip colours 237 to 246 not shown before the fade: $bright"; fail=1; }
# After the fade: the brightest channel of any pixel of the window.
left=$(convert "$dark" -format "%[fx:round(255*maxima)]" info:)
if [ "$left" -ne 0 ]; then
  echo "pixels left after the fade to black (brightest channel $left):"
  convert "$dark" txt:- | grep -v "#000000" | head -5
  fail=1
fi
[ "$fail" -eq 0 ] && echo "the fade left every pixel black"
exit "$fail"
