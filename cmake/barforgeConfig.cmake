# find_package(barforge): the imported programs barforge::barforge and
# barforge::barview, and
#   barforge_generate(OUTLINE <outline> OUTPUT <out.c> [HEADER <out.h>] <common>...)
#   barforge_generate(<outline> <out.c> <common>...)
#   barview_preview(OUTLINE <outline> OUTPUT <preview.svg> <common>...)
# with the common keywords
#   [PREFIX <name>] [WERROR] [OPTIONS <option>...] [SARIF <log.sarif>]
#   [TARGET <target>] [OUTPUT_VARIABLE <var>]
# which regenerate their output (relative to the current binary folder,
# its folder made as needed) whenever the outline (relative to the current
# source folder) or the program changes.  PREFIX, WERROR, HEADER and SARIF
# stand for --prefix, -Werror, --header and --sarif-output; OPTIONS passes
# any other options on as they are, after those of the variable
# BARFORGE_OPTIONS, the project's default.  TARGET adds the files made to
# the target's sources (and a header's folder to its include folders);
# OUTPUT_VARIABLE names the variable that receives their full paths.
# Under Ninja the programs get --if-changed, so that an output that would
# stay the same bytes keeps its time; one run a build says an outline's
# warnings, and its other runs get -w.
#
# The programs run in the top source folder, or in the top binary folder
# for an outline made by the build, and are given the outline's name
# relative to it, so that what they say and log names it the same way in
# every checkout.
include("${CMAKE_CURRENT_LIST_DIR}/barforgeTargets.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/menu_tools_common.cmake")

# _barforge_run(<caller> <target> <outline> <output> <args>...): the custom
# command of both functions, from their common keywords.
function(_barforge_run caller program_target outline output)
  set(values PREFIX SARIF TARGET OUTPUT_VARIABLE)
  if(caller STREQUAL "barforge_generate")
    list(APPEND values HEADER)
  endif()
  cmake_parse_arguments(PARSE_ARGV 4 arg "WERROR" "${values}" "OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    string(REPLACE ";" " " unknown "${arg_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "${caller}: unknown argument \"${unknown}\"; "
      "give options as PREFIX <name>, WERROR or OPTIONS <option>...")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${caller}: ${arg_KEYWORDS_MISSING_VALUES} needs a value")
  endif()
  # The project's default first, so that a call's own options win.
  set(options ${BARFORGE_OPTIONS})
  if(DEFINED arg_PREFIX)
    list(APPEND options --prefix "${arg_PREFIX}")
  endif()
  if(arg_WERROR)
    list(APPEND options -Werror)
  endif()
  list(APPEND options ${arg_OPTIONS})
  # Ninja restats a custom command's outputs: an output that a run leaves
  # as it was keeps what compiles it from running again.  make goes by the
  # outputs' times alone, so there every run writes them anew.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    list(APPEND options --if-changed)
  endif()
  get_filename_component(outline_path "${outline}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_path "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output_path}" DIRECTORY)
  # One run a build says an outline's warnings: the first barforge_generate
  # of it, or where it has none, its first barview_preview.  Every other
  # run of it leaves them out (-w), unless it was asked to fail on them or
  # draws a page, which would lose them from the page too.  Properties of
  # the program mark the outlines; a preview asks at generation time, so
  # the order of the calls does not matter.
  string(MD5 outline_key "${outline_path}")
  set(mark "BARFORGE_${caller}_${outline_key}")
  get_property(said TARGET barforge::barforge PROPERTY ${mark} SET)
  set_property(TARGET barforge::barforge PROPERTY ${mark} TRUE)
  if(NOT options MATCHES "(^|;)-Werror(=|;|$)" AND NOT output_path MATCHES "\\.html$")
    if(said)
      list(APPEND options -w)
    elseif(caller STREQUAL "barview_preview")
      list(APPEND options "$<$<BOOL:$<TARGET_PROPERTY:barforge::barforge,BARFORGE_barforge_generate_${outline_key}>>:-w>")
    endif()
  endif()
  set(outputs "${output_path}")
  set(folders "${output_dir}")
  if(DEFINED arg_HEADER)
    get_filename_component(header_path "${arg_HEADER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(header_dir "${header_path}" DIRECTORY)
    list(APPEND options "--header=${header_path}")
    list(APPEND outputs "${header_path}")
    list(APPEND folders "${header_dir}")
  endif()
  set(byproducts "")
  if(DEFINED arg_SARIF)
    get_filename_component(sarif_path "${arg_SARIF}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(sarif_dir "${sarif_path}" DIRECTORY)
    list(APPEND options "--sarif-output=${sarif_path}")
    list(APPEND byproducts BYPRODUCTS "${sarif_path}")
    list(APPEND folders "${sarif_dir}")
  endif()
  list(REMOVE_DUPLICATES folders)
  _menu_tools_place(outline_name run_dir "${outline_path}")
  _menu_tools_command(command ${program_target})
  string(REPLACE "barforge::" "" program ${program_target})
  # Ninja makes an output's folder itself, the Makefile generators do not.
  add_custom_command(
    OUTPUT ${outputs}
    ${byproducts}
    COMMAND "${CMAKE_COMMAND}" -E make_directory ${folders}
    COMMAND ${command} ${options} "${outline_name}" "${output_path}"
    DEPENDS "${outline_path}" ${program_target}
    WORKING_DIRECTORY "${run_dir}"
    COMMENT "${program}: ${outline} -> ${output}"
    VERBATIM COMMAND_EXPAND_LISTS)
  _menu_tools_hand_over(${caller} "${arg_TARGET}" "${arg_OUTPUT_VARIABLE}" ${outputs})
  # A target that compiles finds the header; a custom one compiles nothing.
  if(DEFINED arg_HEADER AND NOT "${arg_TARGET}" STREQUAL "")
    get_target_property(type "${arg_TARGET}" TYPE)
    if(NOT type STREQUAL "UTILITY")
      target_include_directories("${arg_TARGET}" PRIVATE "${header_dir}")
    endif()
  endif()
endfunction()

# The keyword form when the first argument is OUTLINE, else the outline
# and the output by position.
function(barforge_generate)
  if(ARGC GREATER 0 AND ARGV0 STREQUAL "OUTLINE")
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTLINE;OUTPUT" "")
    set(rest ${arg_UNPARSED_ARGUMENTS})
  elseif(ARGC GREATER 1)
    set(arg_OUTLINE "${ARGV0}")
    set(arg_OUTPUT "${ARGV1}")
    # SUBLIST refuses a start at the list's end: the call of two words.
    set(rest "")
    if(ARGC GREATER 2)
      list(SUBLIST ARGN 2 -1 rest)
    endif()
  endif()
  if(NOT arg_OUTLINE OR NOT arg_OUTPUT)
    message(FATAL_ERROR "barforge_generate(OUTLINE <outline> OUTPUT <out.c> [HEADER <out.h>] [PREFIX <name>] [WERROR] [OPTIONS <option>...] [SARIF <log>] [TARGET <target>] [OUTPUT_VARIABLE <var>])")
  endif()
  _barforge_run(barforge_generate barforge::barforge "${arg_OUTLINE}" "${arg_OUTPUT}" ${rest})
  _menu_tools_pass_up()
endfunction()

function(barview_preview)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTLINE;OUTPUT" "")
  if(NOT arg_OUTLINE OR NOT arg_OUTPUT)
    message(FATAL_ERROR "barview_preview(OUTLINE <outline> OUTPUT <preview.svg> [PREFIX <name>] [WERROR] [OPTIONS <option>...] [SARIF <log>] [TARGET <target>] [OUTPUT_VARIABLE <var>])")
  endif()
  _barforge_run(barview_preview barforge::barview "${arg_OUTLINE}" "${arg_OUTPUT}" ${arg_UNPARSED_ARGUMENTS})
  _menu_tools_pass_up()
endfunction()
