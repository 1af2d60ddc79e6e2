#!/bin/sh
# racer.exe under Wine on the 8-bit display, given the quickest input a
# player can give: clicks and key taps with no time between press and
# release (xdotool click, xdotool key), both messages handled by one pump of
# the game. Each is acted on once: a click on Options opens the options, one
# on their Back button the menu (and presses nothing there); a tap of P
# pauses the race and does not also end the pause, a tap of Space ends it, a
# tap of Q leaves the race. Both quit questions, the menu's Quit button's and
# the window's close box's, in the menu and over a race, are readable on a
# capture of the X screen: the question's text and the two buttons.
# Captures and traces stay in <build>/quicktap_e2e for review.
# Arguments: <racer.exe>, a path in the Windows build tree.
set -u
racer=$1
. "$(dirname "$0")/racer_e2e_lib.sh"
one_game "$KX_BINARY_DIR/quicktap_e2e"

# qclick <x> <y>: a click of no length on the picture.
qclick() {
  xdotool mousemove $((ox + $1)) $((oy + $2))
  sleep 0.3
  xdotool click 1
}
# must <count> <trace> <what>: the trace holds the text exactly that often.
must() {
  n=$(count "$2")
  [ "$n" -eq "$1" ] || fail "$3: \"$2\" $n times"
}
. "$(dirname "$0")/quitbox_lib.sh"

# 1. Menu and options clicked with clicks of no length; the Quit button's box.
r="$work/menu"
cp -r "$KX_DATA_DIR" "$r"
start menu "$r"
to_menu
qclick 320 413
wait_count "Screen: options" 1 10 || fail "the quick click on Options was missed"
sleep 1
must 1 "Screen: options" "the options"
origin options
qclick 545 375
wait_count "Screen: menu" 2 10 || fail "the quick click on Back was missed"
sleep 1.5
must 1 "Options: saved" "leaving the options"
must 1 "Menu: button" "the menu after Back"
origin menu
qclick 560 413
quit_box_readable "$keep/menu_quitbox.png" || fail "the Quit button's box is not readable"
answer Escape
sleep 1
kill -0 "$pid" 2>/dev/null || fail "ended on Cancel"
# The close box asks the same question.
focus_game
xdotool key alt+F4
quit_box_readable "$keep/menu_closebox.png" || fail "the close box's question is not readable"
answer Return
ends

# 2. The race: P, Space and Q tapped.
r="$work/race"
cp -r "$KX_DATA_DIR" "$r"
start race "$r" TRAVONE_START=arcade TRAVONE_DUMP_FRAME=60
wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
focus_game
xdotool key p
wait_count "Screen: pause" 1 5 || fail "the tap of P did not pause"
sleep 1.5
must 0 "Pause: end" "the tap of P"
xdotool key space
wait_count "Pause: end" 1 5 || fail "the tap of Space did not end the pause"
sleep 1
must 1 "Screen: pause" "after the pause"
xdotool key q
if wait_count "Screen: menu" 1 20; then
  origin menu
  sleep 1
  qclick 560 413
  answer Return
else
  fail "the tap of Q did not leave the race"
  focus_game
  xdotool key alt+F4
  answer Return
fi
ends

# 3. The close box over a race, drawn while the race's colours are the
# display's; OK ends the game.
r="$work/racebox"
cp -r "$KX_DATA_DIR" "$r"
start racebox "$r" TRAVONE_START=arcade TRAVONE_DUMP_FRAME=60
wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
focus_game
xdotool key alt+F4
quit_box_readable "$keep/race_closebox.png" || fail "the close box's question over the race is not readable"
answer Return
ends
exit $status
