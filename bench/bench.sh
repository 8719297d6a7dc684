#!/usr/bin/env bash
# Benchmark: chardump against xxd on random bytes, chardump's peak memory on a
# small and a large file, and the start-up cost of each program in instructions.
# It prints figures; it is not a test and sets no pass mark.
#   usage: bench/bench.sh [BUILD_DIR]   (default: build/default, built if missing)
# Needs the Debian packages xxd, time and valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
runs=${RUNS:-7}
size_mb=${SIZE_MB:-20}

for tool in xxd /usr/bin/time valgrind; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install xxd time valgrind)" >&2; exit 1; }
done
if [ ! -x "$build/chardump/chardump" ]; then
  cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
fi
bin=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds (wall clock) and peak resident KiB of one run, output discarded.
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$work/rss")"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "== chardump against xxd, ${size_mb} MB of random bytes, $runs runs, output to /dev/null"
mkdir "$work/speed"
head -c $((size_mb * 1000000)) /dev/urandom >"$work/speed/2.txt"
cd "$work/speed"
printf '%-4s %12s %12s %8s\n' run chardump_ms xxd_ms ratio
for r in $(seq "$runs"); do
  read -r c_ms _ < <(measure "$bin/chardump/chardump")
  read -r x_ms _ < <(measure xxd 2.txt)
  ratio=$(awk -v c="$c_ms" -v x="$x_ms" 'BEGIN {printf "%.3f", c / x}')
  echo "$ratio" >>"$work/ratios"
  echo "$c_ms" >>"$work/c_ms"
  echo "$x_ms" >>"$work/x_ms"
  printf '%-4s %12s %12s %8s\n' "$r" "$c_ms" "$x_ms" "$ratio"
done
echo "median: chardump $(median <"$work/c_ms") ms, xxd $(median <"$work/x_ms") ms, ratio $(median <"$work/ratios") (at most 1 is the target)"
cd - >/dev/null

echo "== chardump peak memory, 3 runs each"
for mb in 1 100; do
  mkdir "$work/mem$mb"
  head -c $((mb * 1000000)) /dev/urandom >"$work/mem$mb/2.txt"
  cd "$work/mem$mb"
  peaks=()
  for r in 1 2 3; do
    read -r _ kb < <(measure "$bin/chardump/chardump")
    peaks+=("$kb")
  done
  echo "$mb MB: ${peaks[*]} KiB peak"
  cd - >/dev/null
done

echo "== start-up, instructions from exec to exit (callgrind)"
# instructions INPUT COMMAND...: the "Collected" total of one run.
instructions() {
  local input=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null <"$input" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf 'AB' >"$work/2.txt"
printf '10\n' >"$work/ten"
cd "$work"
printf '%-18s %12s\n' /bin/true "$(instructions /dev/null /bin/true)"
printf '%-18s %12s\n' "/bin/echo hello" "$(instructions /dev/null /bin/echo hello)"
printf '%-18s %12s\n' greet "$(instructions /dev/null "$bin/greet/greet")"
printf '%-18s %12s\n' "countoff (10)" "$(instructions ten "$bin/countoff/countoff")"
printf '%-18s %12s\n' "chardump (AB)" "$(instructions /dev/null "$bin/chardump/chardump")"
