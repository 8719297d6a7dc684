# compiler_package(VARIABLE COMPILER): the Debian package of the C++ compiler
# COMPILER, by Debian's rule for its name ("_" as "-"), for the messages of
# the configure that lacks it (compiler.cmake, debian-cross.cmake, tidy.cmake).
# .ci/run names the packages it installs by the same rule; the tests compare
# the two.
function(compiler_package variable compiler)
  get_filename_component(compiler "${compiler}" NAME)
  if(compiler MATCHES "^([a-z0-9_]+)-w64-mingw32-g\\+\\+")
    set(package g++-mingw-w64-${CMAKE_MATCH_1})
  elseif(compiler MATCHES "^([a-z0-9_]+-linux-gnu[a-z0-9_]*)-g\\+\\+")
    set(package g++-${CMAKE_MATCH_1})
  elseif(compiler MATCHES "clang")
    set(package clang)
  else()
    set(package g++)
  endif()
  string(REPLACE "_" "-" package ${package})
  set(${variable} ${package} PARENT_SCOPE)
endfunction()
