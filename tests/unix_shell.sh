#!/bin/sh
# chardump.exe started under Wine by a Unix shell, with its standard output on
# 2.txt itself (>>, 1<>, >> to a hard link), which the runner, inside Wine,
# cannot make: refused, and 2.txt unchanged. A file size limit and a time
# limit stop a regression small.
#   usage: sh unix_shell.sh CHARDUMP_EXE WINE_COMMAND...
set -u
program=$1
shift
dir=$(mktemp -d) || exit 1
cd "$dir" || exit 1
# A Wine program that finds no Wine server starts one, which takes on the
# program's limits and serves every Wine program of the build's prefix while
# it runs: the other tests' too, whose large files it would then refuse. So a
# cmd.exe started before the limit, which reads its commands until the end,
# holds a server without the limit for the programs below.
mkfifo commands || exit 1
"$@" cmd.exe <commands >held 2>/dev/null &
holder=$!
exec 3>commands
trap 'exec 3>&-; wait "$holder"; cd /; rm -rf "$dir"' EXIT
echo 'echo held' >&3
until grep -q held held; do
  kill -0 "$holder" 2>/dev/null || { echo "cmd.exe, which holds the Wine server, ended at its start"; exit 1; }
  sleep 0.1
done
ulimit -f 64
failed=0
for how in '>>' '1<>' '>> hard link'; do
  printf AB >2.txt
  ln -f 2.txt link.txt
  case $how in
  '>>') timeout 100 "$@" "$program" >>2.txt 2>err ;;
  '1<>') timeout 100 "$@" "$program" 1<>2.txt 2>err ;;
  *) timeout 100 "$@" "$program" >>link.txt 2>err ;;
  esac
  status=$?
  if [ "$status" != 1 ] || [ "$(cat 2.txt)" != AB ] ||
    [ "$(tr -d '\r' <err)" != 'chardump: 2.txt: input file is output file' ]; then
    echo "$how 2.txt: status $status (124: timed out), 2.txt $(wc -c <2.txt) bytes," \
      "standard error: $(head -c 200 err)"
    failed=1
  fi
done
exit $failed
