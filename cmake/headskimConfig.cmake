# find_package(headskim): the imported program headskim::headskim and
#   headskim_collect(COLLECTION <out> SOURCES <source>... [TARGET <target>] [OUTPUT_VARIABLE <var>])
# which collects the sources' header blocks afresh, in order, whenever one
# of them or the program changes.  TARGET adds the collection to the
# target's sources; OUTPUT_VARIABLE names the variable that receives its
# full path.  headskim runs in the top source folder (the top binary
# folder for a source the build makes) and is given the source's name
# relative to it, so that each banner names it the same way in every
# checkout.
include("${CMAKE_CURRENT_LIST_DIR}/headskimTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/menu_tools_common.cmake")
set(_headskim_collect_script "${CMAKE_CURRENT_LIST_DIR}/headskim_collect.cmake")

function(headskim_collect)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "COLLECTION;TARGET;OUTPUT_VARIABLE" "SOURCES")
  if(NOT arg_COLLECTION OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "headskim_collect(COLLECTION <out> SOURCES <source>... [TARGET <target>] [OUTPUT_VARIABLE <var>])")
  endif()
  get_filename_component(collection "${arg_COLLECTION}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  # Each source as the folder to run in and its name from there.
  set(sources "")
  set(dirs "")
  set(names "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source_path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    _menu_tools_place(name dir "${source_path}")
    list(APPEND sources "${source_path}")
    list(APPEND dirs "${dir}")
    list(APPEND names "${name}")
  endforeach()
  _menu_tools_command(command headskim::headskim)
  # The lists reach the script whole, each one word.
  foreach(each command dirs names)
    string(REPLACE ";" "$<SEMICOLON>" ${each} "${${each}}")
  endforeach()
  add_custom_command(
    OUTPUT "${collection}"
    COMMAND "${CMAKE_COMMAND}"
      "-DHEADSKIM=${command}"
      "-DCOLLECTION=${collection}"
      "-DDIRS=${dirs}"
      "-DNAMES=${names}"
      -P "${_headskim_collect_script}"
    DEPENDS ${sources} headskim::headskim "${_headskim_collect_script}"
    COMMENT "headskim: collecting ${arg_COLLECTION}"
    VERBATIM)
  _menu_tools_hand_over(headskim_collect "${arg_TARGET}" "${arg_OUTPUT_VARIABLE}" "${collection}")
endfunction()
