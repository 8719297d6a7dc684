# Cross build for another Debian architecture with Debian's cross toolchain
# (g++-TRIPLET): CONSOLETOOLS_DEB_ARCH names the architecture as Debian does,
# one of those in debian-targets.txt, whose other facts come from
# dpkg-architecture. The tests run the programs, and themselves, under
# qemu-user with the toolchain's libraries; a target marked native there runs
# them on this machine, through the toolchain's own loader (so that only a
# native run meets the kernel's own limits, such as its refusal of large files
# to 32-bit offsets).
set(CONSOLETOOLS_DEB_ARCH "" CACHE STRING "Debian architecture to build for (see cmake/debian-targets.txt)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONSOLETOOLS_DEB_ARCH)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian-targets.txt targets REGEX "^[a-z0-9]")
set(entry "")
foreach(line IN LISTS targets)
  string(REGEX REPLACE "[ \t]+" ";" line "${line}")
  list(GET line 0 arch)
  if(arch STREQUAL CONSOLETOOLS_DEB_ARCH)
    set(entry "${line}")
  endif()
endforeach()
if(NOT entry)
  list(TRANSFORM targets REPLACE "[ \t].*" "")
  string(REPLACE ";" ", " targets "${targets}")
  message(FATAL_ERROR "the cross preset builds for the architecture that DEB_HOST_ARCH names (CONSOLETOOLS_DEB_ARCH without the preset), here \"${CONSOLETOOLS_DEB_ARCH}\": set it to one of ${targets} (DEB_HOST_ARCH=armel cmake --workflow --preset cross)")
endif()

# The target's facts, as dpkg-architecture gives them.
foreach(fact GNU_TYPE GNU_CPU)
  execute_process(COMMAND dpkg-architecture -a${CONSOLETOOLS_DEB_ARCH} -qDEB_HOST_${fact}
    OUTPUT_VARIABLE ${fact} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT ${fact})
    message(FATAL_ERROR "dpkg-architecture (Debian package dpkg-dev) gives no DEB_HOST_${fact} for ${CONSOLETOOLS_DEB_ARCH}")
  endif()
endforeach()
set(triplet ${GNU_TYPE})
# Checked here, so that a missing package is one message that names it.
find_program(cross_compiler ${triplet}-g++ NO_CACHE)
if(NOT cross_compiler)
  message(FATAL_ERROR "no ${triplet}-g++: install the Debian package g++-${triplet}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

set(sysroot /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
include(${CMAKE_CURRENT_LIST_DIR}/find_root.cmake)

if("native" IN_LIST entry)
  file(GLOB loader ${sysroot}/lib*/ld-*.so*)
  if(NOT loader)
    message(FATAL_ERROR "no loader in ${sysroot}/lib*: is g++-${triplet} installed?")
  endif()
  list(GET loader 0 loader)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${loader} --library-path ${sysroot}/lib)
else()
  set(qemu qemu-${GNU_CPU})
  list(FILTER entry INCLUDE REGEX "^qemu=")
  if(entry)
    string(REPLACE "qemu=" "" qemu "${entry}")
  endif()
  find_program(QEMU_PROGRAM ${qemu})
  if(NOT QEMU_PROGRAM)
    message(FATAL_ERROR "no ${qemu}: install the Debian package qemu-user")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} -L ${sysroot})
endif()
