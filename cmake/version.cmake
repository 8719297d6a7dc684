# The version is project()'s, in CMakeLists.txt, and every artefact takes it
# from there but the Debian changelog, whose entries a person writes: its top
# entry must be for this version, or the configure stops and says so.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^${PROJECT_NAME} \\(([^)]*)\\)")
  message(FATAL_ERROR "packaging/changelog: its first line is not \"${PROJECT_NAME} (VERSION) ...\"")
elseif(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: its top entry is for ${CMAKE_MATCH_1}, but CMakeLists.txt "
    "says ${PROJECT_VERSION}: write the entry for ${PROJECT_VERSION} at the top of packaging/changelog")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/changelog)
