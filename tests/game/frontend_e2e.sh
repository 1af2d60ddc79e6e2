#!/bin/sh
# racer.exe's front end under Wine on the 8-bit display, driven like a player
# with real X input (xdotool) and checked on captures of the X screen (xwd):
# the introduction leads to the menu in each of the five languages; options
# changed (difficulty, language, a control key) are written and still set
# after a restart; the credits scroll and stop on a key; an idle menu runs
# the first demonstration and comes back; arcade starts a race from the menu;
# Quit answered Cancel then OK ends the game with exit code 0.
# Captures and traces stay in <build>/frontend_e2e for review.
# Arguments: <racer.exe> menus|play: the menus, options and credits, or the
# attract mode and the races (two runs, each within the tests' time limit).
set -u
racer=$1
part=$2
. "$(dirname "$0")/racer_e2e_lib.sh"
one_game "$KX_BINARY_DIR/frontend_e2e_$part"

# Writes big-endian word $2 at byte offset $3 of the parameter record of root $1.
poke() {
  printf "$(printf '\\%03o\\%03o' $(($2 >> 8)) $(($2 & 255)))" |
    dd of="$1/DATA/CPRM128" bs=1 seek="$3" conv=notrunc 2>/dev/null
}
# tap <x> <y>: a press and release on the display; the pointer moves onto
# the place first (a press without a move after a closed box is not seen).
tap() {
  xdotool mousemove $(($1 + 1)) "$2"
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
}
# click <x> <y>: a click on the picture. The tests share the display with
# other programs' windows, and with no window manager the first click on an
# inactive window only activates it: a click on the title's place (no button
# on any screen) comes first.
click() {
  tap $((ox + 320)) $((oy + 30))
  sleep 0.5
  tap $((ox + $1)) $((oy + $2))
}
# shot <what>: the game's picture as the display shows it (438 rows of window).
shot() {
  file="$keep/${name}_$1.png"
  xwd -root -silent | convert xwd:- -crop 640x438+"$ox"+"$oy" +repage "$file"
}
quit() {
  click 560 413
  answer Return
  ends
}

# Menu buttons (picture coordinates) and options buttons.
FACE="12 20 38"

if [ "$part" = menus ]; then
# 1. Introduction to the menu in each language; the Quit label is the
# language's own. English: Quit answered Cancel, then OK.
for lang in 0 1 2 3 4; do
  r="$work/lang$lang"
  cp -r "$KX_DATA_DIR" "$r"
  poke "$r" "$lang" 868
  start "lang$lang" "$r"
  to_menu
  for s in LV PRODUCT PREZDEF; do log | grep -q "Screen: $s at" || fail "no $s picture"; done
  shot_until menu 'near 515 420 $FACE && [ "$(whites 511 404 100 19)" -gt 10 ]' ||
    fail "quit button face: $(rgb 515 420)"
  near 300 100 12 20 38 && fail "championship panel is a button face"
  white=$(whites 511 404 100 19)
  [ "$white" -gt 10 ] || fail "no quit label"
  eval "label$lang=$white"
  if [ $lang -eq 0 ]; then
    click 560 413
    answer Escape
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "ended on Cancel"
    click 560 413
    answer Return
    ends
  else
    quit
  fi
done
[ "$label0" != "$label1" ] || echo "lang: English and French quit labels alike ($label0)"
[ "$label0" != "$label1" ] || status=1

# 2. Options: difficulty, language and the steer-left key; written when the
# screen is left, and still set after a restart. The language change keeps
# the Back button's arrow; the row waiting for a key shows it.
r="$work/options"
cp -r "$KX_DATA_DIR" "$r"
start options "$r"
to_menu
click 320 413
wait_count "Screen: options" 1 10 || fail "no options screen"
origin options
shot before
near 395 270 $(echo 10 19 42) && fail "French flag before the change"
click 426 185   # difficulty 2 -> 0
# Before the change: the Back button's arrow and the steer-left row's name.
arrow=$(rgb 540 358)
row=$(whites 165 79 113 24)
click 426 280   # language English -> French
shot_until language '[ "$(rgb 540 358)" = "$arrow" ]' || fail "the Back button lost its arrow: $(rgb 540 358), was $arrow"
click 217 87    # steer left: waits for a key
shot_until waiting 'waiting=$(whites 165 79 113 24); [ "$waiting" -gt 0 ] && [ "$waiting" != "$row" ]' || fail "the steer-left row shows no sign of waiting ($row, then $waiting)"
focus_game
xdotool keydown a
sleep 0.2
xdotool keyup a
sleep 0.5
click 545 375   # back
wait_count "Options: saved" 1 10 || fail "options not saved"
[ "$(peek 868 "$r")" = 1 ] || fail "language $(peek 868 "$r")"
[ "$(peek 872 "$r")" = 0 ] || fail "difficulty $(peek 872 "$r")"
[ "$(peek 852 "$r")" = 65 ] || fail "steer-left key $(peek 852 "$r")"
[ "$(peek 866 "$r")" = 65535 ] || fail "steer-left mode $(peek 866 "$r")"
wait_count "Screen: menu" 2 10 || fail "no menu after the options"
origin menu
shot_until menu '[ "$(whites 511 404 100 19)" = "$label1" ]' || fail "the menu is not in French"
quit
start options_again "$r"
to_menu
shot_until menu '[ "$(whites 511 404 100 19)" = "$label1" ]' || fail "French lost after a restart"
click 320 413
wait_count "Screen: options" 1 10 || fail "no options screen"
origin options
shot_until after 'near 395 270 10 19 42' || fail "no French flag: $(rgb 395 270)"
click 545 375
wait_count "Screen: menu" 2 10 || fail "no menu after the options"
origin menu
quit

# 3. Credits scroll and stop on a key.
r="$work/credits"
cp -r "$KX_DATA_DIR" "$r"
start credits "$r"
to_menu
click 78 413
wait_count "Screen: credits" 1 10 || fail "no credits"
origin credits
sleep 2.5
shot scroll
text=$(convert "$file" -crop 524x379+30+30 -fill black +opaque white -fill white -opaque white -format "%[fx:round(mean*w*h)]" info:)
[ "$text" -gt 50 ] || fail "no credit text in the window ($text)"
focus_game
xdotool keydown space
sleep 0.2
xdotool keyup space
wait_count "Credits: ended" 1 10 || fail "the key did not stop the credits"
wait_count "Screen: menu" 2 10 || fail "no menu after the credits"
origin menu
quit

fi
if [ "$part" = play ]; then
# 4. An idle menu runs the first demonstration, then the title, then the menu.
r="$work/demo"
cp -r "$KX_DATA_DIR" "$r"
start demo "$r"
to_menu
wait_count "Menu: play 5" 1 40 || fail "no demonstration"
wait_count "Screen: title" 1 90 || fail "no title after the demonstration"
wait_count "Screen: menu" 2 20 || fail "no menu after the demonstration"
origin menu
shot_until back 'near 515 420 $FACE' || fail "menu colours after the demonstration: $(rgb 515 420)"
quit

# 5. The ways of playing leave the menu for their choices; a race set up from
# the menu runs (its frames are rendered) and comes back to the menu.
# The race runs come through TRAVONE_START: the selection screens between
# the menu and a race are another screen's to test.
r="$work/arcade"
cp -r "$KX_DATA_DIR" "$r"
start arcade "$r"
to_menu
click 470 120
wait_count "Menu: button 3" 1 10 || fail "the arcade button not taken"
ends_by_close() {
  focus_game
  xdotool key alt+F4
  answer Return
  ends
}
ends_by_close
# Q leaves an arcade race for the menu, a practice race for the circuit
# choice, whose Back leads to the menu; Quit there ends the game.
for way in arcade practice; do
  r="$work/race_$way"
  cp -r "$KX_DATA_DIR" "$r"
  start "race_$way" "$r" TRAVONE_START=$way TRAVONE_DUMP_FRAME=60
  wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
  focus_game
  xdotool keydown q
  sleep 0.4
  xdotool keyup q
  if [ $way = practice ]; then
    wait_count "Screen: circuit at" 1 20 || fail "Q did not lead to the circuit choice"
    origin circuit
    click 560 423
  fi
  if wait_count "Screen: menu" 2 20; then
    origin menu
    sleep 1
    quit
  else
    fail "not back at the menu after the race"
    ends_by_close
  fi
done
fi
exit $status
