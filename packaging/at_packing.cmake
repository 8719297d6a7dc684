# Run by cpack before each generator packs.

# Whatever the builder's locale, the tools' output read here (dpkg-shlibdeps'
# warnings) is untranslated, and the archiving reads the folders' names as
# UTF-8: CPack's libarchive, in the C locale, cannot lstat a file whose path
# has a letter outside ASCII (a clone in "café"). C.UTF-8 is in every Debian
# C library; the packages' bytes are the same in any locale.
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{LANGUAGE})

# The packages' file times come from
# SOURCE_DATE_EPOCH, so that the same sources give the same bytes. One already
# in the environment wins; otherwise it is the time of the last commit, or,
# where there is no git, that of the changelog's last entry.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_CONSOLETOOLS_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND dpkg-parsechangelog -l "${CPACK_CONSOLETOOLS_SOURCE_DIR}/packaging/changelog"
      -STimestamp OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "packaging/changelog: dpkg-parsechangelog (dpkg-dev) gives no date")
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# The .deb's Depends, from the libraries its programs need: dpkg-shlibdeps,
# told the architecture and, for a cross build, where the cross toolchain's
# libraries are. Their shlibs name packages as NAME:ARCH (libc6:armhf), which
# in a package of ARCH itself is plain NAME.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(shlibdeps dpkg-shlibdeps NO_CACHE)
  if(NOT shlibdeps)
    message(FATAL_ERROR "no dpkg-shlibdeps to work out the .deb's Depends: install the Debian package dpkg-dev")
  endif()
  set(dir ${CPACK_PACKAGE_DIRECTORY}/shlibdeps)
  file(WRITE ${dir}/debian/control "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
  # The programs where dpkg-shlibdeps looks for them, in a package's folder.
  file(MAKE_DIRECTORY ${dir}/debian/${CPACK_PACKAGE_NAME}/DEBIAN)
  file(COPY ${CPACK_CONSOLETOOLS_PROGRAMS} DESTINATION ${dir}/debian/${CPACK_PACKAGE_NAME}/usr/bin)
  list(TRANSFORM CPACK_CONSOLETOOLS_PROGRAMS REPLACE ".*/"
    "debian/${CPACK_PACKAGE_NAME}/usr/bin/" OUTPUT_VARIABLE programs)
  # A native build is for this machine, whatever DEB_HOST_ARCH says.
  set(env env -u DEB_HOST_ARCH)
  set(paths "")
  if(CPACK_CONSOLETOOLS_DEB_ARCH)
    set(env env DEB_HOST_ARCH=${CPACK_CONSOLETOOLS_DEB_ARCH})
    list(TRANSFORM CPACK_CONSOLETOOLS_LIBRARY_DIRS PREPEND -l OUTPUT_VARIABLE paths)
  endif()
  execute_process(COMMAND ${env} dpkg-shlibdeps -O ${paths} ${programs}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE failed OUTPUT_VARIABLE vars ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT vars MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps found no Depends: ${errors}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
  # A cross toolchain's own libraries are packages of this machine's, named
  # NAME-ARCH-cross (libgcc-s1-armhf-cross), where the target has NAME.
  if(CPACK_CONSOLETOOLS_DEB_ARCH)
    string(REGEX REPLACE "(:${CPACK_CONSOLETOOLS_DEB_ARCH}|-${CPACK_CONSOLETOOLS_DEB_ARCH}-cross)([ ,]|$)" "\\2"
      CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
  endif()
  # Debian 13's libc6 diverts the loader's path (/lib64/ld-linux-x86-64.so.2,
  # for the merge of /lib into /usr/lib), and dpkg-shlibdeps warns of that
  # diversion, from and to, on every program: the loader is libc6's own on
  # either side of it, so Depends is right, and that warning is left out.
  string(REGEX REPLACE "dpkg-shlibdeps: warning: diversions involved - output may be incorrect\n diversion by libc6 (from|to): [^\n]*/ld-[^\n]*(\n|$)"
    "" errors "${errors}")
  # Every other warning is shown; one that says a program is linked with a
  # library that it does not use fails the package.
  string(STRIP "${errors}" errors)
  if(errors MATCHES "useless dependency")
    message(FATAL_ERROR "${errors}")
  elseif(errors)
    message(WARNING "${errors}")
  endif()
  # A program with packed relative relocations needs glibc 2.36 or later
  # (GLIBC_ABI_DT_RELR), which no symbol it uses tells dpkg-shlibdeps; the C
  # library's package is the toolchain's (packaging.cmake).
  string(REGEX REPLACE "([.+])" "\\\\\\1" libc "${CPACK_CONSOLETOOLS_C_LIBRARY_PACKAGE}")
  foreach(program IN LISTS CPACK_CONSOLETOOLS_PROGRAMS)
    file(STRINGS ${program} relr REGEX "^GLIBC_ABI_DT_RELR$" LIMIT_COUNT 1)
    if(relr AND CPACK_DEBIAN_PACKAGE_DEPENDS MATCHES "(^|, )${libc} \\(>= ([0-9.]+)\\)"
       AND CMAKE_MATCH_2 VERSION_LESS 2.36)
      string(REPLACE "${CPACK_CONSOLETOOLS_C_LIBRARY_PACKAGE} (>= ${CMAKE_MATCH_2})"
        "${CPACK_CONSOLETOOLS_C_LIBRARY_PACKAGE} (>= 2.36)"
        CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
    endif()
  endforeach()
endif()

# CPack's own message for a missing rpmbuild names no package to install.
if(CPACK_GENERATOR STREQUAL "RPM")
  find_program(rpmbuild rpmbuild NO_CACHE)
  if(NOT rpmbuild)
    message(FATAL_ERROR "no rpmbuild to make the .rpm: install the Debian package rpm")
  endif()
endif()

# rpmbuild cannot work in a folder whose path has a space (its _topdir is
# split at spaces), and CPack refuses one: the .rpm is then made through a
# link to the build folder from the temporary folder, named by the build
# folder and the account, so that each build reuses its own. Removing it
# would have to wait for cpack to copy the package through it, after the last
# script it runs: the account's links to folders that are gone are removed
# here instead.
if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
  set(base "$ENV{TMPDIR}")
  if(base STREQUAL "" OR base MATCHES " ")
    set(base /tmp)
  endif()
  execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(GLOB links "${base}/consoletools-rpm-${user}-*")
  foreach(link IN LISTS links)
    if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
      file(REMOVE "${link}")
    endif()
  endforeach()
  string(MD5 name "${CPACK_PACKAGE_DIRECTORY}")
  set(link "${base}/consoletools-rpm-${user}-${name}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
    if(NOT target STREQUAL CPACK_PACKAGE_DIRECTORY)
      file(REMOVE "${link}")
    endif()
  endif()
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${CPACK_PACKAGE_DIRECTORY}" "${link}" SYMBOLIC)
  endif()
  set(CPACK_PACKAGE_DIRECTORY "${link}")
endif()
