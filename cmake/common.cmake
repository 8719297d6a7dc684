# What the whole build and the suite built alone (tests/CMakeLists.txt, for a
# cross build's tests) share: the language, which build types are optimised,
# and the byte order of the machine that the build's programs run on.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The optimised builds, as a generator expression: hardened, and with tests
# compiled for a short build.
set(CONSOLETOOLS_OPTIMISED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

# little or big, as localedef and readelf name it.
string(REPLACE "_ENDIAN" "" CONSOLETOOLS_BYTE_ORDER "${CMAKE_CXX_BYTE_ORDER}")
string(TOLOWER "${CONSOLETOOLS_BYTE_ORDER}" CONSOLETOOLS_BYTE_ORDER)
