# Run by cpack once it has installed the files in its staging folder, before
# it packs them. Folders there are made by mkdir, whose mode the builder's
# umask narrows (also those that CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
# names), and the packages keep the modes they find: every folder is made
# 0755 here, so that any umask packs the same bytes. Files already have the
# modes of their install rules.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN ITEMS "${CPACK_TEMPORARY_DIRECTORY}" LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

# rpmbuild keeps each file's time, which is the build's, unless it is later
# than SOURCE_DATE_EPOCH (at_packing.cmake), and its own clamping leaves them
# as they are: every staged path takes that time for the .rpm. The other
# generators take it from SOURCE_DATE_EPOCH themselves.
if(CPACK_GENERATOR STREQUAL "RPM")
  execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} "${CPACK_TEMPORARY_DIRECTORY}" ${staged}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the staged files' times could not be set for the .rpm")
  endif()
endif()
