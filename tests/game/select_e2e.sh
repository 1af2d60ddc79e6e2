#!/bin/sh
# racer.exe's selection screens and in-race keys under Wine on the 8-bit
# display, driven like a player with real X input (xdotool) and checked on
# captures of the X screen (xwd): arcade from the menu, a car chosen, a
# circuit chosen, the race paused with P (P again does not resume, Space
# does) and left with Q back to the menu; the championship entry with a
# Load that finds nothing stored, the coming circuit shown and the race
# left with Q. Colours are checked against the screens' own palettes.
# Captures and traces stay in <build>/select_e2e for review.
# Arguments: <racer.exe>, a path in the Windows build tree.
set -u
racer=$1
. "$(dirname "$0")/racer_e2e_lib.sh"
one_game "$KX_BINARY_DIR/select_e2e"

shot() {
  shotname=$1
  sleep 0.5
  file="$keep/${name}_$1.png"
  xwd -root -silent | convert xwd:- -crop 640x480+"$ox"+"$oy" +repage "$file"
}
# pal <name> <index>: the 6-bit colour of a game colour in PAM/<name>.PAM.
pal() { od -An -tu1 -j $(($2 * 3)) -N3 "$root/PAM/$1.PAM"; }
# expect <x> <y> <screen> <index> <what>: the last shot shows that colour
# there (shot again until it does, for a while).
expect() {
  shown "$shotname" "near $1 $2 $(pal "$3" "$4")" ||
    fail "$5 at $1,$2: $(rgb "$1" "$2"), colour $4 of $3 is $(pal "$3" "$4")"
}
# The menu after the whole introduction (the first game only: the others
# skip it with Escape, to_menu).
intro_to_menu() {
  wait_count "Screen: menu" 1 150 || fail "no menu"
  origin menu
  sleep 1
}
# press <key>: held long enough for a frame of the race to see it.
press() {
  xdotool keydown "$1"
  sleep 0.4
  xdotool keyup "$1"
}
# from_menu <x> <y> <screen>: clicks a menu button until that screen shows
# (a click while the menu still fades in on a loaded machine can be lost).
from_menu() {
  for _ in 1 2 3; do
    click "$1" "$2"
    wait_count "Screen: $3 at" 1 10 && return 0
  done
  return 1
}
quit() {
  origin menu
  click 560 413
  answer Return
  ends
}
# Game colours of the screens (tools/datakit/pictures_select.cpp). Points are
# taken well inside their areas: the window may show the picture a few
# pixels from where its origin is traced.
GREEN=155 RED=149 PANEL=147 ASPHALT=152 GRASS=151 NAME=13 NAVY=146

# 1. Arcade: car 3, circuit 2, pause and resume, Q back to the menu.
r="$work/arcade"
cp -r "$KX_DATA_DIR" "$r"
start arcade "$r" TRAVONE_DUMP_FRAME=60
intro_to_menu
from_menu 470 120 car || fail "no car screen"
origin car
shot car
expect 288 401 CARSELCT $GREEN "start button"
expect 504 421 CARSELCT $RED "back button"
expect 125 152 CARSELCT $PANEL "car view"
expect 128 129 CARSELCT $ASPHALT "road under the car"
click 300 240
shot car3
# The car view shows another car: its picture changed.
changed=$(compare -metric AE -crop 395x100+123+49 "$keep/arcade_car.png" "$keep/arcade_car3.png" null: 2>&1)
[ "${changed%% *}" -gt 2000 ] 2>/dev/null || fail "car view unchanged after choosing car 3 ($changed)"
click 320 400
wait_count "Screen: circuit at" 1 15 || fail "no circuit screen"
origin circuit
shot circuit
expect 30 84 CIRCUIT $GRASS "circuit cell"
expect 530 424 CIRCUIT $RED "back button"
click 195 96
wait_count "Menu: play 1" 1 15 || fail "no arcade race"
wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
[ "$(od -An -tu1 -j 884 -N2 "$r/DATA/CPRM128" | awk '{print $1 * 256 + $2}')" = 2 ] ||
  fail "arcade car not stored"
press p
wait_count "Screen: pause" 1 10 || fail "P did not pause"
sleep 0.5
shot pause
expect 12 30 DECR_B 2 "pause picture"
[ "$(whites 0 0 200 40)" -gt 20 ] || fail "no PAUSE picture"
press p
sleep 1
[ "$(count "Pause: end")" -eq 0 ] || fail "P lifted its own pause"
press space
wait_count "Pause: end" 1 10 || fail "Space did not resume"
sleep 1
press q
wait_count "Screen: menu" 2 15 || fail "Q did not lead to the menu"
sleep 0.5
quit

# 2. Championship: Load with nothing stored stays, Start shows the coming
# circuit, Q leaves the race for the menu.
r="$work/champ"
cp -r "$KX_DATA_DIR" "$r"
start champ "$r" TRAVONE_DUMP_FRAME=60
to_menu
from_menu 160 120 championship || fail "no championship screen"
origin championship
shot entry
expect 200 196 CARSELCT $NAME "name field"
[ "$(whites 195 165 250 35)" -gt 10 ] || fail "no default name"
click 77 400
sleep 1
[ "$(count "Screen: coming circuit")" -eq 0 ] || fail "Load went on with nothing stored"
click 320 400
wait_count "Screen: coming circuit at" 1 15 || fail "no coming circuit"
origin "coming circuit"
sleep 0.5
shot coming
expect 30 84 CIRCUIT $GRASS "circuit cell"
wait_count "Menu: play 2" 1 15 || fail "no championship race"
wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
press q
wait_count "Screen: menu" 2 15 || fail "Q did not lead to the menu"
sleep 0.5
quit

# 3. A championship stored after its first race (ended by the test hook in
# third place), race 1 ended too and left for the menu without Store, the
# game restarted, the championship loaded: it goes on with race 1.
r="$work/store"
cp -r "$KX_DATA_DIR" "$r"
start store "$r" TRAVONE_FINISH=3
to_menu
from_menu 160 120 championship || fail "no championship screen"
origin championship
click 440 240   # car 4 (index 3)
click 320 400
wait_count "Championship: race 0" 1 15 || fail "race 0 not shown"
wait_count "Screen: results at" 1 90 || fail "no results after the race"
origin results
shot results
expect 30 60 CLASSMNT $NAVY "results background"
expect 100 420 CLASSMNT $RED "store button"
click 148 411
wait_count "Screen: alert at" 1 10 || fail "Store asked nothing"
shot alert
click 244 265   # yes
sleep 0.5
click 319 411   # continue
wait_count "Championship: race 1" 1 20 || fail "race 1 not shown"
[ "$(peek 886 "$r")" = 0 ] || fail "stored race $(peek 886 "$r")"
[ "$(peek 888 "$r")" = 3 ] || fail "stored car $(peek 888 "$r")"
[ "$(peek 890 "$r")" = 3 ] || fail "stored place $(peek 890 "$r")"
[ "$(peek 892 "$r")" = 65535 ] || fail "race 1 stored as run"
wait_count "Screen: results at" 2 90 || fail "no results after race 1"
origin results
click 490 411   # main menu, nothing stored
wait_count "Screen: menu" 2 15 || fail "no menu after the results"
sleep 0.5
quit
[ "$(peek 886 "$r")" = 0 ] || fail "race 1 stored without Store"
start store_again "$r" TRAVONE_DUMP_FRAME=60
to_menu
from_menu 160 120 championship || fail "no championship screen"
origin championship
click 77 400    # load
wait_count "Championship: race 1" 1 15 || fail "the stored championship did not go on with race 1"
wait_count "Menu: play 2" 1 15 || fail "no championship race"
wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
press q
wait_count "Screen: menu" 2 15 || fail "Q did not lead to the menu"
sleep 0.5
quit
exit $status
