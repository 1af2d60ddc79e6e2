#!/bin/sh
# Runs setup.exe on a package under Wine, on a display made as tools/play.sh
# makes the game's. Without an argument the package is made with pakmake from
# the stand-in game (tools/pegstub) and a few files of this tree.
# Usage: tools/try-setup.sh [package.pak]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
pak=${1:-}
case $pak in ''|/*) ;; *) pak=$(pwd)/$pak ;; esac
"$top/tools/build.sh" >/dev/null
win=$root/win
# setup.exe finds Pegqust.pak beside itself
dir=$win/trysetup
rm -rf "$dir"
mkdir -p "$dir"
cp "$win/setup/setup.exe" "$dir/"
if [ -n "$pak" ]; then
  cp "$pak" "$dir/Pegqust.pak"
else
  "$root/host/tools/pakmake" -o "$dir/Pegqust.pak" -v 1.0 \
    "Pegqust.exe=$win/tools/pegstub.exe@1997-03-14-15:09:26" \
    "readme.txt=$top/README.md" \
    "levels\\one.dat=$top/tools/pakmake/pakmake.cpp"
fi
. "$top/tools/trydisplay.sh"
try_display setup
"$top/tools/testenv/wine-run" "$dir/setup.exe"
