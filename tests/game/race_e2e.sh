#!/bin/sh
# racer.exe runs a race under Wine on the 8-bit display: the frame dump shows
# sky, road and opponents, the X server's screen shows the game's colours,
# the same again after a repaint, and the quit question readable; it ends the
# game with every library counter back at zero. Two set-ups: the
# factory parameter record (arcade race, full detail, 640-wide buffer), and a
# record asking for championship race 3 at the second flat level in the
# enlarged buffer mode 4. The pictures and traces stay in <build>/race_e2e
# for review.
# A missing scenery palette ends the game at the race start with its message.
# Arguments: <racer.exe> <race_e2e_driver.exe> <racer_driver.exe>, paths in
# the Windows build tree.
set -u
racer=$1
driver=$2
boxes=$3
bin=$KX_BINARY_DIR
run="$KX_SOURCE_DIR/tools/testenv/wine-run"
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
work=$(mktemp -d "$bin/race_e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
keep="$bin/race_e2e"
rm -rf "$keep"
mkdir -p "$keep"
status=0

# Writes big-endian word $2 at byte offset $3 of the parameter record of $1.
poke() {
  printf "$(printf '\\%03o\\%03o' $(($2 >> 8)) $(($2 & 255)))" |
    dd of="$1/DATA/CPRM128" bs=1 seek="$3" conv=notrunc 2>/dev/null
}

# Answers the driver's screen captures (CAPTURE.REQ in the data root names
# the picture) with the X server's screen, until the file $2 appears.
captures() {
  while [ ! -f "$2" ]; do
    if [ -f "$1/CAPTURE.REQ" ]; then
      shot=$(cat "$1/CAPTURE.REQ")
      "$KX_SOURCE_DIR/tools/testenv/on-display" "$KX_DISPLAY_FILE" "$KX_XTOOLS/xshot" "$1/$shot.TMP" &&
        mv "$1/$shot.TMP" "$1/$shot.PPM"
      rm -f "$1/CAPTURE.REQ"
    fi
    sleep 0.05
  done
}

# The race is asked for with TRAVONE_START ($2): no introduction, no menu.
race() {
  name=$1
  root="$work/$name"
  captures "$root" "$work/$name.done" &
  TRAVONE_START=$2 WINEDEBUG=+debugstr "$run" "$driver" "$(winpath "$racer")" "$(winpath "$root")" 120 \
    >"$work/$name.out" 2>"$work/$name.log"
  rc=$?
  touch "$work/$name.done"
  wait
  # The game's trace may come out on either stream of the run.
  cat "$work/$name.out" "$work/$name.log" >"$keep/$name.log"
  grep -v -e ':warn:' -e ':fixme:' -e ':err:' -e '^ALSA' "$work/$name.out" | sed "s/^/$name: /"
  for f in RACEBUF.PNG RACESCR.PNG SCREEN.PPM BEFORE.PPM REPAINT.PPM QUITBOX.PPM; do
    [ -f "$root/$f" ] && cp "$root/$f" "$keep/${name}_$f"
  done
  log="$keep/$name.log"
  if [ $rc -ne 0 ]; then echo "$name: race run failed ($rc)"; status=1; fi
  if ! grep -q "Dump: frame 120 written" "$log"; then echo "$name: no dump trace"; status=1; fi
  if ! grep -q "Return App" "$log"; then echo "$name: no end trace"; status=1; fi
  if grep -E "KX_Nb[A-Za-z]+_Var: *-?[0-9]" "$log"; then echo "$name: counters left"; status=1; fi
}

cp -r "$KX_DATA_DIR" "$work/arcade"
race arcade arcade

# Record offsets: detail 876, buffer mode 878, championship race 886.
cp -r "$KX_DATA_DIR" "$work/enlarged"
poke "$work/enlarged" 1 876
poke "$work/enlarged" 4 878
poke "$work/enlarged" 2 886
race enlarged championship

cp -r "$KX_DATA_DIR" "$work/nopalette"
rm -f "$work/nopalette/PAM/DECR_A.PAM"
if ! TRAVONE_START=arcade "$run" "$boxes" "$(winpath "$racer")" "$(winpath "$work/nopalette")" exit 1 "DECR_A.PAM" \
  >"$work/nopalette.out" 2>&1; then
  sed 's/^/nopalette: /' "$work/nopalette.out"
  echo "missing scenery palette: wrong end"
  status=1
fi
exit $status
