#!/bin/bash
# The checks of what cpack made, one CTest test each (label package, see
# packaging/checks.cmake): the .deb's fields and lintian, what each packaged
# program is built for and the hardening that lintian does not report, the
# tarball and the .rpm against the .deb, rpmlint, the .rpm installed and
# removed, the manual pages, the Windows zip's texts and .exe
# files, and the suite on the packaged programs. A package not made yet skips its check
# (status 77), as does a missing tool, which fails instead where CI is set.
#   usage: bash checks.sh CHECK BUILD_DIR [ARGUMENT...]
set -Eeuo pipefail
check=$1 build=$2
shift 2
# A command that fails where no check expected it says where, not nothing
# (a skip's status, 77, is no failure).
unexpected() {
  local status=$?
  [ "$status" = 77 ] || echo "checks.sh $check: status $status at line $1: $2" >&2
}
trap 'unexpected "$LINENO" "$BASH_COMMAND"' ERR
# The tools' output read here (readelf, objdump, dpkg, lintian, tar...) is
# translated in other locales: it is read in the C locale. The suite on the
# packaged programs runs in the caller's, as the suite itself does.
callers_locale=(env -u LC_ALL)
[ -z "${LC_ALL+set}" ] || callers_locale=(env "LC_ALL=$LC_ALL")
export LC_ALL=C

# Both say why on standard error, which a command substitution leaves alone.
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "$*" >&2
  exit 1
}
# need TOOL PACKAGE: TOOL is there, or the check is skipped (fails under CI,
# once cpack has made something to check: a build that packs nothing, as
# a plain one, needs no packaging tools).
need() {
  command -v "$1" >/dev/null && return 0
  if [ -n "${CI:-}" ] && compgen -G "$build/consoletools[-_]*" >/dev/null; then
    fail "no $1 (Debian package $2) to check with"
  fi
  skip "no $1 (Debian package $2) to check with"
}
# made GLOB: the one package that GLOB names in the build folder.
made() {
  local files=()
  shopt -s nullglob
  # shellcheck disable=SC2206 # the glob is meant
  files=("$build"/$1)
  shopt -u nullglob
  [ ${#files[@]} -gt 0 ] || skip "no $1 in $build yet: cpack makes it"
  [ ${#files[@]} = 1 ] || fail "more than one $1 in $build: ${files[*]}"
  echo "${files[0]}"
}
# Scratch files in TMPDIR's folder, or in /tmp where it names none.
if [ ! -d "${TMPDIR:-/tmp}" ] || [ ! -w "${TMPDIR:-/tmp}" ]; then
  export TMPDIR=/tmp
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# unpack_deb: the .deb's files in $work/deb; deb is its path.
deb=''
unpack_deb() {
  need dpkg-deb dpkg
  deb=$(made 'consoletools_*.deb')
  dpkg-deb -x "$deb" "$work/deb"
}

# deb ARCH C_LIBRARY_PACKAGE: its architecture, its Depends (only the target
# archive's own packages, no architecture qualifiers, the C library's package
# with a version), and the glibc floor that packed relative relocations need,
# which no symbol tells dpkg-shlibdeps.
check_deb() {
  local arch=$1 libc=$2 field floor versions
  need readelf binutils
  unpack_deb
  [ -n "$libc" ] || fail "dpkg knows no package that holds the toolchain's C library"
  field=$(dpkg-deb -f "$deb" Architecture)
  [ "$field" = "$arch" ] || fail "$deb: Architecture is $field, not $arch"
  field=$(dpkg-deb -f "$deb" Depends)
  [[ ", $field" == *", $libc (>= "* && "$field" != *:* && "$field" != *-cross* ]] ||
    fail "$deb: Depends is \"$field\", without \"$libc (>= VERSION)\""
  versions=$(readelf -VW "$work"/deb/usr/bin/*)
  floor=${field#*"$libc (>= "}
  floor=${floor%%)*}
  if grep -q GLIBC_ABI_DT_RELR <<<"$versions" && ! dpkg --compare-versions "$floor" ge 2.36; then
    fail "$deb: its programs need glibc 2.36, but Depends is \"$field\""
  fi
  test -f "$work/deb/usr/share/doc/consoletools/copyright" || fail "$deb: no copyright file"
}

check_lintian() {
  need lintian lintian
  need dpkg-deb dpkg
  # Read whole, for lintian says it runs as root there. Its temporary files,
  # which it leaves behind, go where this check's own do.
  local deb out
  deb=$(made 'consoletools_*.deb')
  out=$(TMPDIR=$work lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1) || fail "$out"
  grep -v 'running with root privileges is not recommended' <<<"$out" || true
}

# writable_code ELF: the sections in each of ELF's loaded segments that are
# both writable and executable, a line for each segment.
writable_code() {
  readelf -lW "$1" | awk '
    /^ +[A-Z_]+ +0x/ { if ($1 == "LOAD" && / RWE /) rwe[count] = 1; count++ }
    /^ +[0-9]+ / && ($1 + 0) in rwe { $1 = ""; print }'
}

# hardened PROGRAM COMPILER C_LIBRARY BITS ENDIAN FAMILY...: the packaged
# PROGRAM is an ELF for the machine of the toolchain's C_LIBRARY, of the word
# size and byte order, with no segment both writable and executable (but a
# PLT there where the C library has its own there too, as the ABIs of SPARC
# and hppa have it), 64-bit file offsets on 32-bit machines, and what those
# hardening FAMILYs that the build adopted (cmake/hardening.cmake) and
# lintian does not report give: a stack that is not executable, the stack
# protector, and on x86 the marks of control-flow protection where the C
# library's start files have them. Lintian reports the rest (PIE, RELRO,
# BIND_NOW, fortified calls, a .comment or .note section).
check_hardened() {
  local program=$1 compiler=$2 libc=$3 bits=$4 endian=$5 file machine header segments symbols code
  shift 5
  need readelf binutils
  unpack_deb
  file=$work/deb/usr/bin/$program
  machine=$(readelf -h "$libc")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$machine")
  header=$(readelf -h "$file")
  segments=$(readelf -lW "$file")
  symbols=$(readelf --dyn-syms -W "$file")
  grep -q "Machine: *$machine\$" <<<"$header" || fail "$file: not a $machine program"
  grep -q "Class: *ELF$bits\$" <<<"$header" || fail "$file: not a $bits-bit program"
  grep -q "Data: .*$endian endian" <<<"$header" || fail "$file: not $endian-endian"
  code=$(writable_code "$file")
  if [ -n "$code" ] && { grep -qvE ' \.plt( |$)' <<<"$code" || ! grep -qE ' \.plt( |$)' <<<"$(writable_code "$libc")"; }; then
    fail "$file: a segment is both writable and executable, holding$code"
  fi
  if [ "$bits" = 32 ] && grep -q '\bfopen\b' <<<"$symbols" && ! grep -q '\bfopen64\b' <<<"$symbols"; then
    fail "$file: 32-bit file offsets (fopen, not fopen64)"
  fi
  local family families=()
  IFS=";," read -ra families <<<"$*"
  for family in "${families[@]}"; do
    case $family in
    noexecstack)
      grep -qE 'GNU_STACK( +0x[0-9a-f]+){5} +RW ' <<<"$segments" ||
        fail "$file: its stack is executable, or has no GNU_STACK segment"
      ;;
    stack-protector)
      # greet's main has no array to guard.
      [ "$program" = greet ] || grep -q __stack_chk_fail <<<"$symbols" || fail "$file: no stack protector"
      ;;
    cf-protection)
      if grep -q 'IBT, SHSTK' <<<"$(readelf -n "$("$compiler" -print-file-name=crt1.o)")" &&
        ! grep -q 'IBT, SHSTK' <<<"$(readelf -n "$file")"; then
        fail "$file: not marked IBT and SHSTK, though the C library's start files are"
      fi
      ;;
    esac
  done
}

# The tarball holds what the .deb holds under /usr, byte for byte: the
# programs, their manual pages, the copyright (the licence) and changelog;
# and, whoever built it under whatever umask, each entry is root's, 0755 or
# 0644.
check_tarball() {
  local tgz odd
  need diff diffutils
  unpack_deb
  tgz=$(made 'consoletools-*.tar.gz')
  mkdir "$work/tgz"
  tar -xzf "$tgz" -C "$work/tgz"
  diff -r "$work/deb/usr" "$work"/tgz/consoletools-* || fail "$tgz: not the files of the .deb"
  odd=$(tar --numeric-owner -tvzf "$tgz" | grep -Ev '^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) 0/0 ' || true)
  [ -z "$odd" ] || fail "$tgz: entries not root's, 0755 or 0644: $odd"
}

# glibc_floor GUIDE TARGET GLIBC LIBC_PACKAGE: the floor of the tarball, the
# highest glibc version that its programs need (GLIBC_ABI_DT_RELR, packed
# relative relocations, is 2.36), is the one that GUIDE's table of targets
# gives for TARGET, neither above nor below it; and the .deb's Depends on
# LIBC_PACKAGE asks for that floor at least, so that it never installs where
# its programs cannot start, and for the row's glibc at most, so that it
# installs on the release it was built against. The table's floors are those
# of a build against the glibc that its row names; against another (GLIBC,
# the toolchain's), the check is skipped.
check_glibc_floor() {
  local guide=$1 key=$2 glibc=$3 libc=$4 row against stated tgz need program versions version depends
  need readelf binutils
  row=$(grep -F "| \`$key\` |" "$guide" | grep -E '\| [0-9.]+ \|$' || true)
  [ -n "$row" ] || fail "$guide: no row for $key with a glibc floor in its table of targets"
  against=$(grep -oE 'glibc [0-9.]+' <<<"$row")
  against=${against%%$'\n'*}
  against=${against#glibc }
  stated=$(sed -E 's/.*\| ([0-9.]+) \|$/\1/' <<<"$row")
  [ "$against" = "$glibc" ] ||
    skip "$guide states $key's floor for a build against glibc $against; this toolchain's is glibc $glibc"
  tgz=$(made 'consoletools-*.tar.gz')
  mkdir "$work/floor"
  tar -xzf "$tgz" -C "$work/floor"
  need=0
  for program in "$work"/floor/*/bin/*; do
    versions=$(readelf -VW "$program" | grep -oE 'Name: GLIBC_[0-9A-Z_.]+' | sed 's/Name: GLIBC_//')
    for version in $versions; do
      [ "$version" != ABI_DT_RELR ] || version=2.36
      [[ $version =~ ^[0-9.]+$ ]] || fail "$tgz: ${program##*/} needs GLIBC_$version"
      ! dpkg --compare-versions "$version" gt "$need" || need=$version
    done
  done
  [ "$need" = "$stated" ] ||
    fail "$tgz: its programs need glibc $need, where $guide states $key's floor as $stated"
  echo "$tgz: glibc $need, as $guide states"
  unpack_deb
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -nE "s/^ *${libc//./\\.} \(>= ([0-9.]+)[^)]*\) *$/\1/p")
  [ -n "$depends" ] || fail "$deb: its Depends names no $libc (>= VERSION)"
  for version in $depends; do
    dpkg --compare-versions "$version" ge "$stated" ||
      fail "$deb: Depends $libc (>= $version), below the floor $stated: it would install where its programs cannot start"
    dpkg --compare-versions "$version" le "$against" ||
      fail "$deb: Depends $libc (>= $version), above glibc $against, which it was built against: it would not install there"
  done
  echo "$deb: Depends $libc (>= $(paste -sd' ' <<<"$depends")), from $stated to $against"
}

# in_home README PROGRAM...: the README's way in without root, the one
# command there that unpacks the tarball with --strip-components=1, run as
# written in the build folder with a HOME of its own; then each PROGRAM runs
# from ~/.local/bin by PATH, and man finds and shows its page there with no
# MANPATH.
check_in_home() {
  local readme=$1 tick='`' command home program found out
  shift
  need man man-db
  made 'consoletools-*.tar.gz' >/dev/null
  command=$(grep -o "${tick}[^${tick}]*--strip-components=1[^${tick}]*${tick}" "$readme" | tr -d "$tick" || true)
  if [ -z "$command" ] || [ "$(wc -l <<<"$command")" != 1 ]; then
    fail "$readme: not one command that unpacks the tarball with --strip-components=1"
  fi
  home=$work/home
  mkdir "$home"
  (cd "$build" && HOME=$home bash -c "$command") || fail "$readme's command failed: $command"
  local -a user=(env -C "$home" -u MANPATH -u MANPAGER -u PAGER HOME="$home"
    PATH="$home/.local/bin:/usr/bin:/bin" LC_ALL=C.UTF-8)
  for program in "$@"; do
    # shellcheck disable=SC2016 # the inner shell expands it
    found=$("${user[@]}" bash -c 'command -v "$1"' - "$program" || true)
    [ "$found" = "$home/.local/bin/$program" ] || fail "$program by PATH is \"$found\", not ~/.local/bin's"
    out=$("${user[@]}" "$program" --version) || fail "$program --version by PATH failed"
    [[ $out == "$program "* ]] || fail "$program --version by PATH printed \"$out\""
    found=$("${user[@]}" man -w "$program" || true)
    [ "$found" = "$home/.local/share/man/man1/$program.1.gz" ] ||
      fail "man -w $program with no MANPATH: \"$found\", not ~/.local's page"
    out=$("${user[@]}" man "$program" 2>&1) || fail "man $program failed: $out"
    grep -q "^NAME" <<<"$out" || fail "man $program shows no NAME section: $(head -3 <<<"$out")"
  done
}

# manual_pages SOURCE_DIR PROGRAM...: each page in the .deb, and each source
# page lints clean and shows no placeholder.
check_manual_pages() {
  local source=$1 program
  shift
  need mandoc mandoc
  unpack_deb
  for program in "$@"; do
    test -f "$work/deb/usr/share/man/man1/$program.1.gz" || fail "$deb: no manual page for $program"
    mandoc -T lint -W warning "$source/$program/$program.1"
    if grep -n '@[A-Z_]*@' "$source/$program/$program.1"; then
      fail "$program.1 shows a placeholder"
    fi
  done
}

# zip PROGRAM...: Windows line ends in its texts, the licence named, each
# program's page in README.txt.
check_zip() {
  local zip dir text program
  need unzip unzip
  zip=$(made 'consoletools-*.zip')
  unzip -q "$zip" -d "$work/zip"
  dir=$(echo "$work"/zip/consoletools-*)
  for text in README.txt LICENSE.txt; do
    [ "$(grep -c $'\r$' "$dir/$text")" = "$(wc -l <"$dir/$text")" ] ||
      fail "$zip: $text has a line end that is not CR LF"
  done
  grep -q LICENSE.txt "$dir/README.txt" || fail "$zip: README.txt does not name LICENSE.txt"
  for program in "$@"; do
    grep -q "^${program^^}(1) " "$dir/README.txt" || fail "$zip: README.txt lacks ${program^^}(1)"
    test -f "$dir/$program.exe" || fail "$zip: no $program.exe"
  done
}

# exe PROGRAM OBJDUMP FORMAT FLAG...: the zip's PROGRAM.exe is of the file
# format (pei-i386, pei-x86-64), needs only the system's own DLLs (the C
# runtime, the kernel, and advapi32 for the stack protector's random canary),
# and has each of the PE flags.
check_exe() {
  local program=$1 objdump=$2 format=$3 zip headers extra flag
  shift 3
  need unzip unzip
  zip=$(made 'consoletools-*.zip')
  unzip -q "$zip" -d "$work/zip"
  headers=$("$objdump" -p "$(echo "$work"/zip/consoletools-*/"$program.exe")")
  grep -q "file format $format\$" <<<"$headers" || fail "$program.exe: not $format"
  extra=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | grep -viE '^(kernel32|msvcrt|advapi32)\.dll$' || true)
  [ -z "$extra" ] || fail "$program.exe needs DLLs beyond the system's: $extra"
  for flag in "$@"; do
    grep -qx "\s*$flag" <<<"$headers" || fail "$program.exe: no $flag"
  done
}

# suite CTEST [ARGUMENT...]: the whole suite, with CTEST and its ARGUMENTs
# (the test presets' jobs and retries), on the packaged programs: the .deb's,
# or the zip's on Windows.
check_suite() {
  local ctest=$1 dir zip
  shift
  if compgen -G "$build/consoletools-*.zip" >/dev/null; then
    need unzip unzip
    zip=$(made 'consoletools-*.zip')
    unzip -q "$zip" -d "$work/zip"
    dir=$(echo "$work"/zip/consoletools-*)
  else
    unpack_deb
    dir=$work/deb/usr/bin
  fi
  # Run from a folder of its own, whose tests are the build's, so that its
  # log (Testing/) is not the one of the ctest that runs this check.
  mkdir "$work/suite"
  printf 'subdirs("%s")\n' "$build" >"$work/suite/CTestTestfile.cmake"
  "${callers_locale[@]}" CONSOLETOOLS_PROGRAMS="$dir" "$ctest" --test-dir "$work/suite" -LE package --output-on-failure \
    --no-tests=error "$@"
}

# not_run REASON: no suite, where nothing here runs the programs.
check_not_run() {
  skip "the suite cannot run the packaged programs here: $*"
}

# shellcheck source=packaging/rpm_checks.sh
source "${BASH_SOURCE[0]%/*}/rpm_checks.sh"
# shellcheck source=packaging/windows_checks.sh
source "${BASH_SOURCE[0]%/*}/windows_checks.sh"

"check_$check" "$@"
