# Whether the project's C and C++ sources follow .clang-format; run as
#   cmake -P cmake/check_format.cmake   (-DCLANG_FORMAT=PROGRAM to choose one)
# from anywhere. Each file that does not is named, with the first place.
#   cmake -DFIX=ON -P cmake/check_format.cmake
# formats them instead, in place.
cmake_minimum_required(VERSION 3.25)
get_filename_component(top ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT clang-format)
  if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "no clang-format to check with: install the Debian package clang-format")
  endif()
endif()
# The sources stand one or two folders down (countoff/, tests/support/, ...);
# build folders hold theirs deeper.
file(GLOB sources LIST_DIRECTORIES false RELATIVE ${top}
  ${top}/*/*.cpp ${top}/*/*.h ${top}/*/*.c ${top}/*/*/*.cpp ${top}/*/*/*.h)
list(FILTER sources EXCLUDE REGEX "^build/")
list(LENGTH sources count)
if(FIX)
  execute_process(COMMAND ${CLANG_FORMAT} -i ${sources} WORKING_DIRECTORY ${top} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "clang-format could not format the files above")
  endif()
  message(STATUS "clang-format: ${count} files formatted as .clang-format says")
  return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${top} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "clang-format: the files above do not follow .clang-format; "
    "cmake -DFIX=ON -P cmake/check_format.cmake formats them")
endif()
message(STATUS "clang-format: ${count} files follow .clang-format")
