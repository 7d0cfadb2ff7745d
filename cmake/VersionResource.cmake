# vesk_add_version_resource(TARGET DESCRIPTION): a Windows program carries a version resource
# (shown in the file's properties) with the project's version, the same that --version prints.
# Elsewhere it does nothing.
function(vesk_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(VESK_RC_NAME ${name})
  set(VESK_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
