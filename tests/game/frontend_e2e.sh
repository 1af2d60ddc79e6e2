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
bin=$KX_BINARY_DIR
DISPLAY=":$(cat "$KX_DISPLAY_FILE")"
export DISPLAY WINEARCH=win32 WINEPREFIX
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
work=$(mktemp -d "$bin/frontend_e2e.XXXXXX")
keep="$bin/frontend_e2e_$part"
rm -rf "$keep"
mkdir -p "$keep"
ini="$WINEPREFIX/drive_c/windows/win.ini"
cp "$ini" "$work/win.ini.saved" 2>/dev/null || : >"$work/win.ini.saved"
# Library traces (the screens' names and places) to the debugger output.
# A [KORVEX] section left empty by an earlier run would hide a second one.
{ sed '/^\[KORVEX\]/d; /^Debug=/d' "$work/win.ini.saved"; printf '\r\n[KORVEX]\r\nDebug=TRUE\r\n'; } >"$ini"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  cp "$work/win.ini.saved" "$ini"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
status=0
fail() {
  echo "$name: $*"
  status=1
}

# Writes big-endian word $2 at byte offset $3 of the parameter record of root $1.
poke() {
  printf "$(printf '\\%03o\\%03o' $(($2 >> 8)) $(($2 & 255)))" |
    dd of="$1/DATA/CPRM128" bs=1 seek="$3" conv=notrunc 2>/dev/null
}
# The big-endian word at offset $1 of the record of root $2.
peek() { od -An -tu1 -j "$1" -N2 "$2/DATA/CPRM128" | awk '{print $1 * 256 + $2}'; }

# start <name> <root> [env...]: racer.exe in its data root, in the background.
start() {
  name=$1
  root=$2
  shift 2
  # The traces of an earlier run in this root go now, not when the background
  # shell gets round to it: a stale "Screen: menu" would be taken for this run's.
  : >"$root/log.txt"
  (cd "$root" && env WINEDEBUG=+debugstr "$@" wine "$(winpath "$racer")" >"$root/out.txt" 2>"$root/log.txt" </dev/null) &
  pid=$!
}
log() { cat "$root/log.txt" 2>/dev/null; }
# count <text>: how many trace lines hold it.
count() { log | grep -ac "$1"; }
# wait_count <text> <n> <seconds>: until the trace holds the text n times.
wait_count() {
  i=0
  while [ "$i" -lt $(($3 * 10)) ]; do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
# Picture (0, 0) of the last screen named $1, on the display.
origin() {
  at=$(log | grep -a "Screen: $1 at" | tail -1 | sed 's/.* at \([0-9-]*\),\([0-9-]*\).*/\1 \2/')
  ox=${at% *}
  oy=${at#* }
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
# rgb <x> <y>: the captured colour, "r g b" in 8 bits.
rgb() { convert "$file" -crop 1x1+"$1"+"$2" -depth 8 txt:- | tail -1 | sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/'; }
# near <x> <y> <r> <g> <b>: the pixel is that palette colour (6-bit values).
near() {
  set -- "$1" "$2" $(($3 * 255 / 63)) $(($4 * 255 / 63)) $(($5 * 255 / 63)) $(rgb "$1" "$2")
  d=0
  for k in 1 2 3; do
    a=$(eval echo \$$((k + 2)))
    b=$(eval echo \$$((k + 5)))
    [ $((a - b)) -gt 12 ] || [ $((b - a)) -gt 12 ] && d=1
  done
  return $d
}
# whites <x> <y> <w> <h>: white pixels (drawn text) in a rectangle.
whites() {
  convert "$file" -crop "$3x$4+$1+$2" -fill black +opaque white -fill white -opaque white \
    -format "%[fx:round(mean*w*h)]" info:
}
# The game's window gets the keyboard (other programs' windows share the
# test display).
focus_game() {
  w=$(xdotool search --onlyvisible --name '^racer' 2>/dev/null | head -1)
  [ -n "$w" ] && xdotool windowfocus "$w" 2>/dev/null
  sleep 0.3
}
# Answers the quit box with a key: Return OK, Escape Cancel.
answer() {
  i=0
  box=
  while [ -z "$box" ] && [ $i -lt 50 ]; do
    box=$(xdotool search --onlyvisible --name "Travone Arcade Racing" 2>/dev/null | head -1)
    sleep 0.1
    i=$((i + 1))
  done
  [ -z "$box" ] && { fail "no quit box"; return 1; }
  sleep 0.3
  xdotool windowfocus "$box" 2>/dev/null
  xdotool key "$1"
}
# ends: waits for the game's end, checks exit code 0 and the library counters.
ends() {
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "did not end"
    kill "$pid"
  fi
  wait "$pid"
  rc=$?
  pid=
  cp "$root/log.txt" "$keep/$name.log"
  [ $rc -eq 0 ] || fail "exit code $rc"
  log | grep -q "Return App" || fail "no end trace"
  log | grep -E "KX_Nb[A-Za-z]+_Var: *-?[0-9]" && fail "counters left"
}
# The menu, reached with Escape held through the introduction.
to_menu() {
  i=0
  while [ "$(count "Screen: menu")" -lt 1 ] && [ $i -lt 300 ]; do
    # The game's window is made active (a click on the title's place, which
    # is no button) so that it has the keyboard.
    if [ $((i % 10)) -eq 5 ]; then
      w=$(xdotool search --onlyvisible --name '^racer$' 2>/dev/null | head -1)
      if [ -n "$w" ]; then
        xdotool mousemove --window "$w" 320 40 mousedown 1
        sleep 0.1
        xdotool mouseup 1
      fi
      xdotool keydown Escape
    fi
    sleep 0.1
    i=$((i + 1))
  done
  [ "$(count "Screen: menu")" -ge 1 ] || fail "no menu"
  xdotool keyup Escape
  origin menu
  sleep 0.3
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
  shot menu
  near 515 420 $FACE || fail "quit button face: $(rgb 515 420)"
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
# screen is left, and still set after a restart.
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
click 426 280   # language English -> French
click 217 87    # steer left: waits for a key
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
shot menu
[ "$(whites 511 404 100 19)" = "$label1" ] || fail "the menu is not in French"
quit
start options_again "$r"
to_menu
shot menu
[ "$(whites 511 404 100 19)" = "$label1" ] || fail "French lost after a restart"
click 320 413
wait_count "Screen: options" 1 10 || fail "no options screen"
origin options
shot after
near 395 270 10 19 42 || fail "no French flag: $(rgb 395 270)"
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
sleep 1
log | grep -q "Credits: ended" || fail "the key did not stop the credits"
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
shot back
near 515 420 $FACE || fail "menu colours after the demonstration: $(rgb 515 420)"
quit

# 5. The ways of playing leave the menu for their choices; a race set up from
# the menu runs (its frames are rendered) and ends through the quit question.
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
for way in arcade practice; do
  r="$work/race_$way"
  cp -r "$KX_DATA_DIR" "$r"
  start "race_$way" "$r" TRAVONE_START=$way TRAVONE_DUMP_FRAME=60
  wait_count "Dump: frame 60 written" 1 60 || fail "no race frames"
  ends_by_close
done
fi
exit $status
