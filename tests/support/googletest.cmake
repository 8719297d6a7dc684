# A Windows build has no GoogleTest library for its target, so it builds one
# from the sources (Debian's googletest package puts them in
# /usr/src/googletest); so does the suite alone where this machine has none.
set(GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build instead of finding an installed one")
if(NOT GTEST_SOURCE_DIR AND NOT CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()
if(NOT GTEST_SOURCE_DIR AND NOT GTest_FOUND AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(GTEST_SOURCE_DIR /usr/src/googletest)
endif()
if(GTEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Only GoogleTest's own tests use Python; nothing here runs them.
  set(CMAKE_DISABLE_FIND_PACKAGE_Python ON)
  add_subdirectory(${GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(package libgtest-dev)
    if(CMAKE_CROSSCOMPILING)
      set(package googletest) # its sources, built for the target
    endif()
    message(FATAL_ERROR "no GoogleTest for the tests: install the Debian package ${package}")
  endif()
endif()
include(GoogleTest)

# discover_tests(TARGET): the test program's cases as CTest tests, named by
# the cases themselves (the same in every build), with the suite's limits: a
# minute to list them, two minutes to run each.
function(discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
