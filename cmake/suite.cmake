# A cross build's tests. The suite is built for this machine, once, in a
# folder that cross builds share (an external project): none of it is built
# for the target. This build's tests are the suite's cases, told where its
# programs are and what runs them (qemu-user with the target's libraries, or
# its loader), the locales in the target's byte order, and whether the
# target's C library can convert to other code sets here.
include(ExternalProject)
set(CONSOLETOOLS_SUITE_DIR ${CMAKE_BINARY_DIR}/suite CACHE PATH
  "Where the suite is built for this machine, to test a cross build's programs")
# A target marked norun in cmake/debian-targets.txt has, instead, one test
# that is skipped with the reason why nothing here runs its programs.
if(CONSOLETOOLS_NOT_RUN)
  message(STATUS "The suite is skipped: ${CONSOLETOOLS_NOT_RUN}")
  add_test(NAME Suite.NotRunHere COMMAND ${CMAKE_COMMAND} -E echo "SKIP: ${CONSOLETOOLS_NOT_RUN}")
  set_tests_properties(Suite.NotRunHere PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The tests of this cross build need its runner (qemu-user or a loader), "
    "which the toolchain file did not name; -DBUILD_TESTING=OFF builds the programs alone")
endif()
ExternalProject_Add(suite
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests
  BINARY_DIR ${CONSOLETOOLS_SUITE_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCONSOLETOOLS_VERSION=${PROJECT_VERSION}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

string(REPLACE ";" "|" runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
set(environment "CONSOLETOOLS_BUILT_PROGRAMS=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
  "CONSOLETOOLS_RUNNER=${runner}" "CONSOLETOOLS_LOCALES=${CONSOLETOOLS_SUITE_DIR}/locales/${CONSOLETOOLS_BYTE_ORDER}")
# The target's C library finds its converters in /usr/lib/MULTIARCH/gconv:
# the machine's own, or under the sysroot where qemu-user looks first.
if(CONSOLETOOLS_DEB_ARCH)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -f -a${CONSOLETOOLS_DEB_ARCH} -qDEB_HOST_MULTIARCH
    OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(gconv /usr/lib/${multiarch}/gconv/gconv-modules)
  if(NOT EXISTS ${gconv} AND NOT EXISTS ${CMAKE_FIND_ROOT_PATH}${gconv})
    list(APPEND environment "CONSOLETOOLS_NO_CONVERTERS=the target's C library has no code set converters here (${gconv})")
  endif()
endif()

# Each test program's cases, as the suite's build discovered them, with this
# build's environment. The list of them is read when the tests run.
file(WRITE ${CMAKE_BINARY_DIR}/suite_tests.cmake "
file(GLOB_RECURSE cases \"${CONSOLETOOLS_SUITE_DIR}/*_include.cmake\")
foreach(file IN LISTS cases)
  include(\"\${file}\")
  string(REGEX REPLACE \".*/([^/]*)\\\\[[0-9]+\\\\]_include[.]cmake$\" \"\\\\1_TESTS\" list \"\${file}\")
  if(\${list})
    set_tests_properties(\${\${list}} PROPERTIES ENVIRONMENT \"${environment}\")
  endif()
endforeach()
if(NOT cases)
  add_test(suite_NOT_BUILT suite_NOT_BUILT)
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/suite_tests.cmake)
