# shellcheck shell=bash
# The checks of the Windows installer, sourced by checks.sh, whose helpers
# they use (need, made, fail, skip, and its $work); one CTest test each
# (label package, see windows_checks.cmake): under Wine, in a prefix of the
# check's own, a silent install puts the programs in Program Files and on the machine's PATH,
# with an Add/Remove Programs entry of the version; a second install leaves
# them as one does; greet runs by PATH from another folder; and a silent
# uninstall leaves PATH (with an entry added since), the uninstall keys and
# Program Files as they were. An installer not made yet skips (status 77), as
# does a missing tool, which fails instead where CI is set.
#   usage: bash checks.sh installer BUILD_DIR VERSION WINE PROGRAM...
# shellcheck disable=SC2154 # work is checks.sh's

# wine ARGUMENT...: Wine in the check's prefix, without its messages, menu
# entries or Mono and Gecko offers, its runtime and cache folders in the
# check's own, and its server's folder there too where Wine takes TMPDIR,
# which Debian 13's Wine 10 dies of (see cmake/mingw.cmake).
wine=''
tmpdir=(-u TMPDIR)
wine() {
  env "${tmpdir[@]}" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" "$wine" "$@"
}
# settle: waits for the Wine server to end, and with it every program of the
# prefix: the uninstaller copies itself to %TEMP% and returns at once, the
# copy doing the work.
settle() {
  env "${tmpdir[@]}" WINEPREFIX="$work/prefix" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" wineserver -w
}
# state: what an install may change and its uninstall must restore: the
# machine's PATH, the uninstall entries, and what is in Program Files.
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
state() {
  wine reg query "$environment" /v Path | tr -d '\r'
  wine reg query "$uninstall" | tr -d '\r'
  wine reg query "${uninstall/Software/Software\\Wow6432Node}" 2>/dev/null | tr -d '\r' || true
  (cd "$work/prefix/drive_c" && find Program* | LC_ALL=C sort)
}

# shortcuts: the names of the shortcuts in a Start Menu folder consoletools,
# the account's or all users', joined by commas.
shortcuts() {
  find "$work/prefix/drive_c" -path '*/Start Menu/Programs/consoletools/*' -name '*.lnk' -printf '%f\n' |
    sort | paste -sd,
}

# installer VERSION WINE PROGRAM...: the whole round, checked at each step.
check_installer() {
  local version=$1 exe folder line path program expected got links
  wine=$2
  shift 2
  if [ ! -x "$wine" ]; then
    [ -z "${CI:-}" ] || fail "no wine (Debian package wine) to check with"
    skip "no wine (Debian package wine) to check with"
  fi
  need wineserver wine
  exe=$(made 'consoletools-*-win*.exe')
  # The prefix goes once its Wine server has ended, which writes the
  # registry there as it ends.
  trap '[ ! -d "$work/runtime" ] || settle || true; rm -rf "$work"' EXIT
  mkdir "$work/runtime" "$work/tmp"
  chmod 700 "$work/runtime"
  [[ $("$wine" --version) =~ ^wine-([0-9]+) && ${BASH_REMATCH[1]} -lt 10 ]] && tmpdir=("TMPDIR=$work/tmp")
  wine wineboot.exe --init >/dev/null 2>&1 || fail "Wine could not make a prefix"
  settle
  state >"$work/before" || fail "Wine's reg could not read the registry"

  wine "$exe" /S || fail "$exe /S ended with status $?"
  settle
  # Where the programs went: Program Files of the programs' own width.
  folder=$(cd "$work/prefix/drive_c" && for dir in Program*/consoletools; do echo "$dir"; done)
  [ -d "$work/prefix/drive_c/$folder" ] || fail "$exe /S put no consoletools folder in Program Files"
  [ "$folder" = "$(cd "$work/prefix/drive_c" && echo Program*/consoletools)" ] ||
    fail "$exe /S made more than one consoletools folder: $folder"
  for program in "$@"; do
    [ -f "$work/prefix/drive_c/$folder/$program.exe" ] || fail "$exe /S put no $program.exe in C:\\$folder"
  done
  path=$(wine reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path *REG_EXPAND_SZ *//p')
  [[ "$path" == *";C:\\${folder//\//\\}" ]] ||
    fail "$exe /S did not end the machine's PATH with ;C:\\${folder//\//\\}: $path"
  line=$(wine reg query "$uninstall\\consoletools" /v DisplayVersion 2>/dev/null | tr -d '\r' || true)
  [[ "$line" =~ DisplayVersion\ +REG_SZ\ +$version$ ]] ||
    fail "$exe /S made no Add/Remove Programs entry of version $version: ${line:-none}"
  # The Start Menu folder holds the shortcuts that its page names, no others.
  links=$(shortcuts)
  [ "$links" = "Uninstall.lnk,consoletools README.lnk" ] ||
    fail "$exe /S made the Start Menu shortcuts ${links:-none}, where its page names README.txt's and the uninstaller's"

  # Installed again, as an upgrade would be: the installer runs the
  # uninstaller of what is there first, and PATH holds the entry once.
  wine "$exe" /S || fail "$exe /S over an install ended with status $?"
  settle
  [ "$(wine reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path *REG_EXPAND_SZ *//p')" = "$path" ] ||
    fail "$exe /S over an install did not leave PATH as one install leaves it: $path"
  [ -f "$work/prefix/drive_c/$folder/greet.exe" ] || fail "$exe /S over an install left no greet.exe"

  # greet found by PATH, from another folder, started by cmd as a user would.
  expected=$(wine "$work/prefix/drive_c/$folder/greet.exe" | od -An -c)
  got=$(cd "$work" && wine cmd.exe /c 'cd /d C:\windows && greet' | od -An -c)
  [ -n "$expected" ] || fail "greet.exe wrote nothing"
  [ "$got" = "$expected" ] || fail "greet by PATH wrote$got, where greet.exe writes$expected"

  # An entry added after the install's, as another installer would: the
  # uninstall takes its own from the middle and leaves that one.
  wine reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$path;C:\\other" /f >/dev/null ||
    fail "Wine's reg could not add to PATH"
  sed -i '/^ *Path *REG_EXPAND_SZ/s/$/;C:\\other/' "$work/before"
  wine "C:\\${folder//\//\\}\\Uninstall.exe" /S || fail "Uninstall.exe /S ended with status $?"
  settle
  state >"$work/after"
  diff "$work/before" "$work/after" >&2 || fail "the uninstall did not restore what the install changed (- before, + after)"
  [ -z "$(shortcuts)" ] || fail "the uninstall left the Start Menu shortcuts $(shortcuts)"
  echo "installed in C:\\${folder//\//\\}, greet ran by PATH, uninstalled leaving all as before"
}
