# A path that CMake or CPack cannot build in (with # " ; [ or ]) stops the
# configure with one message that names the path at fault, the clone's or
# the build folder's: a build folder elsewhere does not help a clone's path.
# Each row is whose path it is and the character in it; a clone's path is a
# link to the sources.
#   cmake -DSOURCE=DIR -DWORK=DIR -DGENERATOR=NAME -P refused_folder.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(number 0)
set(failed)
foreach(row "clone #" "clone \"" "build #" "build ]")
  math(EXPR number "${number} + 1")
  string(REGEX REPLACE " .*" "" whose "${row}")
  string(REGEX REPLACE "^[a-z]+ " "" character "${row}")
  set(source ${SOURCE})
  set(build ${WORK}/build${number})
  if(whose STREQUAL "clone")
    set(source "${WORK}/clone${character}${number}")
    file(CREATE_LINK ${SOURCE} "${source}" SYMBOLIC)
    set(named "${source}: the clone's path has")
  else()
    set(build "${WORK}/build${character}${number}")
    set(named "${build}: the build folder's path has")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${build}" -G "${GENERATOR}" -DBUILD_TESTING=OFF
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  # CMake wraps a message's lines.
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  string(FIND "${flat}" "${named}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    list(APPEND failed "${whose} path with ${character} (status ${status}), not \"${named} ...\":\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
  list(JOIN failed "\n" failed)
  message(FATAL_ERROR "${failed}")
endif()
