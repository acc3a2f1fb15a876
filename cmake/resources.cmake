# korvex_add_resources(TARGET <target> LIST <listfile>)
#
# Compiles the resources named by <listfile> (dialog files, bitmaps, pointers,
# raw data; see docs/resources.md) with korvex-rc at build time and adds the
# generated C++ file to <target>, which must be an executable (the generated
# file registers the resources from a static initializer). Editing the list or
# any file it names rebuilds the resources.
function(korvex_add_resources)
  cmake_parse_arguments(ARG "" "TARGET;LIST" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_LIST)
    message(FATAL_ERROR "korvex_add_resources: TARGET and LIST are required")
  endif()
  get_filename_component(list "${ARG_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_resources.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND korvex-rc "${list}" -o "${out}" --depfile "${out}.d"
    DEPENDS korvex-rc "${list}"
    DEPFILE "${out}.d"
    COMMENT "Compiling resources ${ARG_LIST}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${out}")
  # The generated file includes the platform's resource registry header.
  set_source_files_properties("${out}" PROPERTIES
    INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/platform")
endfunction()
