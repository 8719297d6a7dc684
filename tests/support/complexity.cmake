# Every function of the programs has a cyclomatic complexity of 10 or less,
# as pmccabe counts it, in both halves of their #ifdef _WIN32: each source is
# read once as Windows sees it and once as Linux does (the preprocessor's
# conditions alone, without the headers, whose macros the halves test only by
# name), then measured.
#   cmake -DSOURCES=FILE,FILE -DWORK=DIR -DCXX=COMPILER -P complexity.cmake
# pmccabe reads C++ as it was long ago: it passes over a member function
# marked override or final, or one with a trailing return type, and takes
# alignas() for a function's name. Those words are taken out before it
# reads; whatever else it cannot parse fails the check, and so does a
# branch on a line of no function that it measured.
cmake_minimum_required(VERSION 3.25)
find_program(pmccabe pmccabe NO_CACHE)
if(NOT pmccabe)
  message("SKIP: no pmccabe (Debian package pmccabe) to measure the programs' functions")
  return()
endif()
set(work ${WORK})
file(MAKE_DIRECTORY ${work})
string(REPLACE "," ";" SOURCES "${SOURCES}")
# A line that branches: a keyword that pmccabe counts, or && and || as
# clang-format spaces them.
set(branch "(^|[^A-Za-z0-9_])(if|for|while|switch|case|catch)([^A-Za-z0-9_]|$)| && | \\|\\| ")
set(over "")

# The functions that pmccabe measured in file, as "first-last" lines in the
# variable spans; a parse warning or a branch outside them stops the check.
function(measure file what)
  execute_process(COMMAND ${pmccabe} ${file} OUTPUT_VARIABLE table ERROR_VARIABLE warnings
    RESULT_VARIABLE failed)
  if(failed OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "pmccabe could not read ${what}, so it may have left functions out:\n"
      "${warnings}(the preprocessed text is ${file})")
  endif()
  set(spans "")
  set(found "")
  # Each line: the modified complexity, the complexity, statements, first
  # line, lines, then "file(line): name".
  string(REGEX MATCHALL "[^\n]+" rows "${table}")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^[0-9]+\t([0-9]+)\t[0-9]+\t([0-9]+)\t([0-9]+)\t.*\\): (.*)$")
      message(FATAL_ERROR "pmccabe wrote a line this check does not read: ${row}")
    endif()
    math(EXPR last "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} - 1")
    list(APPEND spans "${CMAKE_MATCH_2}-${last}")
    if(CMAKE_MATCH_1 GREATER 10)
      string(APPEND found "\n  ${what}: ${CMAKE_MATCH_4} has ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  # The text as a list of its lines: the characters that a CMake list gives
  # a meaning to become others, which no branch is written with.
  file(READ ${file} text)
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "${branch}")
      continue()
    endif()
    set(inside FALSE)
    foreach(span IN LISTS spans)
      string(REPLACE "-" ";" span ${span})
      list(GET span 0 first)
      list(GET span 1 last)
      if(number GREATER_EQUAL first AND number LESS_EQUAL last)
        set(inside TRUE)
        break()
      endif()
    endforeach()
    if(NOT inside)
      message(FATAL_ERROR "${what}: pmccabe measured no function at line ${number} of ${file}, "
        "which branches:\n  ${line}")
    endif()
  endforeach()
  set(over "${over}${found}" PARENT_SCOPE)
endfunction()

foreach(source IN LISTS SOURCES)
  get_filename_component(name ${source} NAME_WE)
  file(READ ${source} text)
  string(REGEX REPLACE "\n#[ \t]*include[^\n]*" "\n" text "${text}")
  file(WRITE ${work}/${name}.cpp "${text}")
  foreach(half "Windows;-D_WIN32" "Linux;-D__linux__;-DF_SETPIPE_SZ")
    list(POP_FRONT half system)
    set(file ${work}/${name}-${system}.cpp)
    execute_process(COMMAND ${CXX} -E -P -undef ${half} -xc++ ${work}/${name}.cpp
      OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "${CXX} -E ${name}.cpp failed: ${error}")
    endif()
    # What pmccabe cannot read, taken out: alignas() and attributes, the
    # words override and final before a body, and a trailing return type.
    string(REGEX REPLACE "alignas *\\([^()]*\\)|__attribute__ *\\(\\(([^()]|\\([^()]*\\))*\\)\\)"
      "" text "${text}")
    string(REGEX REPLACE " (override|final)([ \n]*[{;=])" "\\2" text "${text}")
    string(REGEX REPLACE "\\) *->[^{;()]*{" ") {" text "${text}")
    file(WRITE ${file} "${text}")
    measure(${file} "${name}.cpp, ${system}")
  endforeach()
endforeach()
if(over)
  message(FATAL_ERROR "functions over a cyclomatic complexity of 10:${over}")
endif()
list(TRANSFORM SOURCES REPLACE ".*/" "")
list(JOIN SOURCES ", " SOURCES)
message(STATUS "every function of ${SOURCES} has a cyclomatic complexity of 10 or less")
