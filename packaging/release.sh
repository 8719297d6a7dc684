#!/usr/bin/env bash
# The release: each target's packages (every line of cmake/debian-targets.txt,
# windows and windows64), gathered into build/release with one SHA256SUMS,
# the joined winget and Scoop manifests, and, where CONSOLETOOLS_SIGNING_KEY
# names a gpg key, the .rpm files and SHA256SUMS signed with it. A target not
# configured yet is configured without its tests (its workflow runs those);
# each is built and packed again. The builds are build/PRESET and
# build/ARCH, as the presets make them, under CONSOLETOOLS_BUILD_PREFIX where
# it is set (CI's build/ci-...).
#   usage: bash packaging/release.sh   (from the clone's top; docs/BUILDING.md)
set -Eeuo pipefail
cd "$(dirname "$0")/.."
trap 'echo "release: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
fail() {
  echo "release: $*" >&2
  exit 1
}
export LC_ALL=C
prefix=${CONSOLETOOLS_BUILD_PREFIX:-}
release=build/${prefix}release
table=$(cmake -P cmake/debian_targets.cmake)
mapfile -t arches < <(cut -f1 <<<"$table")

# package NAME: the build NAME (a preset, or an architecture of the cross
# preset) configured where it is not yet, built and packed.
package() {
  local name=$1 preset=$1 dir=build/${prefix}$1
  if [ "$name" != windows ] && [ "$name" != windows64 ]; then
    preset=cross
    export DEB_HOST_ARCH=$name
  else
    unset DEB_HOST_ARCH
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "release: configuring $name in $dir"
    cmake --preset "$preset" -DBUILD_TESTING=OFF >"$dir.log" 2>&1 || { cat "$dir.log" >&2; fail "$name: configure failed"; }
  fi
  cmake --build --preset "$preset" >"$dir.log" 2>&1 || { cat "$dir.log" >&2; fail "$name: build failed"; }
  # Packed each time: the packages are dated by the last commit
  # (SOURCE_DATE_EPOCH), which may be newer than the programs.
  cpack --preset "$preset" >"$dir.log" 2>&1 || { cat "$dir.log" >&2; fail "$name: cpack failed"; }
  rm -f "$dir.log"
  echo "release: $name built and packed in $dir"
}

# gather NAME PATTERN...: the one package of NAME's build that each PATTERN
# names, copied into the release, whose names are each once.
gather() {
  local name=$1 pattern files
  shift
  for pattern in "$@"; do
    shopt -s nullglob
    # shellcheck disable=SC2206 # the glob is meant
    files=(build/"$prefix$name"/$pattern)
    shopt -u nullglob
    [ ${#files[@]} = 1 ] || fail "$name: ${#files[@]} files $pattern in build/$prefix$name, where one is wanted"
    [ ! -e "$release/${files[0]##*/}" ] || fail "$name: ${files[0]##*/} is already in $release"
    cp "${files[0]}" "$release/"
  done
}

for name in "${arches[@]}" windows windows64; do
  package "$name"
done
unset DEB_HOST_ARCH
rm -rf "$release"
mkdir -p "$release/winget" "$release/scoop"
for name in "${arches[@]}"; do
  # An .rpm where CPack made one (none where RPM has no name for the machine).
  if grep -q '^set(CPACK_GENERATOR "[^"]*RPM' "build/$prefix$name/CPackConfig.cmake"; then
    gather "$name" 'consoletools_*.deb' 'consoletools-*.rpm' 'consoletools-*.tar.gz'
  else
    gather "$name" 'consoletools_*.deb' 'consoletools-*.tar.gz'
  fi
done
gather windows 'consoletools-*-win32.zip' 'consoletools-*-win32.exe'
gather windows64 'consoletools-*-win64.zip' 'consoletools-*-win64.exe'
cmake -DWIN32="build/${prefix}windows" -DWIN64="build/${prefix}windows64" -DOUT="$release" \
  -P packaging/release_join.cmake

key=${CONSOLETOOLS_SIGNING_KEY:-}
if [ -n "$key" ]; then
  # Debian's rpm names no gpg of its own. rpmsign warns, for each package,
  # that standard input is no terminal: that warning is left out.
  rpmsign --define "_gpg_name $key" --define "__gpg /usr/bin/gpg" --addsign "$release"/*.rpm 2>&1 >/dev/null |
    { grep -v '^warning: Could not set GPG_TTY' || true; } >&2
fi
sums=$(cd "$release" && find . -type f | sed 's|^\./||' | sort | xargs -d '\n' sha256sum)
echo "$sums" >"$release/SHA256SUMS"
if [ -n "$key" ]; then
  gpg --batch --yes --armor --detach-sign --local-user "$key" --output "$release/SHA256SUMS.asc" "$release/SHA256SUMS"
  echo "release: SHA256SUMS.asc and the .rpm files signed with $key"
else
  echo "release: no CONSOLETOOLS_SIGNING_KEY: SHA256SUMS and the .rpm files are not signed"
fi

# The release's own check: SHA256SUMS and the manifests against the files.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/${prefix}windows/CMakeCache.txt")
programs=$(paste -sd, "build/${prefix}windows/programs.txt")
cmake -DDIR="$release" -DVERSION="$version" -DPROGRAMS="$programs" -P packaging/manifests_check.cmake
echo "release: $(grep -c . "$release/SHA256SUMS") files in $release"
