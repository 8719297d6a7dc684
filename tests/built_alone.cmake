# A program compiled alone from its one source file, with nothing but the
# compiler, as the README says, runs: its --version names it and claims no
# version number, which only a build with CMakeLists.txt knows, on its first
# line.
#   cmake -DCOMPILER=PATH -DSOURCE=FILE -DWORK=DIR -DPROGRAM=NAME -P built_alone.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK})
set(program ${WORK}/${PROGRAM})
execute_process(COMMAND ${COMPILER} -std=c++17 -O2 ${SOURCE} -o ${program}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  string(SUBSTRING "${out}" 0 2000 out)
  message(FATAL_ERROR "${COMPILER} -std=c++17 -O2 ${SOURCE} failed (${status}):\n${out}")
endif()
execute_process(COMMAND ${program} --version RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^${PROGRAM} [^\n0-9]+\n")
  message(FATAL_ERROR "${PROGRAM} --version, built alone: status ${status}, "
    "output \"${out}\", error \"${err}\"; expected \"${PROGRAM} \", text without a number, a line end, "
    "then the copyright")
endif()
