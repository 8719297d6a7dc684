# Every function of the programs has a cyclomatic complexity of 10 or less,
# as pmccabe counts it, in both halves of their #ifdef _WIN32: each source is
# read once as Windows sees it and once as Linux does (the preprocessor's
# conditions alone, without the headers, whose macros the halves test only by
# name), then measured.
#   cmake -DSOURCE=DIR -DWORK=DIR -DPROGRAMS=A,B,C -DCXX=COMPILER -P complexity.cmake
cmake_minimum_required(VERSION 3.25)
find_program(pmccabe pmccabe NO_CACHE)
if(NOT pmccabe)
  message("SKIP: no pmccabe (Debian package pmccabe) to measure the programs' functions")
  return()
endif()
set(work ${WORK})
file(MAKE_DIRECTORY ${work})
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(over "")
foreach(program IN LISTS PROGRAMS)
  file(READ ${SOURCE}/${program}/${program}.cpp text)
  string(REGEX REPLACE "\n#[ \t]*include[^\n]*" "\n" text "${text}")
  file(WRITE ${work}/${program}.cpp "${text}")
  foreach(half "Windows;-D_WIN32" "Linux;-D__linux__;-DF_SETPIPE_SZ")
    list(POP_FRONT half system)
    execute_process(COMMAND ${CXX} -E -P -undef ${half} -xc++ ${work}/${program}.cpp
      OUTPUT_FILE ${work}/${program}-${system}.cpp RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "${CXX} -E ${program}.cpp failed: ${error}")
    endif()
    execute_process(COMMAND ${pmccabe} ${work}/${program}-${system}.cpp OUTPUT_VARIABLE table
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "pmccabe could not read ${program}.cpp as ${system} sees it")
    endif()
    # Each line: the modified complexity, the complexity, statements, line,
    # lines, then "file(line): name".
    string(REGEX MATCHALL "[^\n]+" rows "${table}")
    foreach(row IN LISTS rows)
      if(row MATCHES "^[0-9]+\t([0-9]+)\t.*\\): (.*)$" AND CMAKE_MATCH_1 GREATER 10)
        string(APPEND over "\n  ${program}.cpp, ${system}: ${CMAKE_MATCH_2} has ${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(over)
  message(FATAL_ERROR "functions over a cyclomatic complexity of 10:${over}")
endif()
list(JOIN PROGRAMS ", " PROGRAMS)
message(STATUS "every function of ${PROGRAMS} has a cyclomatic complexity of 10 or less")
