# Optimised builds are hardened as distributions build their packages (Debian's
# dpkg-buildflags with hardening=+all), with each flag that the compiler and
# linker accept here and that the user has not chosen otherwise in
# CMAKE_CXX_FLAGS or CMAKE_EXE_LINKER_FLAGS. Debug builds, the sanitizers'
# among them, go without the compiler's flags; the linker's apply to every
# build. Build paths are mapped out of the binaries, so that the same sources
# give the same bytes in any folder.
# What it adopts is in CONSOLETOOLS_HARDENING (in every build) and
# CONSOLETOOLS_HARDENING_OPTIMISED (in optimised builds), by family name, for
# the checks of the packaged programs (packaging/checks.cmake).
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CMakePushCheckState)

set(optimised "${CONSOLETOOLS_OPTIMISED}")
set(user_flags "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")

# FLAG:FAMILY pairs; a FAMILY already in the user's flags leaves FLAG out.
set(hardening -fstack-protector-strong:stack-protector)
if(NOT WIN32)
  # MinGW-w64 has no stack-clash protection; it links its stack protector
  # from libssp, statically here.
  list(APPEND hardening -fstack-clash-protection:stack-clash-protection)
  # Control-flow protection is the processor's own: x86 has CET, arm64 has
  # pointer authentication and branch targets.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    list(APPEND hardening -fcf-protection:cf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    list(APPEND hardening -mbranch-protection=standard:branch-protection)
  endif()
endif()

# Each flag is checked on its own, and a warning counts as a refusal: a
# compiler that takes a flag only to warn about it on every file would fail a
# build whose warnings are errors.
foreach(pair IN LISTS hardening)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 flag)
  list(GET pair 1 family)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS "${flag} -Werror")
  set(CMAKE_REQUIRED_LINK_OPTIONS "${flag}")
  # A compiler may take the stack protector's flag and guard nothing, saying so
  # only by leaving __SSP_STRONG__ undefined: hppa's GCC 12 warns that it has
  # none, its GCC 14 (Debian 13) is silent, and its programs have no canary.
  set(guard "")
  if(family STREQUAL "stack-protector")
    set(guard "#ifndef __SSP_STRONG__\n#error the stack protector guards nothing here\n#endif\n")
  endif()
  # An array on the stack, so that the stack protector has something to guard.
  check_cxx_source_compiles("${guard}#include <cstring>
int main(int argc, char **argv) { char b[64]; std::strcpy(b, argv[argc - 1]); return b[1]; }"
    ${have})
  cmake_pop_check_state()
  if(${have} AND NOT user_flags MATCHES "${family}")
    add_compile_options($<${optimised}:${flag}>)
    add_link_options($<${optimised}:${flag}>)
    list(APPEND CONSOLETOOLS_HARDENING_OPTIMISED ${family})
  endif()
endforeach()

if(NOT WIN32 AND NOT user_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
  list(APPEND CONSOLETOOLS_HARDENING_OPTIMISED fortify)
endif()

# The same for the linker, in every build: read-only relocations, bound at
# start-up, a stack that is not executable (which some toolchains, MIPS's,
# do not give by themselves), and on Windows no link time in the .exe; and
# smaller programs that start sooner, with unused sections dropped (most of
# the static C++ runtime, in greet), only the libraries that are used linked
# (some toolchains, SPARC's, link all those named). Relative relocations are
# not packed (-z pack-relative-relocs): the programs would then need glibc
# 2.36 (GLIBC_ABI_DT_RELR), and the tarball is for older releases too.
set(linking "-z,relro=relro" "-z,now=z,now|z,lazy" "-z,noexecstack=execstack"
  "--no-insert-timestamp=insert-timestamp" "--gc-sections=gc-sections"
  "--as-needed=as-needed")
foreach(pair IN LISTS linking)
  string(REGEX MATCH "^[^=]*" flag "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" family "${pair}")
  string(MAKE_C_IDENTIFIER "HAVE_LINKER${flag}" have)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  # A linker that ignores a flag with a warning does not take it.
  check_linker_flag(CXX LINKER:--fatal-warnings,${flag} ${have})
  cmake_pop_check_state()
  if(${have} AND NOT user_flags MATCHES "${family}")
    add_link_options(LINKER:${flag})
    string(REGEX REPLACE "^(-z,|--)" "" name "${flag}")
    list(APPEND CONSOLETOOLS_HARDENING ${name})
  endif()
endforeach()

# Paths in the debug information and __FILE__, in optimised builds: the
# sources as ".", the build folder as "build" (the later option wins where
# both match). Debug builds keep them whole, for the debugger.
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_FLAGS "-ffile-prefix-map=a=b")
check_cxx_source_compiles("int main() {}" HAVE_FILE_PREFIX_MAP)
cmake_pop_check_state()
if(HAVE_FILE_PREFIX_MAP)
  add_compile_options("$<${optimised}:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
    "$<${optimised}:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
endif()
