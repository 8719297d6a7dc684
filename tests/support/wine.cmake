# A Windows build's tests, and the programs they start, run under Wine: its
# 32-bit half for 32-bit programs. Debian's wine starts each program through
# the loader of its half (wine32:i386's /usr/lib/wine/wine, wine64's
# /usr/lib/wine/wine64), and a prefix made without the 32-bit half never runs
# a 32-bit program, even once it is installed; so a missing half stops the
# configure, with the package to install, before the prefix is made.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(wine_half /usr/lib/wine/wine)
    set(wine_package wine32:i386)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg --print-architecture OUTPUT_VARIABLE wine_machine
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg --print-foreign-architectures OUTPUT_VARIABLE wine_foreign
      ERROR_QUIET)
    if(wine_machine STREQUAL "amd64" AND NOT wine_foreign MATCHES "(^|\n)i386(\n|$)")
      # dpkg installs packages of another architecture once it is told of it.
      set(wine_package "${wine_package} (first: dpkg --add-architecture i386 && apt-get update)")
    endif()
  else()
    set(wine_half /usr/lib/wine/wine64)
    set(wine_package wine64)
  endif()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "no wine to run this build's tests: install the Debian package wine "
      "and ${wine_package}; -DBUILD_TESTING=OFF builds the programs alone")
  endif()
  # Only Debian's layout is known; a Wine built otherwise is taken as it is,
  # and so is a runner that is not Wine (the tidy build's stand-in).
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine" AND (EXISTS /usr/lib/wine/wine OR EXISTS /usr/lib/wine/wine64)
     AND NOT EXISTS ${wine_half})
    message(FATAL_ERROR "no ${wine_half}, the Wine that runs ${CMAKE_SYSTEM_PROCESSOR} programs: "
      "install the Debian package ${wine_package}")
  endif()
endif()

# Wine makes its prefix and its server's folder on its first start, and first
# starts at once (the test programs' discovery runs in parallel) can fail; so
# start it once here, before the build, and wait for it to finish.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine-runtime ${CMAKE_BINARY_DIR}/wine-tmp)
  file(CHMOD ${CMAKE_BINARY_DIR}/wine-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(NOT EXISTS "${CMAKE_BINARY_DIR}/wine/system.reg")
    message(STATUS "Starting Wine once in ${CMAKE_BINARY_DIR}/wine")
    find_program(WINESERVER_PROGRAM wineserver REQUIRED)
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot.exe --init
      OUTPUT_QUIET ERROR_QUIET)
    # In the runner's environment, whose last word is wine.
    set(server ${CMAKE_CROSSCOMPILING_EMULATOR})
    list(POP_BACK server)
    execute_process(COMMAND ${server} ${WINESERVER_PROGRAM} --wait)
  endif()
endif()
