# Packages: a .deb, a .tar.gz and a .rpm (rpm.cmake) on Linux, a .zip on
# Windows; `cpack` makes them from what `cmake --install` puts in place.
# c_library(): CONSOLETOOLS_C_LIBRARY, the C library that the programs link
# with, as the toolchain's libc.so names it (libc.so.6; alpha's libc.so.6.1),
# and CONSOLETOOLS_C_LIBRARY_PACKAGE, the package of the target's archive that
# holds it (libc6; alpha's libc6.1), as dpkg knows it: the .deb's glibc floor
# is that package's, and the checks read the library's machine and segments.
# A compiler that runs in a Debian 11 root (cmake/debian-cross.cmake) names
# the files there; dpkg knows the same paths on this machine by the same
# package names.
function(c_library)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_CXX_COMPILER} -print-file-name=libc.so
    OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(root "")
  if(CONSOLETOOLS_DEBIAN11_COMPILER)
    set(root ${CONSOLETOOLS_DEBIAN11_ROOT})
  endif()
  # Most often a linker script, whose GROUP names the library first.
  file(READ ${root}${library} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    file(STRINGS ${root}${library} group REGEX "^ *GROUP")
    if(NOT group MATCHES "GROUP *\\( *([^ )]+)")
      message(FATAL_ERROR "${library}: no GROUP that names the C library")
    endif()
    set(library ${CMAKE_MATCH_1})
  endif()
  # dpkg knows it by the path it installed (/lib/..., or /usr/lib/... where
  # /usr is merged), and a cross toolchain's as NAME-ARCH-cross.
  file(REAL_PATH ${library} real)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-query -S ${library} ${real}
    OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "^[^:,\n]+" package "${package}")
  if(CONSOLETOOLS_DEB_ARCH)
    string(REGEX REPLACE "-${CONSOLETOOLS_DEB_ARCH}-cross$" "" package "${package}")
  endif()
  set(CONSOLETOOLS_C_LIBRARY ${root}${library} PARENT_SCOPE)
  set(CONSOLETOOLS_C_LIBRARY_PACKAGE "${package}" PARENT_SCOPE)
endfunction()

if(WIN32)
  # The .zip holds the programs, a readme made from their manual pages (by
  # mandoc), and the licence, with Windows line ends.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(system 64-bit)
  else()
    set(system 32-bit)
  endif()
  find_program(MANDOC_PROGRAM mandoc)
  if(NOT MANDOC_PROGRAM)
    message(FATAL_ERROR "no mandoc to make the zip's README.txt: install the Debian package mandoc")
  endif()
  set(pages)
  foreach(program IN LISTS CONSOLETOOLS_PROGRAM_NAMES)
    list(APPEND pages ${PROJECT_SOURCE_DIR}/${program}/${program}.1)
  endforeach()
  string(REPLACE ";" "," programs "${CONSOLETOOLS_PROGRAM_NAMES}")
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/README.txt
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC_PROGRAM} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DVERSION=${PROJECT_VERSION} "-DSYSTEM=${system} Windows" -DPROGRAMS=${programs}
      -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/README.txt -P ${CMAKE_CURRENT_LIST_DIR}/readme.cmake
    DEPENDS ${pages} ${CMAKE_CURRENT_LIST_DIR}/readme.cmake VERBATIM)
  add_custom_target(readme ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
    DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  compressed(${CMAKE_CURRENT_LIST_DIR}/changelog changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB TGZ)
  # Depends is worked out when the .deb is made (at_packing.cmake).
  set(CPACK_CONSOLETOOLS_PROGRAMS)
  foreach(program IN LISTS CONSOLETOOLS_PROGRAM_NAMES)
    get_target_property(dir ${program} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
      set(dir ${CMAKE_BINARY_DIR}/${program})
    endif()
    list(APPEND CPACK_CONSOLETOOLS_PROGRAMS ${dir}/${program})
  endforeach()
  if(CONSOLETOOLS_DEB_ARCH)
    # A cross build's package is for its own architecture.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CONSOLETOOLS_DEB_ARCH})
    set(CPACK_SYSTEM_NAME Linux-${CONSOLETOOLS_DEB_ARCH})
    set(CPACK_CONSOLETOOLS_DEB_ARCH ${CONSOLETOOLS_DEB_ARCH})
    # Where its libraries are: lib, and lib64 where the loader is (MIPS64, SPARC64).
    file(GLOB CPACK_CONSOLETOOLS_LIBRARY_DIRS LIST_DIRECTORIES true
      /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib64)
  endif()
  c_library()
  set(CPACK_CONSOLETOOLS_C_LIBRARY_PACKAGE ${CONSOLETOOLS_C_LIBRARY_PACKAGE})
  # A Debian 11 line's Depends comes from Debian 11's C library, not this
  # machine's: its library, and the symbols file of its package for the
  # target's architecture, which .ci/run keeps in the Debian 11 root (dpkg's
  # cross packages have only a shlibs file, which asks for their own version).
  if(CONSOLETOOLS_DEBIAN11_COMPILER)
    set(symbols ${CONSOLETOOLS_DEBIAN11_ROOT}/var/lib/consoletools/${CONSOLETOOLS_C_LIBRARY_PACKAGE}.${CONSOLETOOLS_DEB_ARCH}.symbols)
    if(NOT EXISTS ${symbols})
      message(FATAL_ERROR "no ${symbols}, Debian 11's ${CONSOLETOOLS_C_LIBRARY_PACKAGE} symbols for the .deb's Depends: "
        "as root, bash .ci/run --install ${CONSOLETOOLS_DEB_ARCH} makes the Debian 11 root again")
    endif()
    set(CPACK_CONSOLETOOLS_C_LIBRARY_SYMBOLS ${symbols})
    set(CPACK_CONSOLETOOLS_C_LIBRARY ${CONSOLETOOLS_C_LIBRARY})
    string(LENGTH "${CONSOLETOOLS_DEBIAN11_ROOT}" length)
    string(SUBSTRING "${CONSOLETOOLS_C_LIBRARY}" ${length} -1 CPACK_CONSOLETOOLS_C_LIBRARY_PATH)
  endif()
endif()

set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# Packages with the same bytes from the same sources (see at_packing.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/at_packing.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/before_packing.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/after_packing.cmake)
set(CPACK_CONSOLETOOLS_SOURCE_DIR ${PROJECT_SOURCE_DIR})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The consoletools developers")
set(CPACK_PACKAGE_CONTACT "consoletools developers <consoletools@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three small console programs: countoff, chardump, greet")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "countoff asks for a number of people, stands them in a ring, has every
third person step out, and prints the survivor's number in a Chinese
result line written in GBK bytes.
.
chardump lists every character of the file 2.txt with its position and
signed code, then the number of characters.
.
greet writes hello.")
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/rpm.cmake)
endif()
include(CPack)
