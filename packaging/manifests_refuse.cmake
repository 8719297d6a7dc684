# manifests_check.cmake refuses what does not match: each row copies the
# packages, SHA256SUMS and manifests of DIR, makes one change in one file,
# and expects the check to fail with the reason given; the first row changes
# nothing and expects it to pass, so that the others fail for their reason.
#   cmake -DDIR=... -DVERSION=... -DPROGRAMS=a,b,c -P manifests_refuse.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(DIR "${DIR}" ABSOLUTE)
file(GLOB zips RELATIVE ${DIR} ${DIR}/consoletools-*-win*.zip)
file(GLOB exes RELATIVE ${DIR} ${DIR}/consoletools-*-win*.exe)
if(NOT zips OR NOT exes OR NOT EXISTS ${DIR}/SHA256SUMS)
  message("SKIP: no zip, installer or SHA256SUMS in ${DIR} yet: cpack makes them")
  return()
endif()
string(REGEX REPLACE "\\.zip$" "" name "${zips}")
file(SHA256 ${DIR}/${zips} sum)
file(SHA256 ${DIR}/${exes} exe_sum)
# The same length, one digit changed.
string(SUBSTRING ${sum} 1 -1 tail)
string(SUBSTRING ${sum} 0 1 head)
if(head STREQUAL "0")
  set(wrong 1${tail})
else()
  set(wrong 0${tail})
endif()
string(TOUPPER ${sum} upper)
string(TOUPPER ${wrong} upper_wrong)

if(name MATCHES "win64$")
  set(winget_arch x64)
  set(scoop_arch 64bit)
else()
  set(winget_arch x86)
  set(scoop_arch 32bit)
endif()
set(installer winget/consoletools.consoletools.installer.yaml)
set(scoop scoop/consoletools.json)
# FILE|FROM|TO|WHAT THE CHECK SAYS (a regular expression)
set(rows
  "SHA256SUMS|||agree"
  "SHA256SUMS|${sum}  ${name}.zip|${wrong}  ${name}.zip|SHA256SUMS: ${name}.zip's sum is ${wrong}, where the file's is ${sum}"
  "SHA256SUMS|${exe_sum}  ${name}.exe\n||SHA256SUMS: no line for ${name}.exe"
  "SHA256SUMS|  ${name}.zip|  ${name}-old.zip|SHA256SUMS: names ${name}-old.zip, which is not in"
  "${scoop}|\"hash\": \"${sum}\"|\"hash\": \"${wrong}\"|scoop/consoletools.json: hash ${wrong}, where ${name}.zip's is ${sum}"
  "${scoop}|\"version\": \"${VERSION}\"|\"version\": \"0.9\"|scoop/consoletools.json: version 0.9, not ${VERSION}"
  "${scoop}|,\n    \"greet.exe\"||scoop/consoletools.json: no bin for greet.exe"
  "${scoop}|\"extract_dir\": \"${name}\"|\"extract_dir\": \"consoletools\"|scoop/consoletools.json: names consoletools/countoff.exe, which is not in"
  "${scoop}|/${name}.zip\"|/consoletools.zip\"|scoop/consoletools.json: url .* does not name ${name}.zip"
  "${installer}|InstallerSha256: ${upper}|InstallerSha256: ${upper_wrong}|installer.yaml: InstallerSha256 ${upper_wrong}, where"
  "${installer}|\\greet.exe|\\hello.exe|installer.yaml: names ${name}/hello.exe, which is not in"
  "${installer}|PortableCommandAlias: chardump|PortableCommandAlias: dump|installer.yaml: alias dump for ${name}/chardump.exe"
  "${installer}|InstallerUrl: https://|InstallerUrl: ftp://|installer.yaml: InstallerUrl ftp://.* does not name"
  "${installer}|- Architecture: ${winget_arch}|- Architecture: arm64|installer.yaml: architecture arm64, for no zip here"
  "${scoop}|\"${scoop_arch}\": {|\"arm64\": {|scoop/consoletools.json: architecture arm64, for no zip here"
  "winget/consoletools.consoletools.yaml|PackageVersion: ${VERSION}|PackageVersion: 0.9|consoletools.yaml: not PackageVersion: ${VERSION}, but PackageVersion: 0.9"
)

set(failed "")
set(index 0)
foreach(row IN LISTS rows)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 from)
  list(GET fields 2 to)
  list(GET fields 3 says)
  set(copy ${DIR}/manifest-rows/${index})
  file(REMOVE_RECURSE ${copy})
  file(COPY ${DIR}/${zips} ${DIR}/${exes} ${DIR}/SHA256SUMS ${DIR}/winget ${DIR}/scoop DESTINATION ${copy})
  file(READ ${copy}/${file} text)
  if(NOT from STREQUAL "")
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
      string(APPEND failed "row ${index}: ${file} holds no \"${from}\" to change\n")
      continue()
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endif()
  file(WRITE ${copy}/${file} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DDIR=${copy} -DVERSION=${VERSION} -DPROGRAMS=${PROGRAMS}
    -P ${CMAKE_CURRENT_LIST_DIR}/manifests_check.cmake RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake's message(FATAL_ERROR) folds its text onto indented lines.
  string(REGEX REPLACE "[ \n]*\n[ \n]*" " " said "${out}")
  if(says STREQUAL "agree")
    set(expected 0)
  else()
    set(expected 1)
  endif()
  string(REPLACE "${copy}/" "" said "${said}")
  if(NOT status EQUAL expected OR NOT said MATCHES "${says}")
    string(APPEND failed "row ${index} (${file}: \"${from}\" to \"${to}\"): status ${status}, and not \"${says}\" in:\n${out}\n")
  else()
    file(REMOVE_RECURSE ${copy})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
file(REMOVE_RECURSE ${DIR}/manifest-rows)
message("${index} rows: the check passes the packages as made and refuses each change")
