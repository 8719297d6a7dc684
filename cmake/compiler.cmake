# Before project(): the C++ compiler that the configure is to use is there
# (the one a preset, -D or CXX names, or else one of CMake's first choices),
# or it stops with one line that names the Debian package to install. A
# compiler that project() itself finds missing leaves a cache behind that
# fails every later try in the same folder, even once it is installed.
include(${CMAKE_CURRENT_LIST_DIR}/compiler_package.cmake)

if(CMAKE_CXX_COMPILER)
  set(wanted ${CMAKE_CXX_COMPILER})
elseif(DEFINED ENV{CXX})
  separate_arguments(wanted UNIX_COMMAND "$ENV{CXX}") # the compiler, then its flags
  list(GET wanted 0 wanted)
else()
  set(wanted c++ g++ clang++) # the first names that CMake looks for
endif()
find_program(found_compiler NAMES ${wanted} NO_CACHE)
list(GET wanted 0 wanted)
if(NOT found_compiler)
  compiler_package(package ${wanted})
  message(FATAL_ERROR "no C++ compiler ${wanted}: install the Debian package ${package}")
endif()

# So is the build tool of the generator (a build without a preset that lacks
# make gets CMake's generic message, then one that blames the compiler).
if(CMAKE_GENERATOR MATCHES "^(Unix Makefiles|Ninja)" AND NOT CMAKE_MAKE_PROGRAM)
  if(CMAKE_GENERATOR MATCHES "^Ninja")
    set(tools ninja ninja-build)
    set(package ninja-build)
  else()
    set(tools make gmake)
    set(package make)
  endif()
  find_program(found_tool NAMES ${tools} NO_CACHE)
  list(GET tools 0 tool)
  if(NOT found_tool)
    message(FATAL_ERROR "no ${tool} for the generator ${CMAKE_GENERATOR}: install the Debian package ${package}")
  endif()
endif()

# And clang-tidy, where the build is to run it (the tidy preset): without it,
# the configure passes and every compile fails.
if(CMAKE_CXX_CLANG_TIDY)
  list(GET CMAKE_CXX_CLANG_TIDY 0 tidy)
  find_program(found_tidy NAMES ${tidy} NO_CACHE)
  if(NOT found_tidy)
    message(FATAL_ERROR "no ${tidy}: install the Debian package clang-tidy")
  endif()
endif()

# A folder's path may have spaces and most other characters, but CMake takes
# no "#" or '"' in a build's paths, splits them at ";", and CPack reads "[" and
# "]" as a pattern, which packs nothing: such a path stops here, with whose
# path it is. CMake writes the cache even so, and a cache it finds moved
# (the clone renamed) it refuses: the message says to delete it first, by a
# path relative to the clone where the build is in it, which still holds
# once the clone has moved.
foreach(dir IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
  if(dir MATCHES "[#\";]|\\[|\\]")
    set(cache ${CMAKE_BINARY_DIR}/CMakeCache.txt)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${cache}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH cache ${CMAKE_SOURCE_DIR} ${cache})
    endif()
    if(dir STREQUAL CMAKE_SOURCE_DIR)
      set(whose "the clone's path")
      set(remedy "move the clone to a path without them")
    else()
      set(whose "the build folder's path")
      set(remedy "build in a folder without them")
    endif()
    message(FATAL_ERROR "${dir}: ${whose} has # \" ; [ or ], which CMake and CPack cannot build in: "
      "delete ${cache}, which this try leaves, then ${remedy}")
  endif()
endforeach()
