# Joins the winget and Scoop manifests of the 32- and 64-bit Windows builds
# (manifests.cmake wrote each for its own zip) into OUT: winget's version
# and locale files, the same in both, once; one installer file whose
# Installers list holds each build's installer, its nested files with it;
# one Scoop manifest whose architecture object holds both. Any other line
# that differs between the two stops the join.
#   cmake -DWIN32=DIR -DWIN64=DIR -DOUT=DIR -P release_join.cmake
cmake_minimum_required(VERSION 3.25)
set(id consoletools.consoletools)
foreach(kind "" .locale.en-US)
  file(READ ${WIN32}/winget/${id}${kind}.yaml one)
  file(READ ${WIN64}/winget/${id}${kind}.yaml other)
  if(NOT one STREQUAL other)
    message(FATAL_ERROR "winget/${id}${kind}.yaml differs between ${WIN32} and ${WIN64}")
  endif()
  file(WRITE ${OUT}/winget/${id}${kind}.yaml "${one}")
endforeach()

# split(TEXT PART REGEX): the text before the first match of REGEX, the
# match, and what follows, as PART_before, PART and PART_after.
function(split text part regex)
  string(REGEX MATCH "${regex}" middle "${text}")
  if(NOT middle)
    message(FATAL_ERROR "no ${part} in the manifest: ${text}")
  endif()
  string(FIND "${text}" "${middle}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(LENGTH "${middle}" length)
  math(EXPR after_at "${at} + ${length}")
  string(SUBSTRING "${text}" ${after_at} -1 after)
  set(${part}_before "${before}" PARENT_SCOPE)
  set(${part} "${middle}" PARENT_SCOPE)
  set(${part}_after "${after}" PARENT_SCOPE)
endfunction()
# join(FILE REGEX SEPARATOR): FILE in OUT, with the part that REGEX matches
# in the 32-bit build's, SEPARATOR, and that of the 64-bit build's, in its
# place; the rest must be the same in both.
function(join file regex separator)
  file(READ ${WIN32}/${file} one)
  file(READ ${WIN64}/${file} other)
  split("${one}" one "${regex}")
  split("${other}" other "${regex}")
  if(NOT one_before STREQUAL other_before OR NOT one_after STREQUAL other_after)
    message(FATAL_ERROR "${file} differs between ${WIN32} and ${WIN64} outside its installer")
  endif()
  file(WRITE ${OUT}/${file} "${one_before}${one}${separator}${other}${one_after}")
endfunction()
# winget: the installer, its "- Architecture:" line and the indented ones after it.
join(winget/${id}.installer.yaml "- Architecture: [^\n]*\n(  [^\n]*\n)*" "")
# Scoop: the one member of "architecture", from its name to its "}".
join(scoop/consoletools.json "    \"[0-9]+bit\": {\n(      [^\n]*\n)*    }" ",\n")
