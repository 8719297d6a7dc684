#!/bin/sh
# Runs Debian 11's compiler from its root as root, where bubblewrap cannot
# (a chroot or a container refuses it the user namespace it asks for): in the
# mount namespace that unshare gave this script, a tmpfs becomes / with the
# root's folders in it, read-only, and the build's folders, and the compiler
# runs there, in the caller's folder. The namespace's mounts end with it.
#   usage: unshare --mount --propagation unchanged sh debian11_chroot.sh
#            ROOT FOLDER... -- COMPILER ARGUMENT...
# Each FOLDER (the sources, the build, CMake's modules) is seen at its path.
# In a chroot, / is no mount point, whose propagation could be made private
# (and unshare's --propagation private fails): so the tmpfs goes over /proc,
# one, made private first, and no mount here reaches the machine's others.
set -eu
root=$1 top=/proc
shift
mount --make-rprivate "$top"
mount -t tmpfs tmpfs "$top"
for dir in "$root"/bin "$root"/etc "$root"/lib* "$root"/sbin "$root"/usr; do
  name=${dir##*/}
  if [ -L "$dir" ]; then
    cp -P "$dir" "$top/$name"
  elif [ -d "$dir" ]; then
    mkdir "$top/$name"
    mount --bind -o ro "$dir" "$top/$name"
  fi
done
# The compiler needs nothing of the root's /usr/share, where CMake's modules
# may be.
mount -t tmpfs tmpfs "$top/usr/share"
mkdir "$top/dev" "$top/tmp"
mount --rbind /dev "$top/dev"
mount -t tmpfs tmpfs "$top/tmp"
while [ "$1" != -- ]; do
  mkdir -p "$top$1"
  mount --bind "$1" "$top$1"
  shift
done
shift
exec env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 unshare --root="$top" --wd="$PWD" "$@"
