# clang-tidy on the Windows halves too: a build with CMAKE_CXX_CLANG_TIDY (the
# tidy preset) configures the 32- and 64-bit Windows builds in folders of its
# own, for their compile commands alone (nothing of them is built or run, so
# they need neither Wine nor mandoc), and its build runs the same clang-tidy
# on each of their sources, as clang for MinGW with the MinGW-w64 compiler's
# C++ headers. A missing MinGW-w64 compiler leaves that half unchecked, with a
# line that names its package; where CI is set, it stops the configure.
# Each source is checked again when it, a header of the project's or
# .clang-tidy changes.
include(${CMAKE_CURRENT_LIST_DIR}/compiler_package.cmake)
file(GLOB project_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/*.h ${PROJECT_SOURCE_DIR}/*/*/*.h)
list(FILTER project_headers EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/build/")
# What the Windows builds would run their programs and make their readme
# with: nothing is run.
find_program(never_run false NO_CACHE REQUIRED)
foreach(processor i686 x86_64)
  set(triplet ${processor}-w64-mingw32)
  compiler_package(package ${triplet}-g++)
  find_program(mingw_compiler ${triplet}-g++-posix NO_CACHE)
  if(NOT mingw_compiler)
    set(text "no ${triplet}-g++-posix (Debian package ${package}): clang-tidy skips the ${processor} Windows build")
    if("$ENV{CI}")
      message(FATAL_ERROR "${text}")
    endif()
    message(WARNING "${text}")
    continue()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/tidy-windows-${processor})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${dir} -G ${CMAKE_GENERATOR}
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-${processor}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
      -DWINE_PROGRAM= -DMANDOC_PROGRAM=${never_run} -DMAKENSIS_PROGRAM=${never_run} -DCMAKE_CROSSCOMPILING_EMULATOR=${never_run}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "the ${processor} Windows build, for clang-tidy, does not configure:\n${out}")
  endif()
  # The MinGW-w64 compiler's own C++ headers, which clang does not find by
  # itself, from its list that it translates in other locales.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${mingw_compiler} -xc++ -E -v - INPUT_FILE /dev/null
    OUTPUT_QUIET ERROR_VARIABLE search)
  string(REGEX MATCHALL "\n [^\n]*/c\\+\\+[^\n]*" headers "${search}")
  list(TRANSFORM headers STRIP)
  list(TRANSFORM headers PREPEND --extra-arg=-isystem)
  file(READ ${dir}/compile_commands.json commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(stamps)
  foreach(index RANGE ${last})
    string(JSON source GET "${commands}" ${index} file)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE ours)
    if(NOT ours)
      continue() # GoogleTest's
    endif()
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
    string(MAKE_C_IDENTIFIER ${name} stamp)
    set(stamp ${dir}/tidy/${stamp}.done)
    add_custom_command(OUTPUT ${stamp}
      COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/quiet.sh ${CMAKE_CXX_CLANG_TIDY} -p ${dir} --extra-arg=--target=${triplet} --extra-arg=-nostdinc++
        ${headers} --extra-arg=-Wno-unknown-warning-option ${source}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${source} ${project_headers} ${PROJECT_SOURCE_DIR}/.clang-tidy
      COMMENT "clang-tidy on ${name}, built for ${processor} Windows" VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(tidy_windows_${processor} ALL DEPENDS ${stamps})
endforeach()
