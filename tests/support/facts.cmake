# Checks that a fact written in two places is the same in both, each naming
# the two places: the fact's home and the text that repeats it.
#   cmake -DCHECK=NAME -DSOURCE=DIR [-DPROGRAMS=A,B,C] -P facts.cmake
# NAME is one of:
#   readme       the README's two set-up commands install what CI's default
#                stage lists (bash .ci/run --list default): the second all of
#                it, the first a part of it;
#   targets      docs/BUILDING.md's table of machines has a row for each
#                architecture of cmake/debian-targets.txt, and no other,
#                naming what runs its tests as the line has it;
#   layout       docs/HACKING.md's "Layout" names every tracked file;
#   editorconfig .editorconfig gives C and C++ files the indent and line
#                length of .clang-format.
cmake_minimum_required(VERSION 3.25)

# fail(TEXT...): the check's one line of failure.
function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# sorted_words(VARIABLE TEXT): the words of TEXT, sorted, without repeats.
function(sorted_words variable text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t\n]+" ";" text "${text}")
  list(REMOVE_DUPLICATES text)
  list(SORT text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# missing(VARIABLE FROM OF): the items of the list FROM that the list OF
# lacks, as words.
function(missing variable from of)
  list(REMOVE_ITEM from ${of})
  list(JOIN from " " from)
  set(${variable} "${from}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "readme")
  execute_process(COMMAND bash ${SOURCE}/.ci/run --list default
    OUTPUT_VARIABLE listed RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    fail("bash .ci/run --list default failed: ${error}")
  endif()
  sorted_words(listed "${listed}")
  file(STRINGS ${SOURCE}/README.md commands
    REGEX "^apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install ")
  list(LENGTH commands count)
  if(NOT count EQUAL 2)
    fail("README.md: ${count} set-up commands (apt-get update && ... apt-get install ...), not 2")
  endif()
  set(number 0)
  foreach(command IN LISTS commands)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "^.* --no-install-recommends ([^&]*) && .*$" "\\1" packages "${command}")
    sorted_words(packages "${packages}")
    missing(missing "${listed}" "${packages}")
    missing(extra "${packages}" "${listed}")
    list(JOIN listed " " listed_text)
    if(extra)
      fail("README.md's set-up command ${number} installs ${extra}, which .ci/run's default stage "
        "does not list (bash .ci/run --list default): ${listed_text}")
    endif()
    if(number EQUAL 2 AND missing)
      fail("README.md's second set-up command lacks ${missing}, which .ci/run's default stage "
        "installs (bash .ci/run --list default): its build would skip the checks that use them")
    endif()
  endforeach()
  message(STATUS "README.md's set-up commands install what .ci/run's default stage lists")

elseif(CHECK STREQUAL "targets")
  file(STRINGS ${SOURCE}/cmake/debian-targets.txt lines REGEX "^[a-z0-9]")
  list(TRANSFORM lines REPLACE "[ \t].*" "" OUTPUT_VARIABLE targets)
  file(STRINGS ${SOURCE}/docs/BUILDING.md rows REGEX "^\\| `DEB_HOST_ARCH=[a-z0-9]+` \\|")
  list(TRANSFORM rows REPLACE "^\\| `DEB_HOST_ARCH=([a-z0-9]+)`.*" "\\1")
  missing(unlisted "${targets}" "${rows}")
  missing(unbuilt "${rows}" "${targets}")
  if(unlisted)
    fail("docs/BUILDING.md's table of machines has no row for ${unlisted}, "
      "which cmake/debian-targets.txt lists")
  elseif(unbuilt)
    fail("docs/BUILDING.md's table of machines has a row for ${unbuilt}, "
      "which cmake/debian-targets.txt does not list")
  endif()
  # Each row names what runs the tests as its line has it: the machine itself
  # (native), nothing (norun), or the qemu-user program (qemu=PROGRAM, else
  # qemu- and the GNU processor name). Read whole, for a row may hold a ";".
  file(READ ${SOURCE}/docs/BUILDING.md guide)
  string(REPLACE ";" "," guide "${guide}")
  find_program(dpkg_architecture dpkg-architecture NO_CACHE)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t].*" "" arch "${line}")
    if(line MATCHES "[ \t]norun[ \t]")
      set(runner "nothing here")
    elseif(line MATCHES "[ \t]native([ \t]|$)")
      set(runner "the machine itself")
    elseif(line MATCHES "[ \t]qemu=([^ \t]+)")
      set(runner "`${CMAKE_MATCH_1}`")
    elseif(dpkg_architecture)
      execute_process(COMMAND ${dpkg_architecture} -a${arch} -qDEB_HOST_GNU_CPU
        OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(runner "`qemu-${cpu}`")
    else()
      message("SKIP: dpkg-architecture (Debian package dpkg-dev) is needed to name ${arch}'s qemu program")
      return()
    endif()
    string(REGEX MATCH "\n\\| `DEB_HOST_ARCH=${arch}` \\|[^|\n]*\\| ([^|\n]*) \\|\n" row "${guide}")
    string(FIND "${CMAKE_MATCH_1}" "${runner}" at)
    if(NOT at EQUAL 0)
      fail("docs/BUILDING.md's row for ${arch} says \"${CMAKE_MATCH_1}\" runs its tests, where "
        "cmake/debian-targets.txt's line \"${line}\" has ${runner}")
    endif()
  endforeach()
  message(STATUS "docs/BUILDING.md's table has a row for each of cmake/debian-targets.txt, "
    "naming what runs its tests")

elseif(CHECK STREQUAL "layout")
  # A file is named by its path, its name, or a pattern, in backticks: * is
  # any part of a name, and PROGRAM any of the programs.
  find_program(git git NO_CACHE)
  if(NOT EXISTS ${SOURCE}/.git OR NOT git)
    message("SKIP: ${SOURCE} is not a git clone, or git is missing: no list of its tracked files")
    return()
  endif()
  execute_process(COMMAND ${git} -C ${SOURCE} ls-files OUTPUT_VARIABLE files RESULT_VARIABLE failed)
  if(failed)
    fail("git ls-files failed in ${SOURCE}")
  endif()
  string(REGEX REPLACE "\n$" "" files "${files}")
  string(REPLACE "\n" ";" files "${files}")
  file(READ ${SOURCE}/docs/HACKING.md text)
  if(NOT text MATCHES "\n## Layout\n(.*)")
    fail("docs/HACKING.md has no \"## Layout\" section")
  endif()
  string(REGEX REPLACE "\n## .*" "" layout "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "`[^`]+`" names "${layout}")
  list(TRANSFORM names REPLACE "`" "")
  string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
  set(patterns)
  foreach(name IN LISTS names)
    string(REGEX REPLACE "([.+?^$()[\\]|{}])" "\\\\\\1" pattern "${name}")
    string(REPLACE "*" "[^/]*" pattern "${pattern}")
    if(pattern MATCHES "PROGRAM")
      string(JOIN "|" programs ${PROGRAMS})
      string(REPLACE "PROGRAM" "(${programs})" pattern "${pattern}")
    endif()
    list(APPEND patterns "^(.*/)?${pattern}$")
  endforeach()
  set(unnamed)
  foreach(file IN LISTS files)
    set(named OFF)
    foreach(pattern IN LISTS patterns)
      if(file MATCHES "${pattern}")
        set(named ON)
        break()
      endif()
    endforeach()
    if(NOT named)
      list(APPEND unnamed ${file})
    endif()
  endforeach()
  if(unnamed)
    string(REPLACE ";" ", " unnamed "${unnamed}")
    fail("docs/HACKING.md's \"Layout\" does not name these tracked files: ${unnamed}")
  endif()
  list(LENGTH files count)
  message(STATUS "docs/HACKING.md's \"Layout\" names all ${count} tracked files")

elseif(CHECK STREQUAL "editorconfig")
  file(STRINGS ${SOURCE}/.clang-format style REGEX "^(IndentWidth|ColumnLimit):")
  set(IndentWidth 2) # LLVM's, which .clang-format is based on
  set(ColumnLimit 80)
  foreach(line IN LISTS style)
    string(REGEX MATCH "^([A-Za-z]+): *(.*)$" line "${line}")
    set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  if(NOT EXISTS ${SOURCE}/.editorconfig)
    fail("no .editorconfig beside .clang-format")
  endif()
  # What a .cpp and a .h file get: the settings of each section that matches
  # it ([*], or one that names its extension), a later one winning.
  file(STRINGS ${SOURCE}/.editorconfig lines)
  foreach(extension cpp h)
    set(applies OFF)
    foreach(key indent_style indent_size max_line_length)
      set(editor_${key} "")
    endforeach()
    foreach(line IN LISTS lines)
      if(line MATCHES "^\\[(.*)\\]")
        set(applies OFF)
        if(CMAKE_MATCH_1 STREQUAL "*" OR CMAKE_MATCH_1 MATCHES "[{,.]${extension}[},]?$|[{,]${extension}[},]")
          set(applies ON)
        endif()
      elseif(applies AND line MATCHES "^([a-z_]+) *= *(.*)$")
        set(editor_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
    foreach(pair "indent_style;space" "indent_size;${IndentWidth}" "max_line_length;${ColumnLimit}")
      list(GET pair 0 key)
      list(GET pair 1 wanted)
      if(NOT "${editor_${key}}" STREQUAL wanted)
        fail(".editorconfig gives a .${extension} file ${key} = \"${editor_${key}}\", where "
          ".clang-format (IndentWidth ${IndentWidth}, ColumnLimit ${ColumnLimit}) wants ${wanted}")
      endif()
    endforeach()
  endforeach()
  message(STATUS ".editorconfig agrees with .clang-format")

else()
  fail("facts.cmake: no check \"${CHECK}\"")
endif()
