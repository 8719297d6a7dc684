# Included by the cross toolchains (debian-cross.cmake, mingw.cmake) once they
# have set CMAKE_FIND_ROOT_PATH to the target's own folder: the target's
# libraries, headers and packages are looked for there alone, the programs
# that the build runs on this machine never there.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
