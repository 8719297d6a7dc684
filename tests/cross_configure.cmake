# A configure whose dpkg-dev or cross compiler, or this machine's compiler,
# make or clang-tidy, is missing stops with one message that names the
# package (a qemu-user program, the line of cmake/debian-targets.txt that
# names it), and once the package is there the same build folder configures:
# nothing of the failed try is left to fail the next. Before them, the C++
# compiler's package as compiler_package.cmake names it, without a configure.
# Each case hides its tool from PATH, in a folder of links to everything else.
# The architecture is the first of cmake/debian-targets.txt that qemu runs
# and this release's compiler builds, and whose cross compiler is installed
# where one is (armel, the building guide's example, while its line is
# there).
#   cmake -DSOURCE=DIR -DWORK=DIR -DGENERATOR=NAME -P cross_configure.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/compiler_package.cmake)
include(${SOURCE}/cmake/debian_targets.cmake)
read_debian_targets()
# The compiler's package, as the configure's messages name it, for each
# kind of name a preset, -D or CXX gives: each row the compiler and its
# package.
foreach(row "c++;g++" "/usr/bin/g++;g++" "clang++;clang" "clang++-14;clang"
    "i686-w64-mingw32-g++-posix;g++-mingw-w64-i686" "x86_64-w64-mingw32-g++;g++-mingw-w64-x86-64"
    "arm-linux-gnueabi-g++;g++-arm-linux-gnueabi" "x86_64-linux-gnux32-g++;g++-x86-64-linux-gnux32"
    "mips64el-linux-gnuabi64-g++;g++-mips64el-linux-gnuabi64")
  list(GET row 0 name)
  list(GET row 1 wanted)
  compiler_package(named ${name})
  if(NOT named STREQUAL wanted)
    message(FATAL_ERROR "no ${name} is said to need the Debian package ${named}, not ${wanted}")
  endif()
  if(NOT name MATCHES "-linux-gnu")
    list(APPEND needed ${wanted})
  endif()
endforeach()
# Each of those this machine builds with, and the cross compiler of each
# architecture of the table, is a package that a stage of CI installs (where
# CI can list them: it needs dpkg-architecture for the cross stages).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg --print-architecture
  OUTPUT_VARIABLE own OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(ARCH "")
foreach(arch IN LISTS DEBIAN_TARGETS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -f -a${arch} -qDEB_HOST_GNU_TYPE
    OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(triplet AND NOT arch STREQUAL own)
    compiler_package(package ${triplet}-g++)
    list(APPEND needed ${package})
  endif()
  if(DEBIAN_TARGET_${arch}_RUN STREQUAL "qemu" AND NOT DEBIAN_TARGET_${arch}_RELEASE)
    unset(installed) # find_program() looks only where it has found nothing
    if(triplet)
      find_program(installed ${triplet}-g++ NO_CACHE)
    endif()
    if(NOT ARCH OR (installed AND NOT has_compiler))
      set(ARCH ${arch})
      set(has_compiler ${installed})
    endif()
  endif()
endforeach()
execute_process(COMMAND bash ${SOURCE}/.ci/run --list tidy default clang windows windows64 ${DEBIAN_TARGETS}
  OUTPUT_VARIABLE listed RESULT_VARIABLE failed ERROR_QUIET)
string(REPLACE "\n" ";" listed "${listed}")
foreach(package IN LISTS needed)
  if(NOT failed AND NOT package IN_LIST listed)
    message(FATAL_ERROR "the compiler's package ${package} is in no list of .ci/run")
  endif()
endforeach()
if(NOT ARCH)
  message("SKIP: cmake/debian-targets.txt has no architecture that qemu runs and this release builds")
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -f -a${ARCH} -qDEB_HOST_GNU_TYPE
  OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-architecture -f -a${ARCH} -qDEB_HOST_GNU_CPU
  OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(compiler ${triplet}-g++ NO_CACHE)
set(qemu "${DEBIAN_TARGET_${ARCH}_VALUE}")
if(NOT qemu)
  set(qemu qemu-${cpu})
endif()
compiler_package(package ${triplet}-g++)
if(NOT triplet)
  message("SKIP: the next try needs dpkg-dev installed, and the cross compiler for ${ARCH}")
  return()
elseif(NOT compiler)
  message("SKIP: the next try needs ${package} (for ${ARCH}) installed")
  return()
endif()

# A try that failed left its links, with a tool taken out.
file(REMOVE_RECURSE ${WORK})

# hide_from_path(DIR NAME...): DIR holds a link to each program on PATH but
# NAME; the links are made once, and a case takes out its own and puts back
# the last case's. (A shell makes them, for CMake's lists take a "[" in a
# name as a bracket.)
set(hidden_links)
function(hide_from_path dir)
  if(NOT EXISTS ${dir})
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND sh -c [[
      dir=$1
      IFS=:
      for folder in $PATH; do
        ln -s "$folder"/* "$dir" 2>/dev/null
      done
      true]] sh ${dir} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not make ${dir}")
    endif()
  endif()
  foreach(link IN LISTS hidden_links)
    get_filename_component(name ${link} NAME)
    file(CREATE_LINK ${link} ${dir}/${name} SYMBOLIC)
  endforeach()
  set(hidden)
  foreach(name IN LISTS ARGN)
    if(IS_SYMLINK ${dir}/${name})
      file(READ_SYMLINK ${dir}/${name} target)
      file(REMOVE ${dir}/${name})
      list(APPEND hidden ${target})
    endif()
  endforeach()
  set(hidden_links ${hidden} PARENT_SCOPE)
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

# Each case: what the message says, the kind of build, whether the same
# folder is then configured again with the tool back, and the programs
# hidden; this machine's own compiler is for every preset's configure.
# qemu-user is installed, so its program is named with its line. A case
# whose tool this machine lacks is left out. Every case stops before
# project(), the same way, so one second try (the cross compiler's, the
# building guide's example) shows what a failed try leaves.
foreach(case "Debian package dpkg-dev;cross;once;dpkg-architecture"
    "Debian package ${package};cross;again;${triplet}-g++;${triplet}-gcc"
    "no ${qemu}, the program that the line \"${DEBIAN_TARGET_${ARCH}_LINE}\" of cmake/debian-targets.txt names;cross;once;${qemu}"
    "Debian package g++;native;once;c++;g++;clang++" "Debian package make;make;once;make;gmake"
    "Debian package clang-tidy;tidy;once;clang-tidy")
  list(POP_FRONT case says kind again)
  list(GET case 0 tool)
  unset(found)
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
  if(again STREQUAL "again")
    try(status $ENV{PATH} ${kind})
    if(NOT status EQUAL 0)
      string(SUBSTRING "${err}" 0 1500 err)
      message(FATAL_ERROR "with ${case} back, the same folder fails to configure:\n${err}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
