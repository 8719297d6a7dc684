# Checks that a fact written in two places is the same in both, each naming
# the two places: the fact's home and the text that repeats it.
#   cmake -DCHECK=NAME -DSOURCE=DIR -P facts.cmake
# NAME is one of:
#   readme       the README's two set-up commands install what CI's default
#                stage lists (bash .ci/run --list default): the second all of
#                it, the first a part of it;
#   targets      docs/BUILDING.md's table of machines has a row for each
#                architecture of cmake/debian-targets.txt, and no other,
#                naming what runs its tests as the line has it;
#   packages     every Debian package a message names is one that a stage
#                of .ci/run installs (bash .ci/run --list);
#   layout       docs/HACKING.md's "Layout" names every folder with tracked
#                files, and every path it names is there.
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
  include(${SOURCE}/cmake/debian_targets.cmake)
  read_debian_targets()
  file(STRINGS ${SOURCE}/docs/BUILDING.md rows REGEX "^\\| `DEB_HOST_ARCH=[a-z0-9]+` \\|")
  list(TRANSFORM rows REPLACE "^\\| `DEB_HOST_ARCH=([a-z0-9]+)`.*" "\\1")
  missing(unlisted "${DEBIAN_TARGETS}" "${rows}")
  missing(unbuilt "${rows}" "${DEBIAN_TARGETS}")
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
  foreach(arch IN LISTS DEBIAN_TARGETS)
    set(run ${DEBIAN_TARGET_${arch}_RUN})
    if(run STREQUAL "norun")
      set(runner "nothing here")
    elseif(run STREQUAL "native")
      set(runner "the machine itself")
    elseif(DEBIAN_TARGET_${arch}_VALUE)
      set(runner "`${DEBIAN_TARGET_${arch}_VALUE}`")
    elseif(dpkg_architecture)
      execute_process(COMMAND ${dpkg_architecture} -f -a${arch} -qDEB_HOST_GNU_CPU
        OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(runner "`qemu-${cpu}`")
    else()
      message("SKIP: dpkg-architecture (Debian package dpkg-dev) is needed to name ${arch}'s qemu program")
      return()
    endif()
    string(REGEX MATCH "\n\\| `DEB_HOST_ARCH=${arch}` \\|[^|\n]*\\| ([^|\n]*) \\|" row "${guide}")
    string(FIND "${CMAKE_MATCH_1}" "${runner}" at)
    if(NOT at EQUAL 0)
      fail("docs/BUILDING.md's row for ${arch} says \"${CMAKE_MATCH_1}\" runs its tests, where "
        "cmake/debian-targets.txt's line \"${DEBIAN_TARGET_${arch}_LINE}\" has ${runner}")
    endif()
  endforeach()
  message(STATUS "docs/BUILDING.md's table has a row for each of cmake/debian-targets.txt, "
    "naming what runs its tests")

elseif(CHECK STREQUAL "layout")
  # Every path that the layout names in backticks is there (a * is any part
  # of a name), and every folder that holds tracked files is named, as
  # `FOLDER/`: a new file in a named folder needs no word here.
  file(READ ${SOURCE}/docs/HACKING.md text)
  if(NOT text MATCHES "\n## Layout\n(.*)")
    fail("docs/HACKING.md has no \"## Layout\" section")
  endif()
  string(REGEX REPLACE "\n## .*" "" layout "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "`[^` ]+`" names "${layout}")
  list(TRANSFORM names REPLACE "`" "")
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    string(REGEX REPLACE "/$" "" path "${name}")
    file(GLOB found LIST_DIRECTORIES true ${SOURCE}/${path})
    if(NOT found)
      fail("docs/HACKING.md's \"Layout\" names ${name}, which is not in ${SOURCE}")
    endif()
  endforeach()
  find_program(git git NO_CACHE)
  if(NOT EXISTS ${SOURCE}/.git OR NOT git)
    message("SKIP: ${SOURCE} is not a git clone, or git is missing: no list of its tracked folders, "
      "though every path the layout names is there")
    return()
  endif()
  execute_process(COMMAND ${git} -C ${SOURCE} ls-files OUTPUT_VARIABLE files RESULT_VARIABLE failed
    ERROR_VARIABLE error)
  if(failed)
    # Such as a clone that another account owns, which git refuses to read.
    string(REGEX REPLACE "\n.*" "" error "${error}")
    message("SKIP: git cannot list the tracked files of ${SOURCE} (${error}), "
      "though every path the layout names is there")
    return()
  endif()
  string(REGEX REPLACE "\n$" "" files "${files}")
  string(REPLACE "\n" ";" files "${files}")
  list(FILTER files INCLUDE REGEX "/")
  list(TRANSFORM files REPLACE "/[^/]*$" "/" OUTPUT_VARIABLE folders)
  list(REMOVE_DUPLICATES folders)
  missing(unnamed "${folders}" "${names}")
  if(unnamed)
    fail("docs/HACKING.md's \"Layout\" does not name the tracked folders ${unnamed}")
  endif()
  message(STATUS "docs/HACKING.md's \"Layout\" names every tracked folder, and only what is there")

elseif(CHECK STREQUAL "packages")
  # A message's package: "Debian package NAME" (or "Debian's package"), a
  # NAME set for one, or the package of checks.sh's "need TOOL NAME", where
  # the name is written out (a computed one is checked where it is made:
  # tests/cross_configure.cmake).
  file(GLOB sources ${SOURCE}/CMakeLists.txt ${SOURCE}/*/CMakeLists.txt)
  file(GLOB_RECURSE more ${SOURCE}/cmake/*.cmake ${SOURCE}/tests/*.cmake ${SOURCE}/tests/*.sh
    ${SOURCE}/tests/*.cpp ${SOURCE}/packaging/*.cmake ${SOURCE}/packaging/*.sh)
  list(APPEND sources ${more})
  find_program(dpkg_architecture dpkg-architecture NO_CACHE)
  if(NOT dpkg_architecture)
    message("SKIP: dpkg-architecture (Debian package dpkg-dev) is needed to list what the cross stages install")
    return()
  endif()
  # Every stage but the cross ones, and of those one of each way of running
  # (qemu, native, norun), which differ from the others of their way only
  # in the compiler, a computed name: each cross stage asks dpkg-architecture.
  include(${SOURCE}/cmake/debian_targets.cmake)
  read_debian_targets()
  execute_process(COMMAND bash ${SOURCE}/.ci/run --help OUTPUT_VARIABLE help)
  string(REGEX MATCH "\nstages: ([^\n]*)" help "${help}")
  separate_arguments(stages UNIX_COMMAND "${CMAKE_MATCH_1} bench")
  list(REMOVE_ITEM stages again ${DEBIAN_TARGETS}) # again: every cross stage once more
  foreach(arch IN LISTS DEBIAN_TARGETS)
    if(NOT DEBIAN_TARGET_${arch}_RUN IN_LIST ways)
      list(APPEND ways ${DEBIAN_TARGET_${arch}_RUN})
      list(APPEND stages ${arch})
    endif()
  endforeach()
  execute_process(COMMAND bash ${SOURCE}/.ci/run --list ${stages}
    OUTPUT_VARIABLE listed RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed AND error MATCHES "apt has no package lists")
    # As in a packaging root: what the cross stages install is asked of apt.
    string(STRIP "${error}" error)
    message("SKIP: ${error}")
    return()
  elseif(failed)
    fail("bash .ci/run --list failed: ${error}")
  endif()
  sorted_words(listed "${listed}")
  set(count 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} text REGEX "^[ \t]*[^# \t]") # not its comments
    set(need "")
    if(source MATCHES "[.]sh$")
      set(need "|(^|;)[ \t]*need [a-z0-9-]+ [a-z0-9][a-z0-9.+:-]*[a-z0-9]")
    endif()
    string(REGEX MATCHALL "Debian('s)? package [a-z0-9][a-z0-9.+:-]*[a-z0-9]|set\\([a-z_]*package [a-z0-9][a-z0-9.+:-]*[a-z0-9]\\)${need}"
      names "${text}")
    list(TRANSFORM names STRIP)
    list(FILTER names EXCLUDE REGEX "^$")
    list(TRANSFORM names REPLACE "^(Debian('s)? package |set\\([a-z_]*package |need [a-z0-9-]+ )" "")
    list(TRANSFORM names REPLACE "\\)$" "")
    foreach(name IN LISTS names)
      math(EXPR count "${count} + 1")
      if(NOT name IN_LIST listed)
        file(RELATIVE_PATH source ${SOURCE} ${source})
        fail("${source} names the Debian package ${name}, which no stage of .ci/run installs "
          "(bash .ci/run --list)")
      endif()
    endforeach()
  endforeach()
  message(STATUS "the ${count} packages that messages name are those .ci/run installs")

else()
  fail("facts.cmake: no check \"${CHECK}\"")
endif()
