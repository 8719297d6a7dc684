# Whether the project's C and C++ sources follow .clang-format; run as
#   cmake -P cmake/check_format.cmake   (CLANG_FORMAT=PROGRAM to choose one)
# from anywhere. Each file that does not is named, with the first place.
cmake_minimum_required(VERSION 3.25)
get_filename_component(top ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT clang-format REQUIRED)
endif()
# The sources stand one or two folders down (countoff/, tests/support/, ...);
# build folders hold theirs deeper.
file(GLOB sources LIST_DIRECTORIES false RELATIVE ${top}
  ${top}/*/*.cpp ${top}/*/*.h ${top}/*/*.c ${top}/*/*/*.cpp ${top}/*/*/*.h)
list(FILTER sources EXCLUDE REGEX "^build/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${top} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "clang-format: the files above do not follow .clang-format")
endif()
list(LENGTH sources count)
message(STATUS "clang-format: ${count} files follow .clang-format")
