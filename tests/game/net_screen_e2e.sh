#!/bin/sh
# The network screen as the player sees it on the tests' 8-bit display: a
# screenshot once it has faded in, checked for its buttons, the Start flag,
# the empty player list and the information panel's text in GSFONT; then the
# screen must close network play and end.
set -eu
bin=$KX_BINARY_DIR
flag=$bin/tests/net_screen.ready
shot=$bin/tests/net_screen.png
rm -f "$flag" "$shot"
"$KX_SOURCE_DIR/tools/testenv/wine-run" "$1" 'd:\data' 'd:\tests\net_screen.ready' &
pid=$!
for _ in $(seq 120); do
  [ -f "$flag" ] && break
  sleep 0.5
done
[ -f "$flag" ] || { echo "the network screen never showed"; kill "$pid" 2>/dev/null; exit 1; }
DISPLAY=":$(cat "$KX_DISPLAY_FILE")" xwd -root | convert xwd:- "png:$shot"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the screen ended with $status"; exit 1; }
rm -f "$flag"
fail=0
rgb() {
  convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
}
# Each channel within 4 of the palette's colour (6-bit values times 4).
check() {
  got=$(rgb "$1" "$2")
  ok=1
  set -- "$1" "$2" "$3" "$4" "$5" "$6" $got
  [ $# -eq 9 ] || ok=0
  if [ "$ok" -eq 1 ]; then
    for d in $(($7 - $3)) $(($8 - $4)) $(($9 - $5)); do
      [ "$d" -le 4 ] && [ "$d" -ge -4 ] || ok=0
    done
  fi
  if [ "$ok" -eq 0 ]; then
    echo "$6 at $1,$2: $got, expected $3 $4 $5"
    fail=1
  fi
}
check 30 44 56 80 136 "server button face"
check 176 74 56 80 136 "server button face"
check 536 352 56 80 136 "leave button face"
check 300 250 56 80 136 "player list"
check 42 354 252 252 252 "start flag, white square"
check 47 354 12 12 40 "start flag, dark square"
check 100 440 12 12 40 "information panel"
# The panel's four lines in GSFONT's yellow, the protocol among them.
lit=$(convert "$shot" -crop 200x60+90+350 -depth 8 txt:- | grep -c "(25[0-5],22[0-9],[78][0-9])" || true)
if [ "$lit" -lt 40 ]; then
  echo "information panel: $lit lit pixels"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "network screen as expected"
exit "$fail"
