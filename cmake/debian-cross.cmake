# Cross build for another Debian architecture with Debian's cross toolchain
# (g++-TRIPLET): CONSOLETOOLS_DEB_ARCH names the architecture as Debian does,
# one of those in debian-targets.txt, whose other facts come from
# dpkg-architecture. The tests run the programs, and themselves, under
# qemu-user with the toolchain's libraries; a target marked native there runs
# them on this machine, through the toolchain's own loader (so that only a
# native run meets the kernel's own limits, such as its refusal of large files
# to 32-bit offsets); one marked norun has no runner, and its suite says why
# (CONSOLETOOLS_NOT_RUN, for cmake/suite.cmake).
set(CONSOLETOOLS_DEB_ARCH "" CACHE STRING "Debian architecture to build for (see cmake/debian-targets.txt)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONSOLETOOLS_DEB_ARCH)

include(${CMAKE_CURRENT_LIST_DIR}/debian_targets.cmake)
read_debian_targets()
if(NOT CONSOLETOOLS_DEB_ARCH IN_LIST DEBIAN_TARGETS)
  string(REPLACE ";" ", " targets "${DEBIAN_TARGETS}")
  message(FATAL_ERROR "the cross preset builds for the architecture that DEB_HOST_ARCH names (CONSOLETOOLS_DEB_ARCH without the preset), here \"${CONSOLETOOLS_DEB_ARCH}\": set it to one of ${targets} (DEB_HOST_ARCH=armel cmake --workflow --preset cross)")
endif()
set(run ${DEBIAN_TARGET_${CONSOLETOOLS_DEB_ARCH}_RUN})
set(line "${DEBIAN_TARGET_${CONSOLETOOLS_DEB_ARCH}_LINE}")
set(CONSOLETOOLS_NOT_RUN "")
if(run STREQUAL "norun")
  set(CONSOLETOOLS_NOT_RUN "${DEBIAN_TARGET_${CONSOLETOOLS_DEB_ARCH}_VALUE}")
endif()

# The target's facts, as dpkg-architecture gives them.
foreach(fact GNU_TYPE GNU_CPU MULTIARCH)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -f -a${CONSOLETOOLS_DEB_ARCH} -qDEB_HOST_${fact}
    OUTPUT_VARIABLE ${fact} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT ${fact})
    message(FATAL_ERROR "dpkg-architecture (Debian package dpkg-dev) gives no DEB_HOST_${fact} for ${CONSOLETOOLS_DEB_ARCH}")
  endif()
endforeach()
set(triplet ${GNU_TYPE})
# Checked here, so that a missing package is one message that names it.
include(${CMAKE_CURRENT_LIST_DIR}/compiler_package.cmake)
compiler_package(package ${triplet}-g++)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg --print-architecture OUTPUT_VARIABLE build_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(CONSOLETOOLS_DEB_ARCH STREQUAL build_arch)
  # This machine's own architecture: its compiler, libraries and loader.
  set(package g++)
endif()
find_program(cross_compiler ${triplet}-g++ NO_CACHE)
if(NOT cross_compiler)
  message(FATAL_ERROR "no ${triplet}-g++: install the Debian package ${package}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

# A line marked debian11 is built with Debian 11's compiler for it (g++ 10,
# against glibc 2.31), so that its programs start on Debian 11 and on any
# other system with that glibc or a later one. That compiler runs from a
# Debian 11 root that `bash .ci/run --install ARCH` makes, in a sandbox
# that sees nothing of this machine but this build's folders (bubblewrap, or
# for root a mount namespace of its own): no header or library of Debian 12
# reaches the programs.
if(DEBIAN_TARGET_${CONSOLETOOLS_DEB_ARCH}_RELEASE STREQUAL "debian11")
  set(CONSOLETOOLS_DEBIAN11_ROOT ${DEBIAN11_ROOT} CACHE PATH
    "The Debian 11 root whose compilers build the targets marked debian11")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONSOLETOOLS_DEBIAN11_COMPILER)
  if(NOT CONSOLETOOLS_DEBIAN11_COMPILER)
    if(NOT EXISTS ${CONSOLETOOLS_DEBIAN11_ROOT}/usr/bin/${triplet}-g++-10)
      message(FATAL_ERROR "no Debian 11 compiler ${triplet}-g++-10 in ${CONSOLETOOLS_DEBIAN11_ROOT}, "
        "which builds ${CONSOLETOOLS_DEB_ARCH} (a debian11 line): as root, bash .ci/run --install ${CONSOLETOOLS_DEB_ARCH} makes it")
    endif()
    # The compiler, named as CMake finds the rest of the toolchain by (the
    # triplet's binutils); each path quoted for the shell.
    set(quoted)
    foreach(path IN ITEMS "${CONSOLETOOLS_DEBIAN11_ROOT}" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}" "${CMAKE_ROOT}"
        "${CMAKE_CURRENT_LIST_DIR}/debian11_chroot.sh")
      string(REPLACE "'" "'\\''" path "${path}")
      list(APPEND quoted "'${path}'")
    endforeach()
    list(GET quoted 0 root)
    list(GET quoted 1 source)
    list(GET quoted 2 build)
    list(GET quoted 3 modules)
    list(GET quoted 4 chroot)
    set(CONSOLETOOLS_DEBIAN11_COMPILER ${CMAKE_BINARY_DIR}/debian11/${triplet}-g++)
    set(compiler /usr/bin/${triplet}-g++-10)
    # Root needs no user namespace to see only that root (debian11_chroot.sh);
    # another account runs the compiler under bubblewrap, which needs one.
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(uid STREQUAL "0")
      set(wrapped "unshare --mount --propagation unchanged sh ${chroot} ${root} ${source} ${build} ${modules} -- ${compiler}")
      set(how "as root, in a mount namespace of its own (cmake/debian11_chroot.sh)")
    else()
      find_program(BWRAP_PROGRAM bwrap)
      if(NOT BWRAP_PROGRAM)
        message(FATAL_ERROR "no bwrap to run Debian 11's compiler for ${CONSOLETOOLS_DEB_ARCH}: install the Debian package bubblewrap")
      endif()
      set(how "under bubblewrap, which needs user namespaces (as root, the build needs none)")
      string(REPLACE "'" "'\\''" bwrap "${BWRAP_PROGRAM}")
      set(bwrap "'${bwrap}'")
      file(GLOB tops RELATIVE ${CONSOLETOOLS_DEBIAN11_ROOT} ${CONSOLETOOLS_DEBIAN11_ROOT}/*)
      list(FILTER tops INCLUDE REGEX "^(bin|etc|lib.*|sbin|usr)$")
      set(binds)
      foreach(top IN LISTS tops)
        string(APPEND binds " --ro-bind ${root}/${top} /${top}")
      endforeach()
      # CMake compiles some of its own files (its modules) in its checks. The
      # compiler needs nothing of the root's /usr/share, which may hold them.
      if(CMAKE_ROOT MATCHES "^/usr/share/")
        string(APPEND binds " --tmpfs /usr/share")
      endif()
      string(APPEND binds " --ro-bind ${modules} ${modules}")
      set(wrapped "${bwrap} --unshare-all --die-with-parent --clearenv --setenv PATH /usr/bin:/bin --setenv LC_ALL C.UTF-8 \\
 ${binds} --dev /dev --tmpfs /tmp \\
 --bind ${source} ${source} --bind ${build} ${build} --chdir \"$PWD\" ${compiler}")
    endif()
    file(WRITE ${CONSOLETOOLS_DEBIAN11_COMPILER} "#!/bin/sh
# Debian 11's ${triplet}-g++-10, from ${CONSOLETOOLS_DEBIAN11_ROOT}, seeing only
# that root and this build's folders.
exec ${wrapped} \"$@\"
")
    file(CHMOD ${CONSOLETOOLS_DEBIAN11_COMPILER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    # Where that sandbox is refused (a chroot, a container), one line says so.
    execute_process(COMMAND ${CONSOLETOOLS_DEBIAN11_COMPILER} --version RESULT_VARIABLE failed
      OUTPUT_QUIET ERROR_VARIABLE why)
    if(failed)
      string(REGEX REPLACE "\n.*" "" why "${why}")
      message(FATAL_ERROR "Debian 11's compiler for ${CONSOLETOOLS_DEB_ARCH} cannot run here ${how}: ${why}")
    endif()
  endif()
  set(CMAKE_CXX_COMPILER ${CONSOLETOOLS_DEBIAN11_COMPILER})
endif()

set(sysroot /usr/${triplet})
if(CONSOLETOOLS_DEB_ARCH STREQUAL build_arch)
  set(sysroot "")
endif()
set(CMAKE_FIND_ROOT_PATH ${sysroot})
include(${CMAKE_CURRENT_LIST_DIR}/find_root.cmake)

if(CONSOLETOOLS_NOT_RUN)
  # Nothing runs its programs here: no runner, and a suite that says why.
elseif(run STREQUAL "native")
  file(GLOB loader ${sysroot}/lib*/ld-*.so*)
  if(NOT sysroot)
    # The machine's own, not another architecture's beside it in /lib.
    file(GLOB loader /lib/${MULTIARCH}/ld-*.so*)
  endif()
  if(NOT loader)
    message(FATAL_ERROR "no loader in ${sysroot}/lib*: is ${package} installed?")
  endif()
  list(GET loader 0 loader)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${loader} --library-path ${sysroot}/lib)
else()
  set(qemu "${DEBIAN_TARGET_${CONSOLETOOLS_DEB_ARCH}_VALUE}")
  set(by "")
  if(NOT qemu)
    set(qemu qemu-${GNU_CPU})
    set(by " by default (qemu- and the GNU processor name)")
  endif()
  find_program(QEMU_PROGRAM ${qemu})
  if(NOT QEMU_PROGRAM)
    set(named "${qemu}, the program that the line \"${line}\" of cmake/debian-targets.txt names${by}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-query -W -f=\${db:Status-Status} qemu-user OUTPUT_VARIABLE status ERROR_QUIET)
    if(status STREQUAL "installed")
      message(FATAL_ERROR "no ${named}, although qemu-user is installed: give qemu=PROGRAM on that line, one of qemu-user's programs")
    endif()
    message(FATAL_ERROR "no ${named}: install the Debian package qemu-user")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} -L ${sysroot})
endif()
