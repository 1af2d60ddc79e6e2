# Shared by the end-to-end scripts that drive racer.exe under Wine on an
# 8-bit display with real X input (xdotool) and check captures of the X
# screen. Source it with racer (the .exe) set. A script of one game then
# calls one_game <keep dir>: the build tree's test display and prefix, the
# library traces on for the run, win.ini put back on exit; captures and
# traces stay in the keep dir. A script of several games sets those itself.
bin=$KX_BINARY_DIR
export WINEARCH=win32
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
status=0
fail() {
  echo "$name: $*"
  status=1
}

# traces_on <prefix>: the library's traces (the screens' names and places)
# to the debugger output. A [KORVEX] section left empty by an earlier run
# would hide a second one.
traces_on() {
  set -- "$1/drive_c/windows/win.ini"
  { sed '/^\[KORVEX\]/d; /^Debug=/d' "$1" 2>/dev/null; printf '\r\n[KORVEX]\r\nDebug=TRUE\r\n'; } >"$1.new"
  mv "$1.new" "$1"
}

one_game() {
  keep=$1
  DISPLAY=":$(cat "$KX_DISPLAY_FILE")"
  export DISPLAY WINEPREFIX
  work=$(mktemp -d "$bin/racer_e2e.XXXXXX")
  # The last run's captures stay beside, for a look after a run that failed
  # once.
  rm -rf "$keep.previous"
  [ -d "$keep" ] && mv "$keep" "$keep.previous"
  mkdir -p "$keep"
  ini="$WINEPREFIX/drive_c/windows/win.ini"
  cp "$ini" "$work/win.ini.saved" 2>/dev/null || : >"$work/win.ini.saved"
  traces_on "$WINEPREFIX"
  pid=
  trap 'one_game_cleanup' EXIT
  trap 'exit 1' INT TERM
}
one_game_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  cp "$work/win.ini.saved" "$ini"
  rm -rf "$work"
}

# start <name> <root> [env...]: racer.exe in its data root, in the background.
start() {
  name=$1
  root=$2
  shift 2
  # The traces of an earlier run in this root go now, not when the background
  # shell gets round to it: a stale "Screen: menu" would be taken for this run's.
  : >"$root/log.txt"
  (cd "$root" && exec env WINEDEBUG=+debugstr "$@" wine "$(winpath "$racer")" >"$root/out.txt" 2>"$root/log.txt" </dev/null) &
  pid=$!
}
# The big-endian word at offset $1 of the record of root $2.
peek() { od -An -tu1 -j "$1" -N2 "$2/DATA/CPRM128" | awk '{print $1 * 256 + $2}'; }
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
# place <trace>: px, py of the last "<trace> at x,y" line.
place() {
  at=$(log | grep -a "$1 at" | tail -1 | sed 's/.* at \([0-9-]*\),\([0-9-]*\).*/\1 \2/')
  px=${at% *}
  py=${at#* }
}
# Picture (0, 0) of the last screen named $1, on the display.
origin() {
  place "Screen: $1"
  ox=$px
  oy=$py
}
# shown <what> <check>: the check on the last shot; while it fails, the
# script's shot <what> again, for about 10 s (a loaded machine may paint
# late). Says when it took more than one shot.
shown() {
  tries=0
  until eval "$2"; do
    tries=$((tries + 1))
    [ $tries -ge 20 ] && return 1
    sleep 0.5
    shot "$1"
  done
  [ $tries -eq 0 ] || echo "$name: $1 shown on shot $((tries + 1))"
}
shot_until() {
  shot "$1"
  shown "$1" "$2"
}
# rgb <x> <y>: the colour captured in $file, "r g b" in 8 bits.
rgb() { convert "$file" -crop 1x1+"$1"+"$2" -depth 8 txt:- | tail -1 | sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/'; }
# near <x> <y> <r> <g> <b>: the pixel shows that 6-bit palette colour.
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
# whites <x> <y> <w> <h>: white pixels (drawn text) in a rectangle: the
# system's white or the pictures' own (63 of 63 shows as 252).
whites() {
  convert "$file" -crop "$3x$4+$1+$2" -fuzz 3% -fill black +opaque white -fill white -opaque white \
    -format "%[fx:round(mean*w*h)]" info:
}
# click <x> <y>: a press held 0.2 s and its release on the picture, whose
# origin on the display is (ox, oy). Scripts that need another click define
# their own.
click() {
  xdotool mousemove $((ox + $1)) $((oy + $2)) mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}
# The game's window gets the keyboard (other programs' windows may share
# the display).
focus_game() {
  w=$(xdotool search --onlyvisible --name '^racer' 2>/dev/null | head -1)
  [ -n "$w" ] && xdotool windowfocus "$w" 2>/dev/null
  sleep 0.3
}
# answer <key> [seconds]: a key to the game's message box (the quit box:
# Return OK, Escape Cancel), which shows within the seconds (default 5).
answer() {
  i=0
  box=
  while [ -z "$box" ] && [ $i -lt $((${2:-5} * 10)) ]; do
    box=$(xdotool search --onlyvisible --name "Travone Arcade Racing" 2>/dev/null | head -1)
    sleep 0.1
    i=$((i + 1))
  done
  [ -z "$box" ] && { fail "no message box"; return 1; }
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
  while [ "$(count "Screen: menu")" -lt 1 ] && [ $i -lt 600 ]; do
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
  xdotool keyup Escape
  [ "$(count "Screen: menu")" -ge 1 ] || { fail "no menu"; return 1; }
  origin menu
  sleep 0.3
}
