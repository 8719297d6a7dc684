#!/usr/bin/env bash
# Benchmark: chardump against xxd and against the floor (a program that writes
# chardump's own output as it does, through a pipe made 1 MiB), to /dev/null,
# through a pipe and into a file; chardump's cost per input byte at 20 MB (and
# at 1 GiB with BENCH_1GIB=1); its peak memory on a small and a large file;
# each program's start-up against a C program that calls puts (the anchor) and
# one that makes only the exit system call (the floor), in wall time, minor
# page faults and instructions; the programs' sizes.
# It prints figures; it is not a test and sets no pass mark.
usage='usage: bench/bench.sh [BUILD_DIR]   (default: build/default, built with the
  default preset if missing; a BUILD_DIR given is used as it is)
  RUNS=N paired runs (default 9), SIZE_MB=N for the speed file (default 20),
  STARTS=N paired start-ups (default 300), BENCH_1GIB=1 for the 1 GiB figure,
  BENCH_CORES="W R" the cores of the writer and the reader of a pipe (default "0 1").
Needs a C compiler and the Debian packages xxd, time and valgrind.'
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
runs=${RUNS:-9}
size_mb=${SIZE_MB:-20}
starts=${STARTS:-300}

for tool in cc xxd /usr/bin/time valgrind taskset; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install gcc xxd time valgrind)" >&2; exit 1; }
done
if [ $# -eq 0 ] && [ ! -x build/default/chardump/chardump ]; then
  cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
fi
build=${1:-build/default}
# The programs, as the build lists them.
read -ra listed < <(sed -n 's/^CONSOLETOOLS_PROGRAM_NAMES:INTERNAL=//p' "$build/CMakeCache.txt" | tr ';' ' ')
[ ${#listed[@]} -gt 0 ] || { echo "bench: $build lists no programs: configure it first" >&2; exit 1; }
for program in "${listed[@]}"; do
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

# The yardsticks, built here: the floor of a listing (a file copied to
# standard output as chardump writes, in blocks through a pipe made 1 MiB
# where the kernel allows); the start-up anchor (a dynamically linked C
# program that calls puts) and floor (a program that makes only the exit
# system call); and spawn, which times programs started directly, with no
# shell between: "spawn RUNS INPUT CMD... [-- CMD...]" prints a line for each
# run with each command's milliseconds, its input INPUT and its output
# /dev/null.
cat >"$work/floor.c" <<'END'
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char **argv) {
    static char buf[1 << 17];
    int fd = argc == 2 ? open(argv[1], O_RDONLY) : -1;
    ssize_t n = -1;
#ifdef F_SETPIPE_SZ
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
#endif
    while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) {
        if (write(1, buf, (size_t)n) != n) {
            return 1;
        }
    }
    return n < 0;
}
END
cat >"$work/puts.c" <<'END'
#include <stdio.h>
int main(void) {
    return puts("hello") < 0;
}
END
cat >"$work/exit.c" <<'END'
#include <sys/syscall.h>
#include <unistd.h>
void _start(void) {
    syscall(SYS_exit, 0);
    for (;;) {
    }
}
END
cat >"$work/spawn.c" <<'END'
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
extern char **environ;
int main(int argc, char **argv) {
    char **cmds[16];
    int n = 0, runs = argc > 3 ? atoi(argv[1]) : 0;
    for (int i = 3; i < argc && n < 16; i++) {
        if (i == 3 || argv[i - 1] == NULL) {
            cmds[n++] = argv + i;
        }
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = NULL;
        }
    }
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    for (int r = 0; r < runs; r++) {
        for (int c = 0; c < n; c++) {
            struct timespec t0, t1;
            pid_t pid;
            int status;
            clock_gettime(CLOCK_MONOTONIC, &t0);
            if (posix_spawn(&pid, cmds[c][0], &io, NULL, cmds[c], environ) != 0 ||
                waitpid(pid, &status, 0) != pid || status != 0) {
                fprintf(stderr, "spawn: %s failed\n", cmds[c][0]);
                return 1;
            }
            clock_gettime(CLOCK_MONOTONIC, &t1);
            printf("%.4f%c", (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6,
                   c + 1 < n ? ' ' : '\n');
        }
    }
    return 0;
}
END
cc -O2 -o "$work/floor" "$work/floor.c"
cc -O2 -o "$work/puts" "$work/puts.c"
cc -O2 -static -nostartfiles -o "$work/exit" "$work/exit.c"
cc -O2 -o "$work/spawn" "$work/spawn.c"
floor=$work/floor

# A pipe's writer and reader stay on two fixed cores, the same for every
# command, so that the figures do not move with where they land: 0 and 1, or
# the two in BENCH_CORES.
read -r writer_core reader_core <<<"${BENCH_CORES:-0 $(($(nproc) > 1 ? 1 : 0))}"

mkdir "$work/speed"
cd "$work/speed"
head -c $((size_mb * 1000000)) /dev/urandom >2.txt
"$chardump" >listing
echo "== ${size_mb} MB of random bytes ($(wc -c <listing) bytes of listing), $runs paired runs, medians"
printf '%-10s %12s %10s %10s %16s %16s\n' output chardump_ms xxd_ms floor_ms chardump/xxd chardump/floor
for sink in '>/dev/null' "| taskset -c $reader_core cat >/dev/null" '>out'; do
  pin=''
  [ "${sink:0:1}" = '|' ] && pin="taskset -c $writer_core"
  : >c; : >x; : >f; : >cx; : >cf
  for _ in $(seq "$runs"); do
    c=$(ms "$pin '$chardump' $sink")
    x=$(ms "$pin xxd 2.txt $sink")
    f=$(ms "$pin '$floor' listing $sink")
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
echo "(floor: chardump's output copied from a file to the same place, in blocks through a 1 MiB pipe;"
echo " a pipe's writer on core $writer_core, its reader on core $reader_core)"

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

echo "== start-up in wall time, $starts runs, each beside the anchor (puts) and the floor (exit),"
echo "   spawned directly, medians"
printf '%-18s %10s %10s %10s %10s %10s\n' program ms puts_ms exit_ms 'x puts' 'x exit'
# start_up NAME INPUT COMMAND...: its figures beside the anchor's and the floor's.
start_up() {
  local name=$1 input=$2
  shift 2
  "$work/spawn" "$starts" "$input" "$@" -- "$work/puts" -- "$work/exit" >start.times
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
    eval "/usr/bin/time -f %R -o rss $1 >/dev/null"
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
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null <"$input" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-18s %12s\n' exit "$(instructions /dev/null "$work/exit")"
printf '%-18s %12s\n' puts "$(instructions /dev/null "$work/puts")"
printf '%-18s %12s\n' greet "$(instructions /dev/null "$bin/greet/greet")"
printf '%-18s %12s\n' "countoff (10)" "$(instructions ten "$bin/countoff/countoff")"
printf '%-18s %12s\n' "chardump (AB)" "$(instructions /dev/null "$chardump")"

echo "== size, stripped as packaged"
for program in "${listed[@]}"; do
  strip -o "$work/$program.stripped" "$bin/$program/$program"
  printf '%-18s %12s bytes\n' "$program" "$(wc -c <"$work/$program.stripped")"
done
