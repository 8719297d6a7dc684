# program(NAME): the program NAME, built from NAME.cpp with the project's
# warnings and installed with its manual page.
function(program name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE warnings)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT WIN32)
    man_page(${name})
    # Without the sections of no use in a package (unneeded_sections.cmake).
    if(CMAKE_OBJCOPY AND CMAKE_READELF)
      add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DREADELF=${CMAKE_READELF}
          -DPROGRAM=$<TARGET_FILE:${name}> -P ${PROJECT_SOURCE_DIR}/cmake/unneeded_sections.cmake
        VERBATIM)
    endif()
  endif()
endfunction()

# man_page(NAME): NAME.1 with the project's version in its .TH line
# (cmake/page.cmake), made when the build is configured (and again when the
# page changes), installed compressed to share/man/man1. Windows users get the
# readme instead.
include(${CMAKE_CURRENT_LIST_DIR}/page.cmake)
function(man_page name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${name}.1)
  versioned_page(${CMAKE_CURRENT_SOURCE_DIR}/${name}.1 ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 ${PROJECT_VERSION})
  compressed(${CMAKE_CURRENT_BINARY_DIR}/${name}.1 ${name}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# compressed(SOURCE NAME): NAME in the build folder, SOURCE gzipped as Debian
# ships documentation (best compression, no name or time stamp inside).
function(compressed source name)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}
    COMMAND gzip -9n -c ${source} > ${CMAKE_CURRENT_BINARY_DIR}/${name}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(${target} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name})
endfunction()
