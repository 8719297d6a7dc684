#!/bin/sh
# Runs a command with its standard output as it is, and its standard error
# shown only where it fails, as CMake runs clang-tidy on the build's own
# sources: clang-tidy prints "N warnings generated." there for the warnings
# it leaves out (the system's headers), a line for each source, on a build
# that passes.
#   usage: sh quiet.sh COMMAND [ARGUMENT...]
exec 3>&1
errors=$("$@" 2>&1 1>&3) && exit 0
status=$?
printf '%s\n' "$errors" >&2
exit "$status"
