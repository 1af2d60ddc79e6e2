#!/bin/sh
# racer.exe heard through the test sound server: a race driven by a script of
# keys (tests/game/sound_race.keys) is recorded and checked by the sound
# checker (engine sound without a hole where the game starts its stream: the
# race's start, each crash, the resume; no rail pulse outside a crash; the
# countdown's voices in order, the crash sample, silence while paused, the
# skid sample heard only while the game's trace says the mixer adds it), a
# race on a straight course without barriers, where nothing gets in the
# car's way, has the engine's pitch rise through a gear and fall at the
# change and, driven into a slide, the skid heard while the car slides
# (tests/game/sound_slide.keys), and a race with the sound switched off in
# the parameter record is silent. The recordings stay in <build>/sound_e2e
# for review.
# The races run in the Wine prefix and on the 8-bit Xvfb that
# tools/testenv/isolated gives this test alone (a window of another test
# taking the focus would pause the game and its sound); a failed or killed
# run leaves nothing behind, since isolated ends its prefix's programs.
# Arguments: <racer.exe> <sound_driver.exe> <soundcheck> <keys folder> <datakit>
set -u
racer=$1
driver=$2
check=$3
keys=$4
datakit=$5
bin=$KX_BINARY_DIR
run="$KX_SOURCE_DIR/tools/testenv/wine-run"
listen="$KX_SOURCE_DIR/tools/testenv/listen"
winpath() { echo "d:/$(realpath --relative-to="$bin" "$1")"; }
# Beside the prefix in the run's directory, which isolated removes even
# when the test is killed.
work=$(mktemp -d "$(dirname "$WINEPREFIX")/sound_e2e.XXXXXX")
keep="$bin/sound_e2e"
rm -rf "$keep"
mkdir -p "$keep"
status=0

# Writes big-endian word $2 at byte offset $3 of the parameter record of $1.
poke() {
  printf "$(printf '\\%03o\\%03o' $(($2 >> 8)) $(($2 & 255)))" |
    dd of="$1/DATA/CPRM128" bs=1 seek="$3" conv=notrunc 2>/dev/null
}

# The game's traces (the skid sound's starts and ends) with Wine's timestamps.
ini="$WINEPREFIX/drive_c/windows/win.ini"
{ sed '/^\[KORVEX\]/d; /^Debug=/d' "$ini" 2>/dev/null; printf '\r\n[KORVEX]\r\nDebug=TRUE\r\n'; } >"$work/win.ini"
cp "$work/win.ini" "$ini"

# Appends the skid and crash traces of run $1 to its timeline as wall-clock
# steps skidon, skidoff and crash, by the trace clock the driver wrote next to the wall clock.
skid_steps() {
  awk -v tl="$keep/$1.timeline" '
    BEGIN { while ((getline l < tl) > 0) { split(l, f, " "); if (f[2] == "ticks") off = f[1] - f[3] } }
    /Skid sound o|Crash sound/ && off != "" {
      split($0, t, ":")
      printf "%.0f %s 0\n", t[1] * 1000 + off, (/Skid sound on/ ? "skidon" : /Crash/ ? "crash" : "skidoff")
    }' "$keep/$1.log" >>"$keep/$1.timeline"
}

# drive <name> <keys>: a race in root <name>, recorded.
drive() {
  name=$1
  cp "$keys/$2" "$work/$name.keys"
  : >"$work/$name.out"
  : >"$work/$name.err"
  # The go file for the script's race step: made when the engine's sound
  # starts with the race.
  (
    for _ in $(seq 1800); do
      grep -aq "Start Motor" "$work/$name.err" && { : >"$work/$name.go"; exit; }
      sleep 0.1
    done
  ) &
  watcher=$!
  TRAVONE_START=arcade WINEDEBUG=+timestamp,+debugstr KX_WINE_STDERR="$work/$name.err" \
    "$listen" "$keep/$name.raw" "$run" "$driver" \
    "$(winpath "$racer")" "$(winpath "$work/$name")" "$(winpath "$work/$name.keys")" \
    "$(winpath "$work/$name.timeline")" "$(winpath "$work/$name.go")" >"$work/$name.out" 2>&1
  rc=$?
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  grep -a -e "FAIL" -e "box:" -e "sound_driver" "$work/$name.out" | sed "s/^/$name: /"
  cp "$work/$name.timeline" "$keep/" 2>/dev/null
  grep -a "debugstr" "$work/$name.out" >"$keep/$name.log"
  skid_steps "$name"
  if [ $rc -ne 0 ]; then echo "$name: the driven race failed ($rc)"; status=1; fi
}

cp -r "$KX_DATA_DIR" "$work/race"
drive race sound_race.keys
"$check" table "$keep/race.raw" >"$keep/race.table"
if ! "$check" race "$keep/race.raw" "$keep/race.timeline" "$work/race"; then status=1; fi

# The slide: circuit 0 replaced by a straight with nothing beside the road and
# the other cars at its edges, so that the car speeds up unhindered and,
# turned hard at full speed, slides off it without a crash.
cp -r "$KX_DATA_DIR" "$work/slide"
"$datakit" "$work/slide" --straight 0 || status=1
drive slide sound_slide.keys
"$check" table "$keep/slide.raw" >"$keep/slide.table"
if ! "$check" slide "$keep/slide.raw" "$keep/slide.timeline" "$work/slide"; then status=1; fi

# The options' sound switch off: the switch word (880) and the sound mode (870).
cp -r "$KX_DATA_DIR" "$work/quiet"
poke "$work/quiet" 0 880
poke "$work/quiet" 0 870
drive quiet sound_quiet.keys
if ! "$check" silent "$keep/quiet.raw"; then echo "quiet: sound with the sound switched off"; status=1; fi
exit $status
