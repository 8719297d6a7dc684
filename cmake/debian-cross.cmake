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
foreach(fact GNU_TYPE GNU_CPU)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -a${CONSOLETOOLS_DEB_ARCH} -qDEB_HOST_${fact}
    OUTPUT_VARIABLE ${fact} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT ${fact})
    message(FATAL_ERROR "dpkg-architecture (Debian package dpkg-dev) gives no DEB_HOST_${fact} for ${CONSOLETOOLS_DEB_ARCH}")
  endif()
endforeach()
set(triplet ${GNU_TYPE})
# Checked here, so that a missing package is one message that names it.
include(${CMAKE_CURRENT_LIST_DIR}/compiler_package.cmake)
compiler_package(package ${triplet}-g++)
find_program(cross_compiler ${triplet}-g++ NO_CACHE)
if(NOT cross_compiler)
  message(FATAL_ERROR "no ${triplet}-g++: install the Debian package ${package}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

set(sysroot /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
include(${CMAKE_CURRENT_LIST_DIR}/find_root.cmake)

if(CONSOLETOOLS_NOT_RUN)
  # Nothing runs its programs here: no runner, and a suite that says why.
elseif(run STREQUAL "native")
  file(GLOB loader ${sysroot}/lib*/ld-*.so*)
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
