# The Windows installer (NSIS, by CPack), beside the zip: into Program
# Files\consoletools, the folder on the machine's PATH (windows_path.nsh),
# an entry in Add/Remove Programs with the version, and an uninstaller that
# takes every file and its PATH entry away; /S makes either silent. Its
# checks are in windows_checks.sh; the winget and Scoop manifests and
# SHA256SUMS are written once the packages are made (manifests.cmake).
find_program(MAKENSIS_PROGRAM makensis)
if(NOT MAKENSIS_PROGRAM)
  message(FATAL_ERROR "no makensis to make the Windows installer: install the Debian package nsis")
endif()
list(APPEND CPACK_GENERATOR NSIS)
set(CPACK_NSIS_EXECUTABLE ${MAKENSIS_PROGRAM})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
# One key for every version, so that a newer one replaces the older (its
# uninstaller is run first, silently under /S).
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
# No file times in the installer, so that the same sources give the same
# bytes. CPack turns double quotes here into ';': NSIS takes single ones.
set(CPACK_NSIS_DEFINES "SetDateSave off
  !define CONSOLETOOLS_KEY '${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # A 32-bit program itself, the installer asks for the 64-bit Program Files
  # folder, and refuses a 32-bit Windows, which could not run the programs.
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  string(APPEND CPACK_NSIS_DEFINES "\n  !define CONSOLETOOLS_64_BIT")
else()
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
# The pages say what the installer does: the product's name and version at
# the foot of each (NSIS's own name and version otherwise); the Start Menu
# folder holds the two shortcuts that are made, README.txt's and the
# uninstaller's; the Finish page names the folder on the PATH and README.txt.
# Each text is in NSIS's backquotes, as it holds an apostrophe. (CPack's
# CPACK_NSIS_BRANDING_TEXT asks for a trim that makensis does only on Windows.)
set(CPACK_NSIS_MENU_LINKS README.txt "${PROJECT_NAME} README")
string(JOIN ", " programs ${CONSOLETOOLS_PROGRAM_NAMES})
string(REGEX REPLACE ", ([^,]+)$" " and \\1" programs "${programs}")
string(APPEND CPACK_NSIS_DEFINES "
  BrandingText `${PROJECT_NAME} ${PROJECT_VERSION}`
  !define MUI_STARTMENUPAGE_TEXT_TOP `Choose the Start Menu folder for the two shortcuts that Setup makes: README.txt's and the uninstaller's. The programs have none: they run in a console.`
  !define MUI_FINISHPAGE_TEXT `${PROJECT_NAME} ${PROJECT_VERSION} is installed in $INSTDIR, and Setup has added that folder to the machine's PATH: in a console opened from now on, ${programs} run by name.$\\r$\\n$\\r$\\nREADME.txt, in that folder, tells how to use them.`
  !define MUI_FINISHPAGE_SHOWREADME `$INSTDIR\\README.txt`
  !define MUI_FINISHPAGE_SHOWREADME_TEXT `Show README.txt`
  !define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED")
# CPack expands ${...} in these, and NSIS's own ${...} are in windows_path.nsh.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call consoletools_check")
string(APPEND CPACK_NSIS_DEFINES "\n  !include '${CMAKE_CURRENT_LIST_DIR}/windows_path.nsh'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call consoletools_add_to_path")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.consoletools_remove_from_path")

# The winget and Scoop manifests and SHA256SUMS, once each package is made.
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/manifests.cmake)
set(CPACK_CONSOLETOOLS_PROGRAM_NAMES ${CONSOLETOOLS_PROGRAM_NAMES})
# Where a release puts the zips, and the project's home page, which the
# manifests name; example.org until a release sets them (docs/BUILDING.md).
set(CONSOLETOOLS_DOWNLOAD_URL "https://example.org/consoletools/download/${PROJECT_VERSION}"
  CACHE STRING "The address of the folder where a release puts the Windows zips")
set(CONSOLETOOLS_HOMEPAGE "https://example.org/consoletools" CACHE STRING "The project's home page")
set(CPACK_CONSOLETOOLS_DOWNLOAD_URL ${CONSOLETOOLS_DOWNLOAD_URL})
set(CPACK_CONSOLETOOLS_HOMEPAGE ${CONSOLETOOLS_HOMEPAGE})
