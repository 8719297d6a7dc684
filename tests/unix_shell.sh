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
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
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
