# The .rpm, for the systems that install RPMs: the same files as the .deb,
# made by CPack's RPM generator (rpmbuild, the Debian package rpm). Included
# by packaging.cmake on Linux, before include(CPack); at_packing.cmake and
# after_packing.cmake give it a folder rpmbuild accepts and the same bytes
# from every build.

# rpm_architecture(VARIABLE): the RPM name of the programs' machine, from the
# processor in the compiler's target (-dumpmachine's first word, which for
# Debian's compilers is dpkg-architecture's DEB_HOST_GNU_CPU; the compiler is
# asked, so that a configure needs no dpkg-dev), by RPM's own renames:
# powerpc is ppc, ARM is named by its architecture version, its extension
# letters, h for hard float and its byte order (armv7hl, armv5tel), and
# PA-RISC by its version (hppa1.1), as the compiler defines them. Empty where
# RPM has no name (x32's 32-bit programs for x86_64).
function(rpm_architecture variable)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "^[^-]+" cpu "${machine}")
  if(NOT cpu)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} -dumpmachine gives no processor for the .rpm")
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ /dev/null
    OUTPUT_VARIABLE macros ERROR_QUIET)
  if(cpu MATCHES "^arm")
    if(NOT macros MATCHES "#define __ARM_ARCH_([0-9]+)([A-Z]*)__ ")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} defines no __ARM_ARCH_*__ to name the .rpm's machine")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(letters ${CMAKE_MATCH_2})
    # The profile letter (A, R, M) is no part of RPM's name.
    if(macros MATCHES "#define __ARM_ARCH_PROFILE ([0-9]+)")
      string(ASCII ${CMAKE_MATCH_1} profile)
      string(REGEX REPLACE "${profile}$" "" letters "${letters}")
    endif()
    string(TOLOWER "armv${version}${letters}" cpu)
    if(macros MATCHES "#define __ARM_PCS_VFP 1")
      string(APPEND cpu h)
    endif()
    if(CONSOLETOOLS_BYTE_ORDER STREQUAL "big")
      string(APPEND cpu b)
    else()
      string(APPEND cpu l)
    endif()
  elseif(cpu STREQUAL "hppa" AND macros MATCHES "#define _PA_RISC([0-9]+)_([0-9]+) ")
    set(cpu hppa${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
  elseif(cpu STREQUAL "x86_64" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(cpu)
  endif()
  string(REGEX REPLACE "^powerpc" "ppc" cpu "${cpu}")
  set(${variable} "${cpu}" PARENT_SCOPE)
endfunction()

rpm_architecture(CONSOLETOOLS_RPM_ARCH)
if(NOT CONSOLETOOLS_RPM_ARCH)
  message(STATUS "No .rpm: RPM has no name for the machine of ${CONSOLETOOLS_DEB_ARCH}'s programs")
  return()
endif()
list(APPEND CPACK_GENERATOR RPM)
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CONSOLETOOLS_RPM_ARCH})
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# The licence, as the copyright file states it for every file.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/copyright licence REGEX "^License: ")
list(GET licence 0 licence)
string(REGEX REPLACE "^License: *" "" CPACK_RPM_PACKAGE_LICENSE "${licence}")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
# The .deb's texts: its summary capitalised, as RPM's are, and its long
# description with the paragraphs that Debian separates by a "." line.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
string(REGEX REPLACE "\n\\.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# The changelog is the project's own, packaging/changelog in RPM's form:
# each entry headed by its date, its author and VERSION-RELEASE, each item a
# "- " line (CPack's own stand-in otherwise). A ";" in it is kept apart from
# CMake's lists while the lines are read.
file(READ ${CMAKE_CURRENT_LIST_DIR}/changelog debian)
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" debian "${debian}")
string(REGEX MATCHALL "[^\n]*\n" lines "${debian}")
set(rpm_changelog "")
set(body "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\n$" "" line "${line}")
  if(line MATCHES "^[a-z0-9][^ ]* \\(([^)]+)\\)")
    set(entry_version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND body "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)")
    string(APPEND body "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    if(rpm_changelog)
      string(APPEND rpm_changelog "\n")
    endif()
    string(APPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} "
      "${CMAKE_MATCH_1} - ${entry_version}-1\n${body}")
    set(body "")
  endif()
endforeach()
string(REPLACE "${semicolon}" ";" rpm_changelog "${rpm_changelog}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog "${rpm_changelog}")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog)
# Installable anywhere (rpm --relocate), as the package check installs it.
set(CPACK_RPM_PACKAGE_RELOCATABLE ON)
# The folders that the system's own packages own.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/doc)
# The copyright file is the licence; /usr is where RPM installs.
set(CPACK_RPM_USER_FILELIST "%license /usr/${CMAKE_INSTALL_DOCDIR}/copyright")
# cpack has stripped the programs and compressed the pages already: rpmbuild's
# own steps after the install would run this machine's strip on another's
# programs. No links by build ID, which would own /usr/lib/.build-id. The
# same bytes from every build: the build time from SOURCE_DATE_EPOCH
# (at_packing.cmake; the files' times are set in before_packing.cmake), and
# no build host's name. The packager is the .deb's maintainer.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define __os_install_post %{nil}
%define _build_id_links none
%define _buildhost reproducible
%define packager ${CPACK_PACKAGE_CONTACT}
%define use_source_date_epoch_as_buildtime 1")
