# The checks of the packages, as CTest tests with the label "package"
# (packaging/checks.sh): run after cpack (the workflows' last step, or
# ctest -L package); before it they are skipped.
set(checks bash ${CMAKE_CURRENT_LIST_DIR}/checks.sh)

# preset_field(VARIABLE PRESET KEY...): a field of the test preset PRESET (or
# of those it inherits), read from CMakePresets.json, so that the suite on the
# packaged programs runs as the presets run it.
file(READ ${PROJECT_SOURCE_DIR}/CMakePresets.json presets)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/CMakePresets.json)
function(preset_field variable preset)
  string(JSON count LENGTH "${presets}" testPresets)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${presets}" testPresets ${index} name)
    if(name STREQUAL preset)
      string(JSON value ERROR_VARIABLE missing GET "${presets}" testPresets ${index} ${ARGN})
      if(NOT missing)
        set(${variable} ${value} PARENT_SCOPE)
        return()
      endif()
      string(JSON parent ERROR_VARIABLE orphan GET "${presets}" testPresets ${index} inherits)
      if(orphan)
        message(FATAL_ERROR "CMakePresets.json: test preset ${preset} has no ${ARGN}")
      endif()
      preset_field(value ${parent} ${ARGN})
      set(${variable} ${value} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "CMakePresets.json: no test preset ${preset}")
endfunction()
preset_field(jobs tests execution jobs)
set(checked)
if(WIN32)
  set(flags pei-i386 DYNAMIC_BASE NX_COMPAT)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(flags pei-x86-64 DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA)
  endif()
  add_test(NAME Package.Zip COMMAND ${checks} zip ${CMAKE_BINARY_DIR} ${CONSOLETOOLS_PROGRAM_NAMES})
  list(APPEND checked Package.Zip)
  foreach(program IN LISTS CONSOLETOOLS_PROGRAM_NAMES)
    add_test(NAME Package.Exe.${program}
      COMMAND ${checks} exe ${CMAKE_BINARY_DIR} ${program} ${CMAKE_OBJDUMP} ${flags})
    list(APPEND checked Package.Exe.${program})
  endforeach()
  include(${CMAKE_CURRENT_LIST_DIR}/windows_checks.cmake)
  # Wine now and then crashes as a program exits: a failed case runs again,
  # as often as the windows test presets let it.
  preset_field(count windows execution repeat count)
  preset_field(mode windows execution repeat mode)
  set(again --repeat ${mode}:${count})
else()
  set(arch ${CONSOLETOOLS_DEB_ARCH})
  if(NOT arch)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg --print-architecture OUTPUT_VARIABLE arch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
  # The hardening that cmake/hardening.cmake adopted, by family; checks.sh
  # checks those that lintian does not.
  string(REPLACE ";" "," optimised "${CONSOLETOOLS_HARDENING_OPTIMISED}")
  string(REPLACE ";" "," families "${CONSOLETOOLS_HARDENING};$<${CONSOLETOOLS_OPTIMISED}:${optimised}>")
  add_test(NAME Package.Deb COMMAND ${checks} deb ${CMAKE_BINARY_DIR} ${arch} "${CONSOLETOOLS_C_LIBRARY_PACKAGE}")
  add_test(NAME Package.Lintian COMMAND ${checks} lintian ${CMAKE_BINARY_DIR})
  add_test(NAME Package.TarballAsTheDeb COMMAND ${checks} tarball ${CMAKE_BINARY_DIR})
  add_test(NAME Package.ManualPages
    COMMAND ${checks} manual_pages ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CONSOLETOOLS_PROGRAM_NAMES})
  list(APPEND checked Package.Deb Package.Lintian Package.TarballAsTheDeb Package.ManualPages)
  # The .rpm (packaging/rpm.cmake): as the .deb, rpmlint under the profile
  # kept here, and installed into a scratch folder, run and removed.
  if(CONSOLETOOLS_NOT_RUN)
    set(runner norun)
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE ";" "|" runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
  else()
    set(runner -)
  endif()
  add_test(NAME Package.Rpm COMMAND ${checks} rpm ${CMAKE_BINARY_DIR} "${CONSOLETOOLS_RPM_ARCH}" ${bits}
    ${CMAKE_CURRENT_LIST_DIR}/copyright)
  add_test(NAME Package.RpmLint COMMAND ${checks} rpmlint ${CMAKE_BINARY_DIR} "${CONSOLETOOLS_RPM_ARCH}"
    ${CMAKE_CURRENT_LIST_DIR}/rpmlint.toml)
  add_test(NAME Package.RpmInstall COMMAND ${checks} rpm_install ${CMAKE_BINARY_DIR} "${CONSOLETOOLS_RPM_ARCH}"
    ${PROJECT_VERSION} "${runner}" ${CONSOLETOOLS_PROGRAM_NAMES})
  list(APPEND checked Package.Rpm Package.RpmLint Package.RpmInstall)
  # The tarball's glibc floor against the building guide's table, by the
  # target's name there and the glibc the toolchain builds against.
  set(probe ${CMAKE_BINARY_DIR}/glibc-version.cpp)
  file(WRITE ${probe} "#include <features.h>\nglibc __GLIBC__ . __GLIBC_MINOR__\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P ${probe} OUTPUT_VARIABLE glibc ERROR_QUIET)
  string(REGEX REPLACE ".*glibc ([0-9]+) \\. ([0-9]+).*" "\\1.\\2" glibc "${glibc}")
  set(target "--preset default")
  if(CONSOLETOOLS_DEB_ARCH)
    set(target DEB_HOST_ARCH=${CONSOLETOOLS_DEB_ARCH})
  endif()
  add_test(NAME Package.GlibcFloor
    COMMAND ${checks} glibc_floor ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/docs/BUILDING.md ${target} ${glibc}
    "${CONSOLETOOLS_C_LIBRARY_PACKAGE}")
  list(APPEND checked Package.GlibcFloor)
  # The README's way in without root, where this machine runs the programs.
  if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME Package.TarballInHome
      COMMAND ${checks} in_home ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/README.md ${CONSOLETOOLS_PROGRAM_NAMES})
    list(APPEND checked Package.TarballInHome)
  endif()
  foreach(program IN LISTS CONSOLETOOLS_PROGRAM_NAMES)
    add_test(NAME Package.Hardened.${program} COMMAND ${checks} hardened ${CMAKE_BINARY_DIR}
      ${program} ${CMAKE_CXX_COMPILER} ${CONSOLETOOLS_C_LIBRARY} ${bits} ${CONSOLETOOLS_BYTE_ORDER} "${families}")
    list(APPEND checked Package.Hardened.${program})
  endforeach()
  set(again)
endif()
if(BUILD_TESTING AND CONSOLETOOLS_NOT_RUN)
  add_test(NAME Package.Suite COMMAND ${checks} not_run ${CMAKE_BINARY_DIR} "${CONSOLETOOLS_NOT_RUN}")
  list(APPEND checked Package.Suite)
elseif(BUILD_TESTING)
  add_test(NAME Package.Suite COMMAND ${checks} suite ${CMAKE_BINARY_DIR} ${CMAKE_CTEST_COMMAND} -j ${jobs} ${again})
  list(APPEND checked Package.Suite)
endif()
set_tests_properties(${checked} PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 900)
