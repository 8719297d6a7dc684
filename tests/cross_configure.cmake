# A configure whose dpkg-dev or cross compiler, or this machine's compiler,
# make or clang-tidy, is missing stops with one message that names the
# package (a qemu-user program, the line of cmake/debian-targets.txt that
# names it), and once the package is there the same build folder configures:
# nothing of the failed try is left to fail the next.
# Each case hides its tool from PATH, in a folder of links to everything else.
#   cmake -DSOURCE=DIR -DWORK=DIR -DARCH=ARCH -DGENERATOR=NAME -P cross_configure.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -a${ARCH} -qDEB_HOST_GNU_TYPE
  OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -a${ARCH} -qDEB_HOST_GNU_CPU
  OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(compiler ${triplet}-g++ NO_CACHE)
# Debian's package names have "-" for the triplet's "_".
string(REPLACE "_" "-" package g++-${triplet})
if(NOT triplet)
  message("SKIP: the next try needs dpkg-dev installed, and the cross compiler for ${ARCH}")
  return()
elseif(NOT compiler)
  message("SKIP: the next try needs ${package} (for ${ARCH}) installed")
  return()
endif()

# hide_from_path(DIR NAME...): DIR holds a link to each program on PATH but NAME.
# (A shell makes them, for CMake's lists take a "[" in a name as a bracket.)
function(hide_from_path dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND sh -c [[
    dir=$1; shift
    IFS=:
    for folder in $PATH; do
      for program in "$folder"/*; do
        name=${program##*/}
        for hidden in "$@"; do [ "$name" != "$hidden" ] || continue 2; done
        [ -e "$dir/$name" ] || [ ! -f "$program" ] || ln -s "$program" "$dir/$name"
      done
    done]] sh ${dir} ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not make ${dir}")
  endif()
endfunction()

# try(RESULT PATH KIND): configures in WORK/build with PATH: the cross build
# (KIND cross), this machine's (native), with Make (make) or with clang-tidy
# (tidy), with no CXX to choose the compiler.
function(try result path kind)
  set(options)
  set(generator ${GENERATOR})
  if(kind STREQUAL cross)
    set(options -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/debian-cross.cmake -DCONSOLETOOLS_DEB_ARCH=${ARCH})
  elseif(kind STREQUAL make)
    set(generator "Unix Makefiles")
  elseif(kind STREQUAL tidy)
    set(options -DCMAKE_CXX_CLANG_TIDY=clang-tidy)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CXX PATH=${path}
      ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${generator} -DBUILD_TESTING=OFF ${options}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} "${status}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Each case: what the message says, the kind of build, and the programs
# hidden; this machine's own compiler is for every preset's configure.
# qemu-user is installed, so its program is named with its line. A case
# whose tool this machine lacks cannot show the next try passing, and is
# left out.
foreach(case "Debian package dpkg-dev;cross;dpkg-architecture"
    "Debian package ${package};cross;${triplet}-g++;${triplet}-gcc"
    "no qemu-${cpu}, the program that the line \"${ARCH}\" of cmake/debian-targets.txt names;cross;qemu-${cpu}"
    "Debian package g++;native;c++;g++;clang++" "Debian package make;make;make;gmake"
    "Debian package clang-tidy;tidy;clang-tidy")
  list(POP_FRONT case says kind)
  list(GET case 0 tool)
  find_program(found ${tool} NO_CACHE)
  if(NOT found)
    message(STATUS "without ${tool} here, its case (\"${says}\") is left out")
    continue()
  endif()
  file(REMOVE_RECURSE ${WORK}/build)
  hide_from_path(${WORK}/bin ${case})
  try(status ${WORK}/bin ${kind})
  string(REGEX MATCHALL "CMake Error" errors "${err}")
  list(LENGTH errors count)
  # The message as one line, however CMake wraps it.
  string(REGEX REPLACE "[ \n]+" " " text "${err}")
  string(FIND "${text}" "${says}" named)
  if(status EQUAL 0 OR NOT count EQUAL 1 OR named EQUAL -1)
    string(SUBSTRING "${err}" 0 1500 err)
    message(FATAL_ERROR "without ${case}: status ${status}, ${count} errors, not one that says \"${says}\":\n${err}")
  endif()
  try(status $ENV{PATH} ${kind})
  if(NOT status EQUAL 0)
    string(SUBSTRING "${err}" 0 1500 err)
    message(FATAL_ERROR "with ${case} back, the same folder fails to configure:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
