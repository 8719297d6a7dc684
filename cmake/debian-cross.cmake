# Cross build for another Debian architecture with Debian's cross toolchain
# (g++-TRIPLET): CONSOLETOOLS_DEB_ARCH names the architecture as Debian does.
# The tests run the programs, and themselves, under qemu-user with the
# toolchain's libraries; i386 programs run natively, through that toolchain's
# own loader, since an x86-64 kernel runs them (and only a native run meets the
# kernel's own limits, such as its refusal of large files to 32-bit offsets).
set(CONSOLETOOLS_DEB_ARCH "" CACHE STRING "Debian architecture to build for (arm64, armhf, i386, ppc64el, s390x, riscv64)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONSOLETOOLS_DEB_ARCH)

# Debian architecture, GNU triplet, CMake's processor name, qemu-user program.
set(consoletools_targets
  "arm64 aarch64-linux-gnu aarch64 qemu-aarch64"
  "armhf arm-linux-gnueabihf armv7l qemu-arm"
  "i386 i686-linux-gnu i686 -"
  "ppc64el powerpc64le-linux-gnu ppc64le qemu-ppc64le"
  "s390x s390x-linux-gnu s390x qemu-s390x"
  "riscv64 riscv64-linux-gnu riscv64 qemu-riscv64")
set(triplet "")
foreach(target IN LISTS consoletools_targets)
  string(REPLACE " " ";" target "${target}")
  list(GET target 0 arch)
  if(arch STREQUAL CONSOLETOOLS_DEB_ARCH)
    list(GET target 1 triplet)
    list(GET target 2 CMAKE_SYSTEM_PROCESSOR)
    list(GET target 3 qemu)
  endif()
endforeach()
if(NOT triplet)
  message(FATAL_ERROR "CONSOLETOOLS_DEB_ARCH is \"${CONSOLETOOLS_DEB_ARCH}\": give one of arm64, armhf, i386, ppc64el, s390x, riscv64")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

set(sysroot /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(qemu STREQUAL "-")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${sysroot}/lib/ld-linux.so.2 --library-path ${sysroot}/lib)
else()
  find_program(QEMU_PROGRAM ${qemu} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} -L ${sysroot})
endif()
