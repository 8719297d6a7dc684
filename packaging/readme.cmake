# Writes README.txt for the Windows zip, run at build time: a few lines of its
# own, then the three manual pages as mandoc shows them in plain text (without
# its overstrikes for bold and underline), so that the programs' behaviour is
# written once, in the pages; with Windows line ends.
#   cmake -DMANDOC=... -DSOURCE_DIR=... -DVERSION=... -DSYSTEM=... -DPROGRAMS=A,B,C -DOUTPUT=... -P readme.cmake
set(text "consoletools ${VERSION} for ${SYSTEM}

Three small console programs: countoff, chardump and greet. Run them from a
command prompt (cmd.exe). Their manual pages follow; where they say \"man\",
this file is meant, and what they say of Windows is what applies here. The
pages' examples are for Unix shells; the examples at the end of this file
are for a command prompt.
")
# The examples at a command prompt, with cmd's own tools, in place of the
# pages' (od, cat -A, iconv, and a terminal that shows UTF-8): the bytes are
# those the programs write on Windows, line ends as CR LF.
set(examples "
EXAMPLES AT A COMMAND PROMPT
       countoff at a console, answering the prompt with 10:

       C:\\> countoff
       input n:
       10

       and then the result line, in Chinese characters, which say \"the one
       left at the end is number 4\"; the console shows them in any code page.

       Through a file, the result line is in GBK bytes:

       C:\\> echo 10| countoff > result.txt
       C:\\> certutil -dump result.txt

       shows its bytes: 69 6e 70 75 74 20 6e 3a 0d 0a (\"input n:\" and the
       line end), d7 ee ba f3 c1 f4 cf c2 b5 c4 ca c7 34 ba c5 (the result)
       and 0d 0a.

       chardump, for a file 2.txt holding AB (set /p writes no line end):

       C:\\> <nul set /p =AB> 2.txt
       C:\\> chardump > list.txt
       C:\\> type list.txt

       shows a line for each character, its position, a tab, the character
       and its code: 0 A65, 1 B66; then 2 with the byte ff and -1, for the
       end of the file (ff as the console's code page shows it); then the
       count, 2. A second list of the same file is the same, byte for byte,
       and fc says \"FC: no differences encountered\":

       C:\\> chardump > again.txt
       C:\\> fc /b list.txt again.txt

       greet:

       C:\\> greet
       hello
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
  # Without its examples, which are for Unix shells.
  string(FIND "${page}" "\nEXAMPLES\n" from)
  string(FIND "${page}" "\nSEE ALSO\n" to)
  if(from GREATER -1 AND to GREATER from)
    string(SUBSTRING "${page}" 0 ${from} before)
    string(SUBSTRING "${page}" ${to} -1 after)
    set(page "${before}${after}")
  endif()
  string(APPEND text "\n\n${page}")
endforeach()
string(APPEND text "${examples}
The programs are free software under the MIT licence: see LICENSE.txt,
in this folder.
")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
