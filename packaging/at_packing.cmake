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
  # Debian 11's C library (each library its symbols file names, the loader
  # among them), with that file, as a package being built (-S), where
  # dpkg-shlibdeps looks before this machine's (packaging.cmake).
  if(CPACK_CONSOLETOOLS_C_LIBRARY_SYMBOLS)
    set(tree ${dir}/debian11)
    get_filename_component(at "${CPACK_CONSOLETOOLS_C_LIBRARY_PATH}" DIRECTORY)
    get_filename_component(from "${CPACK_CONSOLETOOLS_C_LIBRARY}" DIRECTORY)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree}${at})
    file(STRINGS ${CPACK_CONSOLETOOLS_C_LIBRARY_SYMBOLS} sonames REGEX "^[^ |*#]")
    list(TRANSFORM sonames REPLACE " .*" "")
    foreach(soname IN LISTS sonames)
      if(EXISTS ${from}/${soname})
        file(REAL_PATH ${from}/${soname} library)
        file(COPY_FILE ${library} ${tree}${at}/${soname})
      endif()
    endforeach()
    configure_file(${CPACK_CONSOLETOOLS_C_LIBRARY_SYMBOLS} ${tree}/DEBIAN/symbols COPYONLY)
    list(APPEND paths -S${tree} -l${at})
  endif()
  execute_process(COMMAND ${env} dpkg-shlibdeps -O ${paths} ${programs}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE failed OUTPUT_VARIABLE vars ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(CPACK_CONSOLETOOLS_C_LIBRARY_SYMBOLS)
    file(REMOVE_RECURSE ${tree})
  endif()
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
# link to the build folder from the temporary folder (TMPDIR where it is a
# folder one may write in, with no space in its path; else /tmp). cpack
# copies the package through that link after the last script it runs, so
# the link is removed by a process that waits for cpack (the shell's parent)
# to end.
if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
  execute_process(COMMAND sh -c [[
    base=${TMPDIR:-/tmp}
    case $base in *' '*) base=/tmp ;; esac
    [ -d "$base" ] && [ -w "$base" ] || base=/tmp
    link=$(mktemp -u "$base/consoletools-rpm-XXXXXXXX") && ln -s "$1" "$link" || exit 1
    setsid sh -c 'tail --pid="$0" -s 0.1 -f /dev/null; rm -f "$1"' "$PPID" "$link" </dev/null >/dev/null 2>&1 &
    echo "$link"
    ]] sh "${CPACK_PACKAGE_DIRECTORY}" OUTPUT_VARIABLE link OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT link)
    message(FATAL_ERROR "no link to ${CPACK_PACKAGE_DIRECTORY} for rpmbuild in the temporary folder")
  endif()
  set(CPACK_PACKAGE_DIRECTORY "${link}")
endif()
# rpmbuild reads the builder's macros from HOME (~/.rpmmacros) and keeps a
# database there (~/.rpmdb): its HOME is an empty folder of the build's.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(ENV{HOME} "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/rpm-home")
  file(MAKE_DIRECTORY "$ENV{HOME}")
endif()
