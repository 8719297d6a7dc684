# Writes README.txt for the Windows zip, run at build time: a few lines of its
# own, then the three manual pages as mandoc shows them in plain text (without
# its overstrikes for bold and underline), so that the programs' behaviour is
# written once, in the pages; with Windows line ends.
#   cmake -DMANDOC=... -DSOURCE_DIR=... -DVERSION=... -DSYSTEM=... -DPROGRAMS=A,B,C -DOUTPUT=... -P readme.cmake
set(text "consoletools ${VERSION} for ${SYSTEM}

Three small console programs: countoff, chardump and greet. Run them from a
command prompt (cmd.exe). Their manual pages follow; where they say \"man\",
this file is meant, and what they say of Windows is what applies here.
")
string(ASCII 8 backspace)
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
# Each page with the version in its .TH line, as the installed pages have it.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/page.cmake)
foreach(program IN LISTS PROGRAMS)
  versioned_page(${SOURCE_DIR}/${program}/${program}.1 ${OUTPUT}.${program}.1 ${VERSION})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${MANDOC} -T ascii -O width=76 ${OUTPUT}.${program}.1
    OUTPUT_VARIABLE page RESULT_VARIABLE failed)
  file(REMOVE ${OUTPUT}.${program}.1)
  if(failed)
    message(FATAL_ERROR "mandoc could not show ${program}.1")
  endif()
  # "x BACKSPACE x" is x in bold, "_ BACKSPACE x" x underlined: x.
  string(REGEX REPLACE ".${backspace}" "" page "${page}")
  string(APPEND text "\n\n${page}")
endforeach()
string(APPEND text "
The programs are free software under the MIT licence: see LICENSE.txt,
in this folder.
")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
