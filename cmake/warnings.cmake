# The warnings of the project's own code (the programs and the tests), which
# link the target "warnings"; a GoogleTest built from source does not.

# Where CI is set, as on CI machines, a warning fails the build; anyone can ask
# for that with -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
if(NOT DEFINED CMAKE_COMPILE_WARNING_AS_ERROR AND "$ENV{CI}")
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# g++ alone knows the last three.
add_library(warnings INTERFACE)
target_compile_options(warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wcast-qual -Wold-style-cast -Wformat=2 -Wnull-dereference -Wundef
  $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast -Wduplicated-cond -Wlogical-op>)
