#!/bin/bash
# The Windows programs at a Wine console (an 80x40 UTF-8 terminal in tmux):
# countoff.exe answers 10 and Enter in Chinese, with status 0; chardump.exe
# shows an ESC sequence of 2.txt as text, and the screen keeps its colours.
# Without tmux the case is skipped (status 77), or fails where CI is set.
#   usage: bash wine_console.sh countoff|chardump PROGRAM_EXE WINE_COMMAND...
set -euo pipefail
case=$1 program=$2
shift 2
if ! command -v tmux >/dev/null; then
  [ -z "${CI:-}" ] || { echo "no tmux (Debian package tmux) for the console" >&2; exit 1; }
  echo "SKIP: no tmux (Debian package tmux) for the console"
  exit 77
fi
work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# await TEXT: waits, a minute at most, until the screen shows TEXT; screen is
# what it shows then.
screen=''
await() {
  for _ in $(seq 600); do
    screen=$(tmux -S "$sock" capture-pane -p)
    grep -qF "$1" <<<"$screen" && return 0
    sleep 0.1
  done
  return 1
}

# at_console COMMAND [PROMPT KEYS]: runs COMMAND at the terminal, types KEYS
# and Enter once PROMPT shows, and waits for its status; colours is the
# screen with its attributes.
colours=''
at_console() {
  LC_ALL=C.UTF-8 tmux -u -S "$sock" new-session -d -x 80 -y 40 "$1; echo \"status \$?\"; sleep 600"
  if [ $# -gt 1 ] && await "$2"; then
    tmux -S "$sock" send-keys "$3" Enter
  fi
  await 'status ' || true
  colours=$(tmux -S "$sock" capture-pane -p -e)
  tmux -S "$sock" kill-server
  printf '%s\n' "$screen"
}

wine=$(printf '%q ' "$@")
if [ "$case" = countoff ]; then
  at_console "$wine $(printf %q "$program")" 'input n:' 10
  if ! grep -qF '最后留下的是4号' <<<"$screen" || ! grep -qx 'status 0' <<<"$screen"; then
    echo "countoff.exe at a Wine console: no Chinese answer with status 0" >&2
    exit 1
  fi
else
  printf 'A\033[31mRED' >"$work/2.txt"
  at_console "cd $(printf %q "$work") && $wine $(printf %q "$program")"
  if ! grep -qF $'1\t^[27' <<<"$screen" && ! grep -qF '1       ^[27' <<<"$screen"; then
    echo "chardump.exe at a Wine console: no ^[27 for an ESC in 2.txt" >&2
    exit 1
  fi
  if grep -qF $'\033[31m' <<<"$colours"; then
    echo "chardump.exe at a Wine console: an ESC in 2.txt changed the colours" >&2
    exit 1
  fi
fi
