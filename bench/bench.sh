#!/usr/bin/env bash
# Benchmark: chardump against xxd and against the floor (a program, bench/
# floor.c, that only writes chardump's own output to the same place), and
# against another chardump where one is given, to /dev/null, through a pipe
# (into a drain, wc -c and cat) and into a file; chardump's cost per input byte,
# in time at 20 MB (and at 1 GiB with BENCH_1GIB=1) and in instructions
# (callgrind); its peak memory on a small and a large file; each program's
# start-up against a C program that calls puts (the anchor) and one that makes
# only the exit system call (the floor), in wall time, minor page faults and
# instructions; the programs' sizes. The helpers are bench/*.c, built here
# with bench/CMakeLists.txt.
# It prints figures; it is not a test and sets no pass mark.
usage='usage: bench/bench.sh [BUILD_DIR]   (default: build/default, built with the
  default preset if missing; a BUILD_DIR given is used as it is)
  RUNS=N paired runs (default 11), SIZE_MB=N for the speed file (default 20),
  STARTS=N paired start-ups (default 300), BENCH_1GIB=1 for the 1 GiB figures (time, memory),
  BENCH_CORES="W R" the cores of the writer and of the reader of a pipe (default "0 1"),
  BENCH_DIR=DIR where the files are written (default /dev/shm, a tmpfs),
  BENCH_AGAINST=PROGRAM another chardump (an older build, another compiler'"'"'s), run in
  each round beside this one, for the column chardump/other.
The floor of each output is bench/floor.c, which writes the bytes of chardump'"'"'s
listing, as many as chardump writes, to the same place (/dev/null, a pipe read on
the reader core, a file emptied before each run), and does nothing else: it
writes them from a buffer as large as the lines of one of chardump'"'"'s blocks, which
stays in the cache as chardump'"'"'s does, makes a pipe as large as chardump makes it,
and is started and timed as chardump is, as a whole process from this shell; each
round takes the fastest of a few write sizes. A pipe is read by a drain (bench/drain.c,
which reads 1 MiB a call and drops it), by wc -c and by cat, each on the reader core.
Each round runs every program once, one after another (chardump and the other one next
to each other, each first in every second round), and each ratio is taken within a
round: the table gives their medians and their spread (min-max) over the rounds. A
pipe'"'"'s times are bimodal, as the two cores share a cache or not, so each of its runs is
placed by the mode that bench/probe.c (a cache line bounced between the two cores, a
few milliseconds) finds before and after it: a pipe row is given for each mode, near,
far and changed (the mode moved), with the rounds in it. So chardump/floor is what chardump
costs beyond writing its output: 1 at the least, and a ratio below 1 would say that
the floor is no floor. To /dev/null, where writing costs nothing, the floor is a
process'"'"'s start and chardump/floor is large; there chardump/xxd is the figure.
Every command runs pinned to the writer core: the listings, the per-byte runs, the
memory runs and the start-ups. Needs what bash .ci/run --install bench installs;
where valgrind is installed, it counts instructions too.'
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
-h | --help)
  echo "$usage"
  exit 0
  ;;
-*)
  echo "$usage" >&2
  exit 2
  ;;
esac
runs=${RUNS:-11}
size_mb=${SIZE_MB:-20}
starts=${STARTS:-300}

for tool in cmake cc xxd /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (as root: bash .ci/run --install bench)" >&2; exit 1; }
done
callgrind=''
command -v valgrind >/dev/null && callgrind=yes
# chardump's block, the input it lists in one write, from its source.
block=$(sed -n 's/^constexpr std::size_t block = \([0-9]*\),.*/\1/p' chardump/chardump.cpp)
[ -n "$block" ] || { echo "bench: chardump/chardump.cpp names no block size" >&2; exit 1; }
if [ $# -eq 0 ] && [ ! -x build/default/chardump/chardump ]; then
  cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
fi
build=${1:-build/default}
# The programs, as the build lists them.
listed=()
[ ! -f "$build/programs.txt" ] || mapfile -t listed <"$build/programs.txt"
[ ${#listed[@]} -gt 0 ] || { echo "bench: $build lists no programs: configure it first" >&2; exit 1; }
for program in "${listed[@]}"; do
  [ -x "$build/$program/$program" ] || { echo "bench: no $build/$program/$program: build it first" >&2; exit 1; }
done
bin=$(cd "$build" && pwd)
chardump=$bin/chardump/chardump
base=${BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/bench.XXXXXX")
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

# The yardsticks (bench/*.c): the floor of a listing, the start-up anchor and
# floor, and spawn, which times start-ups with no shell between.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S bench -B "$work/helpers" "${generator[@]}" >/dev/null
cmake --build "$work/helpers" >/dev/null
for helper in floor puts exit spawn drain probe; do
  cp "$work/helpers/$helper" "$work/$helper"
done

# Every command runs on one fixed core, and a pipe's reader on another, the
# same for every command, so that the figures do not move with where they
# land: 0 and 1, or the two in BENCH_CORES.
read -r writer_core reader_core <<<"${BENCH_CORES:-0 $(($(nproc) > 1 ? 1 : 0))}"
pin="taskset -c $writer_core"

mkdir "$work/speed"
cd "$work/speed"
head -c $((size_mb * 1000000)) /dev/urandom >2.txt
"$chardump" >listing
# The floor's buffer: the lines of chardump's last whole block, which it
# writes at once (from the line of one position to that of the next block's);
# and the floor's write sizes.
offset_of() { grep -a -b -m1 "^$1"$'\t' listing | cut -d: -f1; }
last=$((size_mb * 1000000 / block - 1))
offset=$(offset_of $((last * block)))
buffer=$(($(offset_of $(((last + 1) * block))) - offset))
# Two pages, as chardump writes to a pipe, and larger.
writes=$(printf '%s\n' $((2 * $(getconf PAGESIZE))) 16384 65536 "$buffer" | sort -nu | paste -sd' ')
against=${BENCH_AGAINST:-}
[ -z "$against" ] || [ -x "$against" ] || { echo "bench: BENCH_AGAINST: no program $against" >&2; exit 1; }
[ -z "$against" ] || against=$(cd "$(dirname "$against")" && pwd)/$(basename "$against")
echo "== ${size_mb} MB of random bytes ($(wc -c <listing) bytes of listing), $runs interleaved rounds,"
echo "   medians of each program's time and of the per-round ratios, with the ratios' spread;"
echo "   a pipe's rows by the mode of the two cores around each run"
# A pipe's run is timed between two probes of its two cores (bench/probe.c): near where
# both took less than near_ns a round trip (the cores share a cache), far where both took
# more, changed where the mode moved during the run. The two cluster at about 70-150 ns
# and 300 ns or more, with nothing between.
near_ns=200
probe="'$work/probe' $writer_core $reader_core"
# run SINK COMMAND: its milliseconds and its mode ("-" for an output that is no pipe, or
# for a pipe within one core).
run() {
  local before after t
  if [[ $1 != '|'* ]] || [ "$writer_core" = "$reader_core" ]; then
    echo "$(ms "$2 $1") -"
    return
  fi
  before=$(eval "$probe")
  t=$(ms "$2 $1")
  after=$(eval "$probe")
  awk -v t="$t" -v a="$before" -v b="$after" -v n="$near_ns" 'BEGIN {
    print t, (a < n && b < n) ? "near" : (a >= n && b >= n) ? "far" : "changed", a, b }'
}
# ratio_in A B: a round's ratio of two runs ("ms mode ..."), and their mode where it is
# the same for both, else changed.
ratio_in() {
  awk -v a="$1" -v b="$2" 'BEGIN {split(a, x, " "); split(b, y, " ")
    printf "%.3f %s\n", x[1] / y[1], x[2] == y[2] ? x[2] : "changed"}'
}
# cell FILE MODE: the median of FILE's values in that mode, their spread and how many.
cell() {
  local n
  n=$(awk -v m="$2" '$2 == m' "$1" | wc -l)
  [ "$n" -gt 0 ] || { echo -; return; }
  echo "$(awk -v m="$2" '$2 == m {print $1}' "$1" | median) ($(awk -v m="$2" '$2 == m {print $1}' "$1" |
    sort -g | sed -n '1p;$p' | paste -sd-)) $n"
}
# mid FILE MODE: the median of the runs' times in that mode.
mid() {
  local v
  v=$(awk -v m="$2" '$2 == m {print $1}' "$1")
  [ -n "$v" ] && median <<<"$v" || echo -
}
header="$(printf '%-10s %7s %6s %9s %8s %8s' output mode rounds chardump xxd floor)"
[ -z "$against" ] || header="$header $(printf '%8s' other)"
header="$header $(printf '%22s %22s' chardump/xxd chardump/floor)"
[ -z "$against" ] || header="$header $(printf '%22s' chardump/other)"
echo "$header"
reader="taskset -c $reader_core"
for sink in '>/dev/null' "| $reader '$work/drain'" "| $reader wc -c >/dev/null" \
  "| $reader cat >/dev/null" '>>out'; do
  : >c; : >x; : >f; : >o; : >cx; : >cf; : >co
  for round in $(seq "$runs"); do
    # chardump and the other one after the other, each first in every second round.
    : >out
    if [ -n "$against" ] && [ $((round % 2)) = 0 ]; then
      a=$(run "$sink" "$pin '$against'")
      : >out
    fi
    c=$(run "$sink" "$pin '$chardump'")
    if [ -n "$against" ] && [ $((round % 2)) = 1 ]; then
      : >out
      a=$(run "$sink" "$pin '$against'")
    fi
    : >out
    x=$(run "$sink" "$pin xxd 2.txt")
    f=''
    for size in $writes; do
      : >out
      t=$(run "$sink" "$pin '$work/floor' listing $offset $buffer $size")
      f=$(awk -v f="$f" -v t="$t" 'BEGIN {split(f, a, " "); split(t, b, " ")
        print (f == "" || b[1] < a[1]) ? t : f}')
    done
    echo "$c" >>c; echo "$x" >>x; echo "$f" >>f
    ratio_in "$c" "$x" >>cx
    ratio_in "$c" "$f" >>cf
    if [ -n "$against" ]; then
      echo "$a" >>o
      ratio_in "$c" "$a" >>co
    fi
  done
  case $sink in
  '>/dev/null') name=/dev/null ;;
  '>>out') name="file" ;;
  *drain*) name="pipe:drain" ;;
  *wc*) name="pipe:wc" ;;
  *) name="pipe:cat" ;;
  esac
  modes=(- near far changed)
  for mode in "${modes[@]}"; do
    [ "$(awk -v m="$mode" '$2 == m' c cx cf co | wc -l)" -gt 0 ] || continue
    row="$(printf '%-10s %7s %6s %9s %8s %8s' "$name" "$mode" "$(awk -v m="$mode" '$2 == m' c | wc -l)" \
      "$(mid c "$mode")" "$(mid x "$mode")" "$(mid f "$mode")")"
    [ -z "$against" ] || row="$row $(printf '%8s' "$(mid o "$mode")")"
    row="$row $(printf '%22s %22s' "$(cell cx "$mode")" "$(cell cf "$mode")")"
    [ -z "$against" ] || row="$row $(printf '%22s' "$(cell co "$mode")")"
    echo "$row"
  done
done
rm -f out
echo "(times in ms; floor: chardump's bytes written from a buffer of $buffer bytes, the lines of its"
echo " last block, the fastest of writes of $writes bytes, a whole process; every command on"
echo " core $writer_core, a pipe's reader on core $reader_core (the drain reads 1 MiB a call); files in"
echo " $(df --output=fstype "$work" | tail -1) at $base)"
echo "(a pipe's times are bimodal: where the two cores share a cache, the same bytes go through in a"
echo " third of the time they take where they do not, and on a virtual machine a pair moves from one"
echo " mode to the other within seconds. So each run of a pipe row is placed by the probe of its cores"
echo " before and after it: near (a round trip of a cache line under $near_ns ns both times), far, or"
echo " changed; a round's ratio is in a mode where both of its runs were. rounds: chardump's runs in"
echo " the mode; each ratio's last figure: the rounds it has there. Compare builds within a mode;"
echo " BENCH_CORES gives another pair)"
[ -z "$against" ] || echo "(other: $against)"

echo "== chardump's cost per input byte, output to /dev/null, median of runs"
per_byte() { # BYTES RUNS: ns per input byte
  local bytes=$1 n=$2
  : >t
  for _ in $(seq "$n"); do ms "$pin '$chardump' >/dev/null" >>t; echo >>t; done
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
# collected DIR: the instructions callgrind counts in one run of chardump in DIR.
collected() {
  (cd "$1" && $pin valgrind --tool=callgrind --callgrind-out-file=/dev/null "$chardump" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}
if [ -n "$callgrind" ]; then
  mkdir "$work/mib" "$work/none"
  head -c 1048576 /dev/urandom >"$work/mib/2.txt"
  : >"$work/none/2.txt"
  awk -v a="$(collected "$work/mib")" -v b="$(collected "$work/none")" \
    'BEGIN {printf "instructions: %.2f a byte (callgrind, 1 MiB of random bytes less an empty file)\n", (a - b) / 1048576}'
else
  echo "instructions: skipped (no valgrind)"
fi

echo "== chardump peak memory, 3 runs each"
sizes=(1 100)
[ "${BENCH_1GIB:-0}" != 1 ] || sizes+=(1000)
for mb in "${sizes[@]}"; do
  mkdir "$work/mem$mb"
  head -c $((mb * 1000000)) /dev/urandom >"$work/mem$mb/2.txt"
  cd "$work/mem$mb"
  peaks=()
  for _ in 1 2 3; do
    $pin /usr/bin/time -f %M -o rss "$chardump" >/dev/null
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

echo "== start-up in wall time, $starts runs, each beside the anchor (puts) and the floor (exit),"
echo "   spawned directly, medians"
printf '%-18s %10s %10s %10s %10s %10s\n' program ms puts_ms exit_ms 'x puts' 'x exit'
# start_up NAME INPUT COMMAND...: its figures beside the anchor's and the floor's.
start_up() {
  local name=$1 input=$2
  shift 2
  $pin "$work/spawn" "$starts" "$input" "$@" -- "$work/puts" -- "$work/exit" >start.times
  awk '{print $1 / $2}' start.times >r
  awk '{print $1 / $3}' start.times >q
  printf '%-18s %10s %10s %10s %10.3f %10.3f\n' "$name" "$(cut -d' ' -f1 start.times | median)" \
    "$(cut -d' ' -f2 start.times | median)" "$(cut -d' ' -f3 start.times | median)" \
    "$(median <r)" "$(median <q)"
}
start_up greet /dev/null "$bin/greet/greet"
start_up "countoff (10)" ten "$bin/countoff/countoff"
start_up "chardump (AB)" /dev/null "$chardump"

echo "== start-up in minor page faults (GNU time), median of 9"
faults() { # COMMAND: the median of its minor page faults
  : >t
  for _ in $(seq 9); do
    eval "$pin /usr/bin/time -f %R -o rss $1 >/dev/null"
    cat rss >>t
  done
  median <t
}
printf '%-18s %10s\n' puts "$(faults "'$work/puts'")"
printf '%-18s %10s\n' exit "$(faults "'$work/exit'")"
for p in 0 1 2; do
  printf '%-18s %10s\n' "${programs[$p]}" "$(faults "${commands[$p]}")"
done

echo "== start-up, instructions from exec to exit (callgrind)"
# instructions INPUT COMMAND...: the "Collected" total of one run.
instructions() {
  local input=$1
  shift
  $pin valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null <"$input" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
if [ -n "$callgrind" ]; then
  printf '%-18s %12s\n' exit "$(instructions /dev/null "$work/exit")"
  printf '%-18s %12s\n' puts "$(instructions /dev/null "$work/puts")"
  printf '%-18s %12s\n' greet "$(instructions /dev/null "$bin/greet/greet")"
  printf '%-18s %12s\n' "countoff (10)" "$(instructions ten "$bin/countoff/countoff")"
  printf '%-18s %12s\n' "chardump (AB)" "$(instructions /dev/null "$chardump")"
else
  echo "skipped (no valgrind)"
fi

echo "== size, stripped as packaged"
for program in "${listed[@]}"; do
  strip -o "$work/$program.stripped" "$bin/$program/$program"
  printf '%-18s %12s bytes\n' "$program" "$(wc -c <"$work/$program.stripped")"
done
