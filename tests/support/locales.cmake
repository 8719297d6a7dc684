# Locales for countoff's terminal tests, made here by localedef from the
# sources in Debian's package locales, in the byte order of the machine that
# reads them: this one's, or, for the suite alone, both (a cross build names
# its own); the tests use them through LOCPATH, so that no locale of the
# system's is needed. de_DE is ISO-8859-1 alone, with no de_DE.UTF-8, as a
# system may have it. Without the sources, those cases are skipped.
find_program(LOCALEDEF_PROGRAM localedef)
if(NOT WIN32 AND LOCALEDEF_PROGRAM AND EXISTS /usr/share/i18n/locales/zh_CN)
  set(order ${CONSOLETOOLS_BYTE_ORDER}) # cmake/common.cmake
  set(orders ${order})
  if(apart)
    set(orders little big)
  endif()
  # ASCII under the name other C libraries give the C locale's code set.
  set(us_ascii ${CMAKE_CURRENT_BINARY_DIR}/US-ASCII)
  add_custom_command(OUTPUT ${us_ascii}
    COMMAND sh -c "gzip -dc \"$1\" | sed 's/^<code_set_name> .*/<code_set_name> US-ASCII/' >\"$2\""
      sh /usr/share/i18n/charmaps/ANSI_X3.4-1968.gz ${us_ascii} VERBATIM)
  set(made)
  # Each locale: its folder, its source and its character map, one of the
  # system's or, for US-ASCII, the one made above (put in after the split,
  # since the build folder's path may have spaces).
  foreach(locale "C.UTF-8 C UTF-8" "en_US.UTF-8 en_US UTF-8" "zh_CN.GBK zh_CN GBK"
      "zh_CN.GB18030 zh_CN GB18030" "ja_JP.EUC-JP ja_JP EUC-JP"
      "en_US.ISO-8859-1 en_US ISO-8859-1" "C.US-ASCII C US-ASCII" "de_DE de_DE ISO-8859-1")
    string(REPLACE " " ";" parts ${locale})
    list(GET parts 0 name)
    list(GET parts 1 source)
    list(GET parts 2 charmap)
    if(charmap STREQUAL "US-ASCII")
      set(charmap ${us_ascii})
    endif()
    foreach(each IN LISTS orders)
      set(dir ${CMAKE_CURRENT_BINARY_DIR}/locales/${each}/${name})
      # Make, unlike Ninja, does not make an output's folder itself.
      add_custom_command(OUTPUT ${dir}/LC_CTYPE
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${LOCALEDEF_PROGRAM} --${each}-endian -i ${source} -f ${charmap} ${dir}
        DEPENDS ${us_ascii} VERBATIM)
      list(APPEND made ${dir}/LC_CTYPE)
    endforeach()
  endforeach()
  add_custom_target(test_locales DEPENDS ${made})
  add_dependencies(countoff_test test_locales)
  target_compile_definitions(countoff_test PRIVATE
    LOCALES="${CMAKE_CURRENT_BINARY_DIR}/locales/${order}")
endif()
