#!/bin/sh
# Checks with objdump that Horlog.exe imports SetSystemTime and that none of
# Horlog's test programs does. Usage: check_imports.sh <windows build dir>
set -u
build=$1
imports() {
  i686-w64-mingw32-objdump -p "$1" |
    grep -qE '^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+SetSystemTime$'
}
real="$build/horlog/Horlog.exe"
if ! imports "$real"; then
  echo "FAIL: $real does not import SetSystemTime (the check would prove nothing)"
  exit 1
fi
status=0
checked=0
for exe in "$build"/tests/horlog_*.exe; do
  [ -f "$exe" ] || continue
  checked=$((checked + 1))
  if imports "$exe"; then
    echo "FAIL: $exe imports SetSystemTime"
    status=1
  fi
done
echo "checked $checked test programs"
[ "$checked" -ge 6 ] || { echo "FAIL: expected at least 6 test programs"; status=1; }
exit $status
