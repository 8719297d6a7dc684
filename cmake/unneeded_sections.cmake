# Run after a program is linked: removes what Debian's packaging removes from
# every program, the sections .comment (the compiler's name and version) and
# .note (which some assemblers, hppa's, write into every object), where they
# are present and not loaded: a loaded section is part of the program.
#   cmake -DOBJCOPY=PATH -DREADELF=PATH -DPROGRAM=PATH -P unneeded_sections.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} -SW ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} cannot read the sections of ${PROGRAM}")
endif()
set(remove)
foreach(name comment note)
  # The section's line: name, type, address, offset, size, entry size, flags
  # (A where it is loaded), link, info, alignment.
  if(sections MATCHES "\\] \\.${name} +[A-Z_]+ +[0-9a-f]+ [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ +([A-Za-z]*) +[0-9]+ +[0-9]+ +[0-9]+")
    if(NOT CMAKE_MATCH_1 MATCHES "A")
      list(APPEND remove --remove-section=.${name})
    endif()
  endif()
endforeach()
if(remove)
  execute_process(COMMAND ${OBJCOPY} ${remove} ${PROGRAM} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJCOPY} ${remove} ${PROGRAM} failed")
  endif()
endif()
