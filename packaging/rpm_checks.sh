# shellcheck shell=bash
# The checks of the .rpm, sourced by checks.sh, whose helpers they use (need,
# made, fail, skip, unpack_deb, and its $work and $deb). Each takes the RPM
# architecture first, empty where RPM names none and no .rpm is made.
# shellcheck disable=SC2154 # work and deb are checks.sh's

# rpm_made ARCH: rpm is the .rpm's path. rpm keeps a database in HOME
# (~/.rpmdb) and rpmlint its spell checker's settings (~/.config/enchant):
# their HOME is the check's own.
rpm=''
rpm_made() {
  [ -n "$1" ] || skip "no .rpm: RPM has no name for this build's machine"
  export HOME=$work/rpm-home
  mkdir -p "$HOME"
  need rpm rpm
  rpm=$(made 'consoletools-*.rpm')
}

# rpm_query FORMAT: the .rpm's tags, as rpm's --queryformat gives them.
rpm_query() {
  rpm -qp --nosignature --queryformat "$1" "$rpm" 2>/dev/null
}

# rpm ARCH BITS COPYRIGHT: an architecture RPM knows, of the programs' word
# size where RPM says it; the texts of the .deb (its summary, capitalised as
# RPM's are, and its long description), the licence of the copyright file
# and the .deb's maintainer as the packager and the changelog's author; the
# files of the .deb byte for byte and mode for mode, the pages compressed,
# and no folder owned but the package's own, which the system's packages
# would own.
check_rpm() {
  local arch=$1 bits=$2 copyright=$3 field want platform owned
  rpm_made "$arch"
  need dpkg-deb dpkg
  unpack_deb
  field=$(rpm_query '%{ARCH}')
  [ "$field" = "$arch" ] || fail "$rpm: its architecture is $field, not $arch"
  grep -q "^arch_compat: *$arch:" /usr/lib/rpm/rpmrc || fail "$rpm: rpm knows no architecture $arch"
  platform=/usr/lib/rpm/platform/$arch-linux/macros
  if [ -f "$platform" ] && ! grep -Eq "^%__isa_bits\s+$bits\$" "$platform"; then
    fail "$rpm: $arch is not a $bits-bit machine for rpm ($platform)"
  fi
  # Read whole: head's early exit would fail the pipe, at random.
  want=$(dpkg-deb -f "$deb" Description)
  want=${want%%$'\n'*}
  field=$(rpm_query '%{SUMMARY}')
  [ "$field" = "${want^}" ] || fail "$rpm: its summary is \"$field\", not the .deb's \"${want^}\""
  want=$(dpkg-deb -f "$deb" Description | tail -n +2 | sed 's/^ //; s/^\.$//')
  field=$(rpm_query '%{DESCRIPTION}')
  [ "$field" = "$want" ] || fail "$rpm: its description is not the .deb's:"$'\n'"$(diff <(echo "$want") <(echo "$field"))"
  want=$(sed -n '/^Files: \*$/,/^$/s/^License: *//p' "$copyright")
  field=$(rpm_query '%{LICENSE}')
  [ "$field" = "$want" ] || fail "$rpm: its licence is \"$field\", not the copyright file's \"$want\""
  want=$(dpkg-deb -f "$deb" Maintainer)
  field=$(rpm_query '%{PACKAGER}')
  [ "$field" = "$want" ] || fail "$rpm: its packager is \"$field\", not the .deb's maintainer \"$want\""
  # The changelog is the project's: its newest entry by the .deb's
  # maintainer, for this version and release (CPack's stand-in has neither).
  want="$want - $(rpm_query '%{VERSION}-%{RELEASE}')"
  field=$(rpm_query '%{CHANGELOGNAME}')
  [ "$field" = "$want" ] || fail "$rpm: its changelog's newest entry is \"$field\", not \"$want\""
  # path digest mode, a line for each file, from both packages.
  want=$(cd "$work/deb" && find . -type f -printf '%P %m\n' | sort | while read -r path mode; do
    echo "/$path $(sha256sum <"$path" | cut -d' ' -f1) 100$mode"
  done)
  field=$(rpm -qp --nosignature --dump "$rpm" 2>/dev/null | awk '$5 !~ /^04/ { print $1, $4, substr($5, 2) }' | sort)
  [ "$field" = "$want" ] || fail "$rpm: not the files of the .deb:"$'\n'"$(diff <(echo "$want") <(echo "$field"))"
  if grep -E '^/usr/share/man/' <<<"$field" | grep -Ev '^\S+\.gz '; then
    fail "$rpm: manual pages not compressed"
  fi
  owned=$(rpm -qp --nosignature --dump "$rpm" 2>/dev/null | awk '$5 ~ /^04/ { print $1 }' | grep -v '/consoletools$' || true)
  [ -z "$owned" ] || fail "$rpm: owns folders that are the system's: $owned"
}

# rpmlint ARCH PROFILE: rpmlint says nothing under the profile kept with the
# packaging, which explains what it filters.
check_rpmlint() {
  local arch=$1 profile=$2 out
  rpm_made "$arch"
  need rpmlint rpmlint
  out=$(rpmlint -c "$profile" "$rpm" 2>&1) || fail "$out"
  if grep -E ': [EW]: ' <<<"$out"; then
    fail "$rpm: rpmlint says the above under $profile"
  fi
}

# rpm_install ARCH VERSION RUNNER PROGRAM...: installed by rpm without root
# into a scratch folder (its own database, /usr moved there, no dependencies
# asked of that empty database, and another machine's package allowed only
# where the programs are foreign, so that a native one must be this
# machine's), where the folders that the system owns are there already; each
# PROGRAM runs from there (through RUNNER, the |-separated command that runs
# this build's foreign programs: "-" for none, "norun" where nothing here
# runs them); removed, it leaves the folder as it found it, and the database
# without a package.
check_rpm_install() {
  local arch=$1 version=$2 run=yes runner=() foreign=(--ignorearch) root=$work/root db=$work/db dump path before after program out
  case $3 in
  -) foreign=() ;;
  norun) run='' ;;
  *) IFS='|' read -ra runner <<<"$3" ;;
  esac
  shift 3
  rpm_made "$arch"
  dump=$(rpm -qp --nosignature --dump "$rpm" 2>/dev/null)
  while read -r path; do
    path=${path%/*}
    grep -q "^$path " <<<"$dump" || mkdir -p "$root$path"
  done < <(cut -d' ' -f1 <<<"$dump")
  before=$(cd "$root" && find . | sort)
  rpm_do() {
    out=$(rpm --dbpath "$db" "$@" 2>&1) || fail "rpm $*: $out"
  }
  rpm_do --install --nodeps "${foreign[@]}" --relocate "/usr=$root/usr" "$rpm"
  for program in "$@"; do
    test -x "$root/usr/bin/$program" || fail "$rpm: installed no /usr/bin/$program"
    [ -n "$run" ] || continue
    out=$("${runner[@]}" "$root/usr/bin/$program" --version 2>&1) || fail "$program --version from the scratch root: $out"
    [ "${out%%$'\n'*}" = "$program $version" ] || fail "$program --version from the scratch root said \"$out\""
  done
  rpm_do --erase consoletools
  out=$(rpm --dbpath "$db" -qa 2>&1)
  [ -z "$out" ] || fail "rpm's database still holds $out"
  after=$(cd "$root" && find . | sort)
  [ "$after" = "$before" ] || fail "$rpm: removed, it left the scratch root otherwise:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
}
