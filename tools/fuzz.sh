#!/bin/bash
# Builds the fuzz targets (<root>/fuzz: clang -m32, libFuzzer with the address
# and undefined-behaviour sanitizers), writes their seeds with the data kit,
# pakmake and fuzz_seeds, and runs every target for the given seconds
# (default 60), KX_FUZZ_JOBS (default 4) at a time. Extra arguments name the
# targets to run (default all). With --replay instead of the seconds, every
# target runs each input of its saved corpus and its seeds once, and no more
# (what tools/test.sh does); --build only builds them. What the targets find
# stays in <root>/fuzz:
#   corpus/<target>   inputs that reached new code, kept for the next run
#   crashes/<target>  inputs that crashed, hung or made a sanitizer report
#   logs/<target>.log the fuzzer's output
# Non-zero when a target found something.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
root=${KX_BUILD:-$top/build}
case $root in /*) ;; *) root=$top/$root ;; esac
fuzz=$root/fuzz
seconds=${1:-60}
[ $# -gt 0 ] && shift
# -runs=0: the inputs given are run, and nothing is generated.
if [ "$seconds" = --replay ]; then
  limit="-runs=0"
  jobs=${KX_FUZZ_JOBS:-8}
else
  limit="-max_total_time=$seconds"
  jobs=${KX_FUZZ_JOBS:-4}
fi
build_jobs=${KX_JOBS:-$(nproc 2>/dev/null || echo 4)}

gen=
[ -f "$fuzz/CMakeCache.txt" ] || ! command -v ninja >/dev/null || gen="-G Ninja"
cmake -S "$top" -B "$fuzz" $gen -DCMAKE_TOOLCHAIN_FILE="$top/cmake/fuzz-m32.cmake" >/dev/null || exit 1
cmake --build "$fuzz" -j "$build_jobs" --target fuzz_all >"$fuzz/build.log" 2>&1 || {
  tail -40 "$fuzz/build.log"
  exit 1
}
[ "$seconds" = --build ] && exit 0

# Seeds, written fresh each run; the corpus grows from them.
rm -rf "$fuzz/seeds" "$fuzz/seeddata" "$fuzz/paks" "$fuzz/tmp"
mkdir -p "$fuzz/paks" "$fuzz/corpus" "$fuzz/crashes" "$fuzz/logs" "$fuzz/tmp"
"$fuzz/tools/datakit" "$fuzz/seeddata" >/dev/null || exit 1
d=$fuzz/seeddata
pakmake=$fuzz/tools/pakmake
"$pakmake" -o "$fuzz/paks/plain.pak" -v 1.0 "Pegqust.exe=$d/DATA/ROAD128@1996-05-04-12:30:10" \
  "Pegqust.hlp=$d/FONT/FONT.FNT" "levels\\one.dat=$d/DATA/F1G.LIN" >/dev/null || exit 1
"$pakmake" -o "$fuzz/paks/extra.pak" -v 2.5 -x -r "a.txt=$d/DATA/CPRM128" "big data\\b.bin=$d/FONT/FONT.IMM" \
  "empty=$d/FONT/FONT.FNT" >/dev/null || exit 1
"$pakmake" -o "$fuzz/paks/empty.pak" >/dev/null || exit 1
"$fuzz/fuzzers/fuzz_seeds" "$d" "$fuzz/paks" "$fuzz/seeds" >/dev/null || exit 1

if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd "$fuzz/fuzzers" && ls fuzz_* | sed -n 's/^fuzz_//p' | grep -vx seeds)
fi

run() {
  local t=$1
  mkdir -p "$fuzz/corpus/$t" "$fuzz/crashes/$t" "$fuzz/tmp/$t" "$fuzz/seeds/$t"
  TMPDIR=$fuzz/tmp/$t KX_DATA_DIR=$fuzz/seeddata "$fuzz/fuzzers/fuzz_$t" "$limit" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz/crashes/$t/" \
    "$fuzz/corpus/$t" "$fuzz/seeds/$t" >"$fuzz/logs/$t.log" 2>&1
  echo $? >"$fuzz/logs/$t.status"
  rm -rf "$fuzz/tmp/$t"
}

if [ "$seconds" = --replay ]; then
  echo "== fuzz: $(echo $targets | wc -w) targets replay their corpus and seeds, $jobs at a time =="
else
  echo "== fuzz: $(echo $targets | wc -w) targets, ${seconds} s each, $jobs at a time =="
fi
for t in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run "$t" &
done
wait

status=0
for t in $targets; do
  log=$fuzz/logs/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rc=$(cat "$fuzz/logs/$t.status" 2>/dev/null || echo 1)
  corpus=$(ls "$fuzz/corpus/$t" | wc -l)
  if [ "$rc" = 0 ]; then
    printf '%-10s clean  %10s runs  corpus %s\n' "$t" "${execs:-?}" "$corpus"
  else
    status=1
    printf '%-10s FOUND  %10s runs  see %s\n' "$t" "${execs:-?}" "$log"
    grep -m3 -E 'ERROR|runtime error|Test unit written' "$log" | sed 's/^/    /'
  fi
done
exit $status
