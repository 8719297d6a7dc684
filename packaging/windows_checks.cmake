# The checks of the Windows installer (under Wine, windows_checks.sh, run by
# checks.sh) and of
# the manifests and SHA256SUMS written beside the packages (manifests.cmake),
# as CTest tests with the label "package": run after cpack, skipped before.
string(REPLACE ";" "," programs "${CONSOLETOOLS_PROGRAM_NAMES}")
add_test(NAME Package.Installer COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/checks.sh installer
  ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} "${WINE_PROGRAM}" ${CONSOLETOOLS_PROGRAM_NAMES})
set_tests_properties(Package.Installer PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME Package.Manifests COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR}
  -DVERSION=${PROJECT_VERSION} -DPROGRAMS=${programs} -P ${CMAKE_CURRENT_LIST_DIR}/manifests_check.cmake)
add_test(NAME Package.ManifestsRefuseChanges COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR}
  -DVERSION=${PROJECT_VERSION} -DPROGRAMS=${programs} -P ${CMAKE_CURRENT_LIST_DIR}/manifests_refuse.cmake)
set_tests_properties(Package.Manifests Package.ManifestsRefuseChanges PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
set_tests_properties(Package.Installer Package.Manifests Package.ManifestsRefuseChanges
  PROPERTIES LABELS package TIMEOUT 900)
