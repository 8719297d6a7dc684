# A Windows build's tests, and the programs they start, run under Wine.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The tests of this cross build need Wine, "
    "which was not found; -DBUILD_TESTING=OFF builds the programs alone")
endif()

# Wine makes its prefix and its server's folder on its first start, and first
# starts at once (the test programs' discovery runs in parallel) can fail; so
# start it once here, before the build, and wait for it to finish.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine-runtime)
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
