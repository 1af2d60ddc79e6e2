#!/bin/sh
# Runs the demonstration program on the tests' 8-bit display, takes a
# screenshot once the faded-in picture is shown and checks its four primary
# colour bands, the four mixed shades below them (which only show right when
# the system palette holds the game's colours) and the black around them.
set -eu
bin=$KX_BINARY_DIR
flag=$bin/tests/kxdemo.ready
shot=$bin/tests/kxdemo.png
rm -f "$flag" "$shot"
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$bin/tools/kxdemo.exe" 'd:\data' 6000 'd:\tests\kxdemo.ready' &
pid=$!
for _ in $(seq 120); do
  [ -f "$flag" ] && break
  sleep 0.5
done
[ -f "$flag" ] || { echo "kxdemo never showed its picture"; kill "$pid" 2>/dev/null; exit 1; }
DISPLAY=":$(cat "$KX_DISPLAY_FILE")" xwd -root | convert xwd:- "png:$shot"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "kxdemo ended with $status"; exit 1; }
rm -f "$flag"
fail=0
# Each channel within 4 of the palette's colour: 63 (6-bit) shows as 252, and
# the X server may round it up to 255.
check() {
  got=$(convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 |
        sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p')
  ok=1
  set -- "$1" "$2" "$3" "$4" "$5" $got
  [ $# -eq 8 ] || ok=0
  if [ "$ok" -eq 1 ]; then
    for d in $(($6 - $3)) $(($7 - $4)) $(($8 - $5)); do
      [ "$d" -le 4 ] && [ "$d" -ge -4 ] || ok=0
    done
  fi
  if [ "$ok" -eq 0 ]; then
    echo "pixel $1,$2: $got, expected $3 $4 $5"
    fail=1
  fi
}
check 32 96 252 0 0
check 96 96 0 252 0
check 160 96 0 0 252
check 224 96 252 252 0
check 32 160 52 148 200
check 96 160 200 52 148
check 160 160 148 200 52
check 224 160 84 168 28
check 300 300 0 0 0
[ "$fail" -eq 0 ] && echo "screenshot colours as expected"
exit "$fail"
