#!/bin/sh
# racer.exe on the generated data under Wine and the 8-bit display: a normal
# run (window, pause and resume, quit question, every library counter back at
# zero in the trace) and fatal ends for missing and damaged data files.
# Arguments: <racer.exe> <racer_driver.exe>, paths in the Windows build tree.
set -u
racer=$1
driver=$2
bin=$KX_BINARY_DIR
run="$KX_SOURCE_DIR/tools/testenv/wine-run"
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
work=$(mktemp -d "$bin/racer_e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
status=0

# 1. A whole run; the trace comes through the debugger output.
cp -r "$KX_DATA_DIR" "$work/play"
WINEDEBUG=+debugstr "$run" "$driver" "$(winpath "$racer")" "$(winpath "$work/play")" play \
  >"$work/play.out" 2>"$work/play.log"
rc=$?
cat "$work/play.out"
if [ $rc -ne 0 ]; then echo "play run failed ($rc)"; status=1; fi
if ! grep -q "Return App" "$work/play.log"; then echo "no end trace"; status=1; fi
if grep -E "KX_Nb[A-Za-z]+_Var: *-?[0-9]" "$work/play.log"; then echo "counters left"; status=1; fi

# 2. Missing data: the language texts and the credits (exit 10), a picture or
# a palette of the front end, a racing-line file and a race picture (exit 1
# with the file named). The race cases go straight to an arcade race
# (TRAVONE_START), the credits case opens the credits from the menu.
for case in "LANGUE.TXT DATA 10 - -" "MENUDEF.IMM IMM 1 MENUDEF -" "LV.PAM PAM 1 LV -" \
  "TRJT128 DATA 1 TRJT128 arcade" "TYRE.IMM IMM 1 TYRE arcade"; do
  set -- $case
  root="$work/miss_$1"
  cp -r "$KX_DATA_DIR" "$root"
  rm -f "$root/$2/$1"
  text=$4; [ "$text" = "-" ] && text=""
  start=$5; [ "$start" = "-" ] && start=""
  if ! TRAVONE_START=$start "$run" "$driver" "$(winpath "$racer")" "$(winpath "$root")" exit "$3" "$text"; then
    echo "missing $1: wrong end"; status=1
  fi
done

# 3. Damaged data: a circuit or its racing lines cut to half or one byte
# short, a circuit grown by 4 KB: exit 1 with the file named.
for case in "ROAD128 half" "ROAD128 short" "ROAD128 grown" "TRJT128 half" "TRJT128 short"; do
  set -- $case
  root="$work/bad_$1_$2"
  cp -r "$KX_DATA_DIR" "$root"
  file="$root/DATA/$1"
  size=$(stat -c %s "$file")
  case $2 in
    half) truncate -s $((size / 2)) "$file" ;;
    short) truncate -s $((size - 1)) "$file" ;;
    grown) head -c 4096 /dev/zero >>"$file" ;;
  esac
  if ! TRAVONE_START=arcade "$run" "$driver" "$(winpath "$racer")" "$(winpath "$root")" exit 1 "$1"; then
    echo "$2 $1: wrong end"; status=1
  fi
done
exit $status
