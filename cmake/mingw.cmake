# Cross build for Windows with MinGW-w64, for the processor that the toolchain
# file including this one sets (Debian: g++-mingw-w64-i686 or -x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

# The posix thread model, which the tests' process helper needs for std::thread.
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
include(${CMAKE_CURRENT_LIST_DIR}/find_root.cmake)

# Static, so that each .exe needs no DLL beside it but the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and their discovery run the .exe files under Wine, with a prefix, a
# runtime folder and a cache folder (fontconfig's, which Wine's first start
# writes) of the build folder's own (so that it neither needs nor touches
# the user's), and without Wine's messages or menu entries. Debian's Wine
# makes its server's folder (wine-XXXXXX) in TMPDIR, and leaves it when the
# server ends: Wine 8 is given the build folder's. Debian 13's Wine 10 is
# given no TMPDIR: it frees the string getenv gave it for it, whatever it
# names, and dies (a segfault or "free(): invalid pointer") on its way to
# the server's folder, which is then a folder of its own in /tmp.
# Building the .exe files alone needs no Wine.
find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
  execute_process(COMMAND ${WINE_PROGRAM} --version OUTPUT_VARIABLE wine_version ERROR_QUIET)
  set(wine_tmpdir -u TMPDIR)
  if(wine_version MATCHES "^wine-([0-9]+)" AND CMAKE_MATCH_1 LESS 10)
    set(wine_tmpdir TMPDIR=${CMAKE_BINARY_DIR}/wine-tmp)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${wine_tmpdir} WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe= XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/wine-runtime
    XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/wine-cache ${WINE_PROGRAM})
endif()
