#!/bin/sh
# racer.exe started five times the way tools/play.sh starts it: on the play
# display (8-bit Xephyr with the window manager and the colormap keeper,
# inside a 24-bit desktop), in play.sh's prefix, in the player's own tree
# refreshed by tools/playdata and reached as drive p:.
# - The player's options (French, manual gearbox) and stored championship
#   are kept across a rebuild (the data kit run again on the build's tree,
#   the player's tree refreshed from it) and a restart: the record is the
#   same, the options screen shows French and Load shows the stored name and
#   goes on with the stored championship.
# - At every start the menu picture's first row is at the client area's
#   origin (the window's top rows show the picture, not black).
# - The Quit button's box and the close box's are readable on the play
#   display (with its window manager).
# Captures and traces stay in <build>/playhome_e2e for review.
# Arguments: <racer.exe>, a path in the Windows build tree.
set -u
racer=$1
top=$KX_SOURCE_DIR
bin=$KX_BINARY_DIR
. "$top/tools/testenv/playdisplay"
desk=$(mktemp)
play=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$desk" >/dev/null 2>&1 &
dpid=$!
epid=
# A prefix made the way play.sh makes its own, beside this run's (two such
# tests side by side must not share one Wine server).
pfx=$(dirname "$WINEPREFIX")/playprefix
cleanup_displays() {
  "$top/tools/testenv/wine-prefix" stop "$pfx"
  [ -n "$epid" ] && kill "$epid" 2>/dev/null
  kill "$dpid" 2>/dev/null
  rm -f "$desk" "$play"
}
for _ in $(seq 100); do [ -s "$desk" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$desk")" Xephyr -displayfd 3 -screen "${KX_PLAY_SCREEN}x8" -nolisten tcp \
  3>"$play" >/dev/null 2>&1 &
epid=$!
for _ in $(seq 100); do [ -s "$play" ] && break; sleep 0.1; done
if [ ! -s "$play" ]; then echo "no play display"; cleanup_displays; exit 1; fi
DISPLAY=":$(cat "$play")" play_display_tools "$KX_XTOOLS"
export WINEPREFIX=$pfx
DISPLAY=":$(cat "$play")" "$top/tools/testenv/wine-prefix" "$WINEPREFIX" "$bin" >/dev/null
export KX_DISPLAY_FILE=$play
. "$(dirname "$0")/racer_e2e_lib.sh"
. "$(dirname "$0")/quitbox_lib.sh"
one_game "$bin/playhome_e2e"
# The player's tree, outside the build tree, as play.sh makes it.
home=$(mktemp -d)
# A failed run keeps the last game's traces and says whether a display ended.
on_exit() {
  rc=$?
  if [ $rc -ne 0 ] || [ $status -ne 0 ]; then
    cp "$home/log.txt" "$keep/last.log" 2>/dev/null
    kill -0 "$epid" 2>/dev/null || echo "the play display (Xephyr) had ended"
    kill -0 "$dpid" 2>/dev/null || echo "the desktop display (Xvfb) had ended"
  fi
  one_game_cleanup
  cleanup_displays
  rm -rf "$home"
}
trap on_exit EXIT
"$top/tools/playdata" "$KX_DATA_DIR" "$home"
ln -sfn "$home" "$WINEPREFIX/dosdevices/p:"
# Writes big-endian word $1 at byte offset $2 of the player's record.
poke() {
  printf "$(printf '\\%03o\\%03o' $(($1 >> 8)) $(($1 & 255)))" |
    dd of="$home/DATA/CPRM128" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
# What the game wrote for a player who chose French and the manual gearbox
# and stored a championship after race 0 (car 3, fourth, named ALICE).
poke 1 868
poke 2 874
poke 0 886
poke 3 888
poke 4 890
printf 'ALICE\0' | dd of="$home/DATA/CPRM128" bs=1 seek=920 conv=notrunc 2>/dev/null
for j in 0 1 2 3 4 5 6 7 8; do poke "$j" $((1176 + j * 30)); done
cp "$home/DATA/CPRM128" "$work/saved"

# A rebuild: the build's data step run again on a build tree, the player's
# tree refreshed from it the way play.sh does at every start.
built=$work/built
cp -r "$KX_DATA_DIR" "$built"
"$KX_XTOOLS/datakit" "$built" >/dev/null || fail "the data kit failed"
echo new >"$built/DATA/NEWFILE"
"$top/tools/playdata" "$built" "$home"
cmp -s "$work/saved" "$home/DATA/CPRM128" || fail "the rebuild changed the player's record"
[ -f "$home/DATA/NEWFILE" ] || fail "the player's tree was not refreshed"
cmp -s "$built/DATA/CPRM128" "$home/DATA/CPRM128" && fail "the player's record is the factory one"
# A player without a record gets the factory one.
home2=$(mktemp -d)
"$top/tools/playdata" "$built" "$home2"
cmp -s "$built/DATA/CPRM128" "$home2/DATA/CPRM128" || fail "no factory record for a new player"
rm -rf "$home2"

# shot <name>: the play display captured into the keep dir, for rgb and whites.
shot() {
  file="$keep/$1.png"
  xwd -root -silent | convert xwd:- "$file"
}
# The game's window: its client area's place on the play display.
client() {
  w=$(xdotool search --onlyvisible --name '^racer$' 2>/dev/null | head -1)
  cx=0
  cy=0
  [ -n "$w" ] || { fail "no game window on the play display"; return 1; }
  set -- $(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  cx=${1:-0}
  cy=${2:-0}
}
# The menu's picture at the client area's origin: the trace says so and the
# window's top rows show the picture's dark blue, not the black around it.
picture_in_place() {
  client
  [ "$ox" = "$cx" ] && [ "$oy" = "$cy" ] || fail "start $1: picture at $ox,$oy, client area at $cx,$cy"
  shot "start$1"
  for y in 0 3 6; do
    [ "$(rgb $((cx + 5)) $((cy + y)))" = "0 0 0" ] && fail "start $1: row $y of the window black"
  done
  [ "$(rgb $((cx + 5)) $((cy + 479)))" = "0 0 0" ] && fail "start $1: the picture's last row black"
}

# Nothing more to see once the play display has ended.
display_up() { kill -0 "$epid" 2>/dev/null || { fail "the play display ended"; exit 1; }; }
for n in 1 2 3 4 5; do
  display_up
  start "start$n" "$home"
  to_menu
  display_up
  sleep 1
  origin menu
  picture_in_place $n
  if [ $n -eq 1 ]; then
    # The options show French, the stored championship loads.
    click 320 413
    if wait_count "Screen: options" 1 10; then
      origin options
      sleep 1
      shot options
      near $((ox + 395)) $((oy + 270)) 10 19 42 || fail "no French flag: $(rgb $((ox + 395)) $((oy + 270)))"
      click 545 375
      wait_count "Screen: menu" 2 10 || fail "no menu after the options"
    else
      fail "no options screen"
    fi
    origin menu
    click 160 120
    if wait_count "Screen: championship" 1 10; then
      origin championship
      sleep 1
      shot champ_entry
      entry=$(whites $((ox + 195)) $((oy + 165)) 250 35)
      click 77 400
      # The stored name shows in the field for the two seconds after Load.
      sleep 1
      shot champ_loaded
      loaded=$(whites $((ox + 195)) $((oy + 165)) 250 35)
      [ "$loaded" -gt 10 ] && [ "$loaded" != "$entry" ] || fail "the field does not show the loaded name ($entry, then $loaded)"
      wait_count "Championship: race 1" 1 15 || fail "Load did not go on with the stored championship"
      wait_count "Menu: play 2" 1 15 || fail "no championship race"
      sleep 4
      focus_game
      xdotool keydown q
      sleep 0.4
      xdotool keyup q
      wait_count "Screen: menu" 2 20 || fail "Q did not lead to the menu"
      sleep 0.5
    else
      fail "no championship screen"
    fi
    origin menu
    click 560 413
    quit_box_readable "$keep/play_quitbox.png" || fail "the Quit button's box is not readable"
  else
    focus_game
    xdotool key alt+F4
    quit_box_readable "$keep/play_closebox$n.png" || fail "the close box's question is not readable"
  fi
  answer Return
  ends
done
# The game wrote the record again on leaving the options: all still there.
for f in "868 1" "874 2" "886 0" "888 3" "890 4"; do
  set -- $f
  [ "$(peek "$1" "$home")" = "$2" ] || fail "word at $1 is $(peek "$1" "$home") after the game, not $2"
done
exit $status
