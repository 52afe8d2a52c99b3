# find_package(headskim): the imported program headskim::headskim and
#   headskim_collect(COLLECTION <out> SOURCES <source>...)
# which runs headskim once per source, in order, in a fresh working folder,
# and moves the collection into place, so it never grows across rebuilds.
include("${CMAKE_CURRENT_LIST_DIR}/headskimTargets.cmake")
set(_headskim_collect_script "${CMAKE_CURRENT_LIST_DIR}/headskim_collect.cmake")

function(headskim_collect)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "COLLECTION" "SOURCES")
  if(NOT arg_COLLECTION OR NOT arg_SOURCES)
    message(FATAL_ERROR "headskim_collect(COLLECTION <out> SOURCES <source>...)")
  endif()
  get_filename_component(collection "${arg_COLLECTION}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(sources "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source_path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${source_path}")
  endforeach()
  string(REPLACE ";" "|" source_list "${sources}")
  # A host project cross-built for Windows runs headskim.exe through its
  # emulator (Wine).
  set(emulator "")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  add_custom_command(
    OUTPUT "${collection}"
    COMMAND "${CMAKE_COMMAND}"
      "-DHEADSKIM=$<TARGET_FILE:headskim::headskim>"
      "-DEMULATOR=${emulator}"
      "-DWORK_DIR=${collection}.work"
      "-DCOLLECTION=${collection}"
      "-DSOURCES=${source_list}"
      -P "${_headskim_collect_script}"
    DEPENDS ${sources} headskim::headskim "${_headskim_collect_script}"
    COMMENT "headskim: collecting ${arg_COLLECTION}"
    VERBATIM)
endfunction()
