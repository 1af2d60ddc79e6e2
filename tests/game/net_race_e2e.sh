#!/bin/sh
# Three racer.exe under Wine racing each other over TCP on 127.0.0.1, each in
# its own prefix on its own 8-bit Xvfb, driven with clicks and keys: game A
# hosts a session as HOST, games B and C find it and join under one name,
# TWIN, and get numbers of their own (players 2 and 3); A starts and chooses
# the circuit; the three race in lock step (each game traces the players'
# cars of every frame exchanged: the lines must agree frame by frame for at
# least 300 frames); A finishes (TRAVONE_FINISH), the others' races end with
# it; all see the ranking and come back to the lobby. C leaves the session
# and quits; A and B race again. B's car
# is kept far out on the grass beside the road (TRAVONE_NET_OFFSIDE) in every
# race: A takes every state of it. In a third race B is killed: A's race
# ends within seconds with the box naming the player who left, readable on
# a capture of the screen, and A is back
# at its menu. Then B starts again and joins a new session; in its race B
# pauses and is stopped (SIGSTOP): A leaves the wait for the end of that pause
# within about ten seconds and is back at its menu. In a third session A,
# held by B's pause, leaves at once on Escape.
# Logs stay in <build>/net_race_e2e for review.
# With NET_E2E_CPU=<seconds> (bench/net_race_cpu.sh) the script instead
# measures each game's processor use, with its Wine server's, for that long
# in the first race, A's and B's without C, and ends there.
# Argument: <racer.exe>
set -u
racer=$1
. "$(dirname "$0")/racer_e2e_lib.sh"
. "$(dirname "$0")/quitbox_lib.sh"
tools=$KX_SOURCE_DIR/tools/testenv
keep="$bin/net_race_e2e"
rm -rf "$keep"
mkdir -p "$keep"
work=$(mktemp -d "$bin/net_race_e2e.XXXXXX")
FRAMES=${NET_E2E_FRAMES:-300}
OFFSIDE=${NET_E2E_OFFSIDE-20000}
# The games of the first session.
if [ -n "${NET_E2E_CPU:-}" ]; then games="a b"; else games="a b c"; fi
fail() {
  echo "$side: $*"
  status=1
}

# on <a|b|c>: the game that the following commands drive.
on() {
  side=$1
  DISPLAY=":$(cat "$work/$1.display")"
  WINEPREFIX="$bin/net_e2e_prefix_$1"
  root="$work/$1"
  eval "pid=\${pid_$1:-}"
  eval "ox=\${ox_$1:-0} oy=\${oy_$1:-0}"
  export DISPLAY WINEPREFIX
}

# release <side>: its game, Wine server and display ended, its log kept.
release() {
  eval "p=\${pid_$1:-}"
  [ -n "$p" ] && kill -9 "$p" 2>/dev/null
  eval "pid_$1="
  if [ -s "$work/$1.display" ]; then
    DISPLAY=":$(cat "$work/$1.display")" WINEPREFIX="$bin/net_e2e_prefix_$1" \
      "$tools/wine-prefix" stop "$bin/net_e2e_prefix_$1"
  fi
  "$tools/xvfb" stop "$work/$1.display" >/dev/null 2>&1
  [ -f "$work/$1/log.txt" ] && cp "$work/$1/log.txt" "$keep/$1.log"
}
cleanup() {
  for s in a b c; do release $s; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Each game's display, prefix (made once per build tree) and data root; the
# library's traces on.
for s in $games; do
  "$tools/xvfb" start "$work/$s.display" "$KX_XTOOLS/xcmapkeep" >/dev/null || exit 1
  on $s
  "$tools/wine-prefix" "$WINEPREFIX" "$bin" >/dev/null || { echo "no prefix $WINEPREFIX"; exit 1; }
  traces_on "$WINEPREFIX"
  cp -r "$KX_DATA_DIR" "$root"
done

# start [env...]: the game of this side, in the background; $pid is the
# Wine process of racer.exe itself.
start() {
  # Emptied now, not when the background shell gets to it.
  : >"$root/log.txt"
  (cd "$root" && exec env WINEDEBUG=+debugstr "$@" wine "$(winpath "$racer")" >"$root/out.txt" 2>"$root/log.txt" </dev/null) &
  eval "pid_$side=$!"
  pid=$!
}
# origin <screen>: as the library's, kept for this side.
side_origin() {
  origin "$1"
  eval "ox_$side=$ox oy_$side=$oy"
}
# click <x> <y>: a press and release on the picture.
click() {
  xdotool mousemove $((ox + $1 + 1)) $((oy + $2))
  xdotool mousemove $((ox + $1)) $((oy + $2))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}
# type_name <text>: typed into the name field, ended with Return.
type_name() {
  focus_game
  xdotool type --delay 120 "$1"
  sleep 0.2
  xdotool key Return
  sleep 0.3
}
# shot <what>: the game's picture as its display shows it.
shot() {
  file="$keep/${side}_$1.png"
  xwd -root -silent | convert xwd:- -crop 640x480+"$ox"+"$oy" +repage "$file"
}
# dialog <name>: the place of the last dialog of that picture.
dialog() {
  place "Network: dialog $1"
  dx=$px
  dy=$py
}
# The network screen from the menu: the Network button until it shows.
to_network() {
  n=$(($(count "Screen: network") + 1))
  for _ in 1 2 3; do
    click 470 300
    wait_count "Screen: network" "$n" 10 && return 0
  done
  fail "no network screen"
  return 1
}
# name <text> [n]: the n-th player-name dialog (1) filled in and confirmed.
name() {
  wait_count "Network: dialog DPLAY2" "${2:-1}" 10 || { fail "no name dialog"; return 1; }
  dialog DPLAY2
  click $((dx + 181)) $((dy + 56))
  type_name "$1"
  click $((dx + 264)) $((dy + 105))
}
# start_race <n> <circuit cell x> <y>: the server's Start (until the clients
# are back in the lobby) and the circuit chosen.
start_race() {
  i=0
  while [ "$(count "Network: start taken")" -lt "$1" ] && [ $i -lt 30 ]; do
    click 53 378
    sleep 0.5
    i=$((i + 1))
  done
  [ "$(count "Network: start taken")" -ge "$1" ] || { fail "Start not taken for race $1"; return 1; }
  wait_count "Screen: circuit at" "$1" 15 || { fail "no circuit screen"; return 1; }
  sleep 1
  side_origin circuit
  click "$2" "$3"
}
# cpu <seconds>: each game's processor use and its Wine server's (the one
# whose directory is named for its prefix's device and inode), in % of one core over that time.
cpu() {
  hz=$(getconf CLK_TCK)
  for s in a b; do
    on $s
    dir=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
    eval "ws_$s="
    for p in $(pgrep -u "$(id -u)" wineserver); do
      case $(readlink "/proc/$p/cwd") in */"$dir") eval "ws_$s=$p" ;; esac
    done
  done
  ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
  g0a=$(ticks "$pid_a") g0b=$(ticks "$pid_b") w0a=$(ticks "${ws_a:-0}") w0b=$(ticks "${ws_b:-0}")
  sleep "$1"
  g1a=$(ticks "$pid_a") g1b=$(ticks "$pid_b") w1a=$(ticks "${ws_a:-0}") w1b=$(ticks "${ws_b:-0}")
  for s in a b; do
    eval "g=\$((g1$s - g0$s)) w=\$((w1$s - w0$s)) ws=\${ws_$s:-none}"
    [ $s = a ] && who=host || who=client
    echo "$who: game $((g * 100 / hz / $1))%, Wine server $((w * 100 / hz / $1))% (pid $ws), together $(((g + w) * 100 / hz / $1))% of one core over $1 s"
  done
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# frames <log>: the frame lines, numbered by race (a race's count starts at 1).
frames() {
  grep -a "Net frame [0-9]*:" "$1" | sed 's/.*Net frame //; s/\r$//' |
    awk -F: '$1 == 1 { race++ } { print race ":" $0 }'
}
# lockstep <race> <side...>: the lines of that race agree on the host (a)
# and every other side given, and there are enough of them.
lockstep() {
  ls_race=$1
  shift
  for ls_s in "$@"; do
    frames "$work/$ls_s/log.txt" | grep "^$ls_race:" >"$keep/${ls_s}_race$ls_race.frames"
  done
  ha="$keep/a_race$ls_race.frames"
  na=$(wc -l <"$ha")
  side=all
  [ "$na" -ge $FRAMES ] || fail "race $ls_race: $na frames traced by the host"
  for ls_s in "$@"; do
    [ "$ls_s" = a ] && continue
    ls_f="$keep/${ls_s}_race$ls_race.frames"
    nc=$(wc -l <"$ls_f")
    [ "$na" = "$nc" ] || fail "race $ls_race: $na frames on the host, $nc on $ls_s"
    if ! cmp -s "$ha" "$ls_f"; then
      fail "race $ls_race: the cars differ on $ls_s: $(diff "$ha" "$ls_f" | sed -n 2p)"
    fi
  done
  echo "race $ls_race: $na frames in lock step on $*"
}
# after_race <n>: the end screens ended with a click, the ranking shown and
# left; the lobby is back (network screen n + 1).
after_race() {
  wait_count "Screen: net results" "$1" 60 || { fail "no ranking after race $1"; return 1; }
  side_origin "net results"
  sleep 1
  shot "ranking$1"
  # Nine rows of names in white over the table (the system's white or the
  # palette's own, 63 of 63 showing as 252).
  names=$(convert "$file" -crop 170x270+130+100 -depth 8 -format %c histogram:info:- |
    awk '/#FFFFFF|#FCFCFC/ { n += $1 } END { print n + 0 }')
  [ "${names:-0}" -gt 300 ] || fail "ranking $1: no names in the table (${names:-0} white pixels)"
  click 320 200
  wait_count "Screen: network" $(($1 + 1)) 20 || fail "not back in the lobby after race $1"
}

on a
start TRAVONE_FINISH=1 TRAVONE_FINISH_FRAME=$((FRAMES + 20))
on b
if [ -n "$OFFSIDE" ]; then start TRAVONE_NET_OFFSIDE=$OFFSIDE; else start; fi
# C drives on the road: its car and B's tell apart in the frame lines.
case $games in *c) on c && start ;; esac
for s in $games; do
  on $s
  to_menu && side_origin menu
done

# session <n> <side...>: A hosts its n-th session as HOST; each side given
# (b, c), at its menu with a fresh log, finds it and joins it as TWIN, one
# name for all: the k-th to join is player k + 1 (traced as player k).
session() {
  on a
  to_network
  n=$(($(count "Network: dialog DPLAY2") + 1))
  click 100 58
  name HOST $n
  wait_count "Network: state 8" "$1" 10 || fail "no session $1 hosted"
  sn=$1
  shift
  k=0
  for s in "$@"; do
    k=$((k + 1))
    on a
    lists=$(count "Network: list of $k clients")
    on $s
    to_network
    click 258 60
    name TWIN
    wait_count "Network: dialog DPLAY1" 1 10 || fail "no session dialog"
    wait_count "Network: 1 sessions" 1 10 || fail "session $sn was not found"
    dialog DPLAY1
    click $((dx + 265)) $((dy + 206))
    wait_count "Network: state 1 player $k clients $k" 1 10 || fail "not joined as player $((k + 1)): $(state)"
    on a
    wait_count "Network: list of $k clients" $((lists + 1)) 10 || fail "$s is not in the list of session $sn"
  done
}

# state: this side's last traced network state and number.
state() { log | grep -ao "Network: state [0-9]* player [0-9]* clients [0-9]*" | tail -1; }

# Host and join, B and C under one name.
session 1 ${games#a }
log | grep -aq "Receive Info from a client TWIN" || fail "no TWIN"
if [ "$games" = "a b c" ]; then
  # Each has a number of its own, whatever its name: B stays player 2 when C
  # joins as player 3.
  [ "$(count "Receive Info from a client TWIN")" -eq 2 ] || fail "not two TWIN"
  on b
  wait_count "Network: state 1 player 1 clients 2" 1 10 || fail "B is not player 2 of 3: $(state)"
  [ "$(count "Network: state 1 player 2")" -eq 0 ] || fail "B took player 3's number"
  on c
  [ "$(count "Network: state 1 player 1")" -eq 0 ] || fail "C took player 2's number"
fi
[ "$status" -eq 0 ] || exit 1

# quit_game: this side's game, at its menu, quits by its Quit button and
# ends as the library's ends checks (exit code 0, nothing left allocated).
quit_game() {
  side_origin menu
  sleep 1
  click 560 413
  answer Return
  name=$side
  ends
  eval "pid_$side="
}

# Two races, each back to the lobby: the first with all the games, the
# second with A and B after C has left.
racers=$games
for race in 1 2; do
  on a
  start_race $race $((74 + 121 * (race - 1))) 96
  # C, out of the session, quits while A and B race.
  if [ "$racers" = "a b" ] && [ -n "${pid_c:-}" ]; then
    on c
    quit_game
    release c
  fi
  if [ -n "${NET_E2E_CPU:-}" ]; then
    on b
    wait_count "Net frame 40:" 1 60 || { fail "race 1 not under way"; exit 1; }
    cpu "$NET_E2E_CPU"
    exit $status
  fi
  for s in $racers; do
    on $s
    wait_count "Net frame $FRAMES:" $race 90 || fail "race $race: no frame $FRAMES"
  done
  for s in $racers; do
    on $s
    after_race $race
  done
  lockstep $race $racers
  side=a
  grep -aq "Desynchro" "$work/a/log.txt" && fail "race $race: $(grep -a "Desynchro" "$work/a/log.txt" | head -1)"
  if [ -n "$OFFSIDE" ]; then
    grep -aq "Bad message" "$work/a/log.txt" && fail "race $race: $(grep -a "Bad message" "$work/a/log.txt" | head -1)"
    # Car 1 (B) stands that far out in every frame's line; car 2 (C), on
    # the road, never does.
    off=$(grep -c "^[0-9]*:[0-9]*: [0-9-]*,[0-9-]*,[0-9-]* -$OFFSIDE," "$keep/a_race$race.frames")
    [ "$off" -ge $((FRAMES * 9 / 10)) ] || fail "race $race: B's car off the road in only $off frames"
    if [ "$racers" = "a b c" ]; then
      off=$(grep -c "^[0-9]*:[0-9]*: [^ ]* [^ ]* -$OFFSIDE," "$keep/a_race$race.frames")
      [ "$off" -eq 0 ] || fail "race $race: C's car in B's place in $off frames"
    fi
  fi
  [ "$status" -eq 0 ] || exit 1
  if [ "$racers" = "a b c" ]; then
    # C leaves by the Leave button; A and B see a session of two again, B
    # still player 2.
    on a
    lists=$(count "Network: list of 1 clients")
    on b
    states=$(count "Network: state 1 player 1 clients 1")
    on c
    click 575 380
    wait_count "Screen: menu" 2 20 || fail "C is not back at its menu"
    on a
    wait_count "Network: list of 1 clients" $((lists + 1)) 10 || fail "C is still in the host's list"
    on b
    wait_count "Network: state 1 player 1 clients 1" $((states + 1)) 10 ||
      fail "B is not player 2 of 2 after C left: $(state)"
    racers="a b"
    [ "$status" -eq 0 ] || exit 1
  fi
done

# Third race: the guest is killed; the host's race ends within seconds.
on a
start_race 3 74 96
on b
wait_count "Net frame 40:" 3 60 || fail "race 3 not under way"
kill -9 "$pid"
killed=$(date +%s)
pid_b=
on a
# The box over the race, as the monitor shows it: its text and OK button.
quit_box_readable "$keep/a_box3.png" 1 || fail "the box over the race is not readable"
answer Return 15
took=$(($(date +%s) - killed))
echo "the host told of the guest's departure after $took s"
[ "$took" -le 15 ] || fail "the host took $took s to see the guest gone"
wait_count "Screen: menu" 2 20 || fail "the host is not back at its menu"
[ "$status" -eq 0 ] || exit 1

# A new session with B started again; in its race B pauses, and is then
# stopped: A, held by that pause, hears nothing more from B and leaves the
# wait within about ten seconds with the box naming the player who left.
# paused_race <session>: B started again joins A's next session; in its race
# (race session + 2) B pauses and A is held by that pause.
paused_race() {
  cp "$work/b/log.txt" "$keep/b_before_session$1.log"
  on b
  if [ -n "$OFFSIDE" ]; then start TRAVONE_NET_OFFSIDE=$OFFSIDE; else start; fi
  to_menu && side_origin menu
  on a
  side_origin menu
  session "$1" b
  [ "$status" -eq 0 ] || exit 1
  start_race $(($1 + 2)) 74 96
  wait_count "Net frame 40:" $(($1 + 2)) 60 || fail "race $(($1 + 2)) not under way"
  on b
  focus_game
  xdotool keydown p
  sleep 0.3
  xdotool keyup p
  wait_count "Screen: pause" 1 10 || fail "B did not pause"
  on a
  wait_count "Screen: pause" $(($1 - 1)) 10 || fail "A was not held by B's pause"
}
paused_race 2
sleep 3
kill -STOP "$pid_b"
stopped=$(date +%s)
answer Return 30
took=$(($(date +%s) - stopped))
echo "the host left the stopped guest's pause after $took s"
[ "$took" -ge 9 ] && [ "$took" -le 16 ] || fail "the host left the stopped guest's pause after $took s"
log | grep -aq "NetWaitingUnpause : the player who paused is silent" || fail "no silence traced"
kill -9 "$pid_b"
pid_b=
wait_count "Screen: menu" 3 20 || fail "the host is not back at its menu after the pause"
[ "$status" -eq 0 ] || exit 1

# A third session: B pauses again; A, held by that pause, leaves at once on
# Escape and is back at its menu.
paused_race 3
sleep 1
focus_game
escaped=$(date +%s%N)
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
wait_count "Screen: menu" 4 10 || fail "Escape did not take the host from the pause to its menu"
took=$((($(date +%s%N) - escaped) / 1000000))
echo "the host left the guest's pause on Escape after $took ms"
[ "$took" -le 5000 ] || fail "the host took $took ms to leave the pause on Escape"
kill -9 "$pid_b"
pid_b=
quit_game
[ "$status" -eq 0 ] && echo "three games raced in lock step, two clients of one name as players 2 and 3; two raced again; a killed guest ended the host's race; a guest stopped in its pause let the host go"
exit $status
