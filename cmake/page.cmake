# versioned_page(SOURCE OUTPUT VERSION): OUTPUT is the manual page SOURCE with
# the version put in its .TH line ("consoletools" becomes "consoletools
# VERSION"), so that the pages take the version from CMakeLists.txt alone.
function(versioned_page source output version)
  file(READ ${source} page)
  if(NOT page MATCHES "^\\.TH [^\n]*\"consoletools( [^\"]*)?\"")
    message(FATAL_ERROR "${source}: its first line must be a .TH line whose source is \"consoletools\"")
  endif()
  string(REGEX REPLACE "^(\\.TH [^\n\"]*)\"consoletools( [^\"]*)?\"" "\\1\"consoletools ${version}\""
    page "${page}")
  file(CONFIGURE OUTPUT ${output} CONTENT "${page}" @ONLY)
endfunction()
