# The one reader of debian-targets.txt, for everything that uses it: the
# cross toolchain and the docs check include it and call
# read_debian_targets(); CI runs it as a script,
#   cmake -P cmake/debian_targets.cmake
# which prints the table, a line for each architecture, in the file's order:
# the architecture, a tab, how its programs run (qemu, native or norun), a
# tab, debian11 or nothing, a tab, and the qemu program the line names (empty
# for qemu- and the GNU processor name) or norun's reason. A malformed line stops every one of
# them with the same message, which names the line. With -DPRINT=debian11-root
# it prints DEBIAN11_ROOT instead.
cmake_minimum_required(VERSION 3.25)
set(DEBIAN_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/debian-targets.txt)
# The folder of the Debian 11 root whose compilers build the lines marked
# debian11: the one .ci/run makes, and the toolchain's default for it.
set(DEBIAN11_ROOT /var/lib/consoletools/debian11)

# read_debian_targets(): DEBIAN_TARGETS, the architectures in order, and for
# each ARCH, DEBIAN_TARGET_<ARCH>_RUN (qemu, native or norun),
# DEBIAN_TARGET_<ARCH>_VALUE (the qemu program or the reason, maybe empty),
# DEBIAN_TARGET_<ARCH>_RELEASE (debian11 where the line says so, else empty)
# and DEBIAN_TARGET_<ARCH>_LINE (the line as written), set in the caller.
function(read_debian_targets)
  file(STRINGS ${DEBIAN_TARGETS_FILE} lines)
  set(number 0)
  set(targets)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^(#.*)?$")
      continue()
    endif()
    # debian11, the last word before norun (or of the line), is a word of
    # its own: the settings are the rest.
    string(REGEX REPLACE "[ \t]+norun([ \t].*)?$" "" head "${line}")
    string(LENGTH "${head}" length)
    string(SUBSTRING "${line}" ${length} -1 tail)
    set(release "")
    if(head MATCHES "^(.*[^ \t])[ \t]+debian11$")
      set(release debian11)
      set(head "${CMAKE_MATCH_1}")
    endif()
    set(body "${head}${tail}")
    if(body MATCHES "^([a-z0-9]+)$")
      set(run qemu)
      set(value "")
    elseif(body MATCHES "^([a-z0-9]+)[ \t]+qemu=([^ \t]+)$")
      set(run qemu)
      set(value "${CMAKE_MATCH_2}")
    elseif(body MATCHES "^([a-z0-9]+)[ \t]+native$")
      set(run native)
      set(value "")
    elseif(body MATCHES "^([a-z0-9]+)[ \t]+norun[ \t]+([^ \t].*)$")
      set(run norun)
      set(value "${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "cmake/debian-targets.txt:${number}: \"${line}\" is not "
        "ARCH, ARCH qemu=PROGRAM, ARCH native or ARCH norun REASON, each with debian11 or not before norun or at the end")
    endif()
    set(arch ${CMAKE_MATCH_1})
    if(arch IN_LIST targets)
      message(FATAL_ERROR "cmake/debian-targets.txt:${number}: \"${line}\" repeats ${arch}")
    endif()
    list(APPEND targets ${arch})
    set(DEBIAN_TARGET_${arch}_RUN ${run} PARENT_SCOPE)
    set(DEBIAN_TARGET_${arch}_VALUE "${value}" PARENT_SCOPE)
    set(DEBIAN_TARGET_${arch}_LINE "${line}" PARENT_SCOPE)
    set(DEBIAN_TARGET_${arch}_RELEASE "${release}" PARENT_SCOPE)
  endforeach()
  set(DEBIAN_TARGETS ${targets} PARENT_SCOPE)
endfunction()

# As a script: the table, on standard output.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND PRINT STREQUAL "debian11-root")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${DEBIAN11_ROOT}")
elseif(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  read_debian_targets()
  set(table "")
  foreach(arch IN LISTS DEBIAN_TARGETS)
    string(APPEND table "${arch}\t${DEBIAN_TARGET_${arch}_RUN}\t${DEBIAN_TARGET_${arch}_RELEASE}\t${DEBIAN_TARGET_${arch}_VALUE}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${table}")
endif()
