# The resources that every Windows program of the project carries: a version
# resource (VERSIONINFO) with the version of project(), and the application
# manifest release/realsuffix.manifest.
#
#   realsuffix_windows_resources(TARGET "file description")

set(REALSUFFIX_MANIFEST ${CMAKE_SOURCE_DIR}/release/realsuffix.manifest)

function(realsuffix_windows_resources target description)
  set(VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(FILE_DESCRIPTION "${description}")
  set(ORIGINAL_FILENAME "${target}.exe")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}_resources.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows_resources.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres doesn't report the manifest as a file the resource depends on.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${REALSUFFIX_MANIFEST})
endfunction()
