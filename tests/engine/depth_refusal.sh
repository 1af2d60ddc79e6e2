#!/bin/sh
# On a 24-bit display (Wine reports 32 bits and no palette) the program ends
# with error 65535 and the refusal text of the system language. A private
# 24-bit Xvfb is started for the cases and stopped at the end.
set -eu
bin=$KX_BINARY_DIR
dir=$(mktemp -d)
exec 3>"$dir/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
exec 3>&-
trap 'kill $xpid 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
fail=0
run_case() {
  out=$(LC_ALL=$1 KX_DISPLAY_FILE="$dir/display" "$KX_SOURCE_DIR/tools/testenv/wine-run" \
    "$bin/tools/runbox.exe" --timeout 60000 'd:/tools/kxdemo.exe' 'd:\data' 0 | tr -d '\r')
  case $out in
    *"$2"*"exit: 1"*) echo "$1: ok" ;;
    *) echo "$1: expected \"$2\" and exit 1, got: $out"; fail=1 ;;
  esac
}
run_case en_US.UTF-8 "Software only supports 256 colours mode"
run_case fr_FR.UTF-8 "L'Application ne Supporte que le Mode 256 Couleurs"
run_case de_DE.UTF-8 "tzt nur den 256 Farben Modus"
run_case es_ES.UTF-8 "lo soporta el modo  256 colores"
run_case it_IT.UTF-8 "Il software supporta soltanto il modo 256 colori"
run_case nl_NL.UTF-8 "The Application Support Only the 256 Color Mode"
exit $fail
