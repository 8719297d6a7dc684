#!/usr/bin/env bash
# Benchmark: chardump against xxd and against the floor (cat of a file holding
# chardump's own output), to /dev/null, through a pipe and into a file;
# chardump's cost per input byte at 20 MB (and at 1 GiB with BENCH_1GIB=1); its
# peak memory on a small and a large file; each program's start-up against
# /bin/echo, in wall time, minor page faults and instructions; greet's size.
# It prints figures; it is not a test and sets no pass mark.
#   usage: bench/bench.sh [BUILD_DIR]   (default: build/default, built with the
#   default preset if missing; a BUILD_DIR given is used as it is)
#   RUNS=N paired runs (default 9), SIZE_MB=N for the speed file (default 20),
#   STARTS=N paired start-ups (default 300)
# Needs the Debian packages xxd, time and valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-9}
size_mb=${SIZE_MB:-20}
starts=${STARTS:-300}

for tool in xxd /usr/bin/time valgrind; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install xxd time valgrind)" >&2; exit 1; }
done
if [ $# -eq 0 ] && [ ! -x build/default/chardump/chardump ]; then
  cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
fi
build=${1:-build/default}
for program in countoff chardump greet; do
  [ -x "$build/$program/$program" ] || { echo "bench: no $build/$program/$program: build it first" >&2; exit 1; }
done
bin=$(cd "$build" && pwd)
chardump=$bin/chardump/chardump
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds (wall clock) of one run of a command line, run by this shell so
# that no extra process is timed.
ms() {
  local start=$EPOCHREALTIME
  eval "$1"
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN {printf "%.2f", (e - s) * 1000}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

mkdir "$work/speed"
cd "$work/speed"
head -c $((size_mb * 1000000)) /dev/urandom >2.txt
"$chardump" >listing
echo "== ${size_mb} MB of random bytes ($(wc -c <listing) bytes of listing), $runs paired runs, medians"
printf '%-10s %12s %10s %10s %16s %16s\n' output chardump_ms xxd_ms floor_ms chardump/xxd chardump/floor
for sink in '>/dev/null' '| cat >/dev/null' '>out'; do
  : >c; : >x; : >f; : >cx; : >cf
  for _ in $(seq "$runs"); do
    c=$(ms "'$chardump' $sink")
    x=$(ms "xxd 2.txt $sink")
    f=$(ms "cat listing $sink")
    echo "$c" >>c; echo "$x" >>x; echo "$f" >>f
    ratio "$c" "$x" >>cx; echo >>cx
    ratio "$c" "$f" >>cf; echo >>cf
  done
  case $sink in
  '>/dev/null') name=/dev/null ;;
  '>out') name="file" ;;
  *) name=pipe ;;
  esac
  printf '%-10s %12s %10s %10s %16s %16s\n' "$name" "$(median <c)" "$(median <x)" "$(median <f)" \
    "$(median <cx)" "$(median <cf)"
done
echo "(floor: cat of a file holding chardump's output, to the same place)"

echo "== chardump's cost per input byte, output to /dev/null, median of runs"
per_byte() { # BYTES RUNS: ns per input byte
  local bytes=$1 n=$2
  : >t
  for _ in $(seq "$n"); do ms "'$chardump' >/dev/null" >>t; echo >>t; done
  awk -v m="$(median <t)" -v b="$bytes" 'BEGIN {printf "%.3f", m * 1e6 / b}'
}
small=$(per_byte $((size_mb * 1000000)) "$runs")
echo "${size_mb} MB: $small ns/byte"
if [ "${BENCH_1GIB:-0}" = 1 ]; then
  head -c 1073741824 /dev/urandom >2.txt
  big=$(per_byte 1073741824 3)
  echo "1 GiB: $big ns/byte ($(ratio "$big" "$small") of the ${size_mb} MB figure)"
else
  echo "1 GiB: skipped (BENCH_1GIB=1 runs it, about ten seconds)"
fi
cd - >/dev/null

echo "== chardump peak memory, 3 runs each"
for mb in 1 100; do
  mkdir "$work/mem$mb"
  head -c $((mb * 1000000)) /dev/urandom >"$work/mem$mb/2.txt"
  cd "$work/mem$mb"
  peaks=()
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o rss "$chardump" >/dev/null
    peaks+=("$(cat rss)")
  done
  echo "$mb MB: ${peaks[*]} KiB peak"
  cd - >/dev/null
done

printf 'AB' >"$work/2.txt"
printf '10\n' >"$work/ten"
cd "$work"
programs=("greet" "countoff (10)" "chardump (AB)")
commands=("'$bin/greet/greet'" "'$bin/countoff/countoff' <ten" "'$chardump'")

echo "== start-up in wall time, $starts runs paired with /bin/echo hello, medians"
printf '%-18s %10s %10s %10s\n' program ms echo_ms ratio
for p in 0 1 2; do
  : >c; : >e; : >r
  for _ in $(seq "$starts"); do
    c=$(ms "${commands[$p]} >/dev/null")
    e=$(ms "/bin/echo hello >/dev/null")
    echo "$c" >>c; echo "$e" >>e
    ratio "$c" "$e" >>r; echo >>r
  done
  printf '%-18s %10s %10s %10s\n' "${programs[$p]}" "$(median <c)" "$(median <e)" "$(median <r)"
done

echo "== start-up in minor page faults (GNU time), median of 9"
faults() { # COMMAND: the median of its minor page faults
  : >t
  for _ in $(seq 9); do
    eval "/usr/bin/time -f %R -o rss $1 >/dev/null"
    cat rss >>t
  done
  median <t
}
printf '%-18s %10s\n' "/bin/echo hello" "$(faults "/bin/echo hello")"
for p in 0 1 2; do
  printf '%-18s %10s\n' "${programs[$p]}" "$(faults "${commands[$p]}")"
done

echo "== start-up, instructions from exec to exit (callgrind)"
# instructions INPUT COMMAND...: the "Collected" total of one run.
instructions() {
  local input=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null <"$input" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-18s %12s\n' /bin/true "$(instructions /dev/null /bin/true)"
printf '%-18s %12s\n' "/bin/echo hello" "$(instructions /dev/null /bin/echo hello)"
printf '%-18s %12s\n' greet "$(instructions /dev/null "$bin/greet/greet")"
printf '%-18s %12s\n' "countoff (10)" "$(instructions ten "$bin/countoff/countoff")"
printf '%-18s %12s\n' "chardump (AB)" "$(instructions /dev/null "$chardump")"

echo "== size, stripped as packaged"
for program in countoff chardump greet; do
  strip -o "$work/$program.stripped" "$bin/$program/$program"
  printf '%-18s %12s bytes\n' "$program" "$(wc -c <"$work/$program.stripped")"
done
