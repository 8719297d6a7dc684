#!/bin/sh
# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): a line for each case
# that was skipped, with its reason, which ctest keeps in its log alone. A
# case is skipped as ctest tells it: GoogleTest's "[  SKIPPED ]" (the reason
# is the line after "FILE:LINE: Skipped") or a line that starts "SKIP: ".
#   usage: sh skips.sh LastTest.log
# ctest writes this run's log as LastTest.log.tmp, and names it LastTest.log
# after this runs: the log of the run before.
log=$1
[ ! -f "$log.tmp" ] || log=$log.tmp
[ -f "$log" ] || exit 0
exec awk '
  /^[0-9]+\/[0-9]+ Testing: / {
    name = $0
    sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
    inside = 0
    next
  }
  /^Output:$/ { inside = 1; skipped = 0; reason = ""; next_is_reason = 0; next }
  !inside { next }
  /<end of output>$/ {
    if (skipped) print "Skipped " name ": " (reason == "" ? "(no reason given)" : reason)
    inside = 0
    next
  }
  next_is_reason && $0 != "" { if (!/^\[  SKIPPED \]/) reason = $0; next_is_reason = 0 }
  /: Skipped$/ { next_is_reason = 1 }
  /^\[  SKIPPED \] / { skipped = 1 }
  /^SKIP: / { skipped = 1; if (reason == "") reason = substr($0, 7) }
' "$log"
