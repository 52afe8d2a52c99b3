# find_package(barforge): the imported programs barforge::barforge and
# barforge::barview, and
#   barforge_generate(<outline> <out.c> [PREFIX <name>] [WERROR] [OPTIONS <option>...])
#   barview_preview(OUTLINE <outline> OUTPUT <preview.svg> [PREFIX <name>] [WERROR] [OPTIONS <option>...])
# which regenerate their output (relative to the current binary folder,
# its folder made as needed) whenever the outline (relative to the current
# source folder) or the program changes.  PREFIX and WERROR stand for
# --prefix and -Werror; OPTIONS passes any other options on as they are.
# Neither adds a target: name the output in a target's sources or in
# add_custom_target(... DEPENDS ...).
include("${CMAKE_CURRENT_LIST_DIR}/barforgeTargets.cmake")

# _barforge_command(<var> <target>): the command line that runs the
# program.  A host project cross-built for Windows runs the .exe through
# its emulator (Wine); CMake prefixes the emulator to its own programs only.
function(_barforge_command var target)
  set(command ${target})
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
  endif()
  set(${var} ${command} PARENT_SCOPE)
endfunction()

# _barforge_run(<function> <target> <outline> <output> <args>...): the
# custom command of both functions, from their common keywords.
function(_barforge_run caller target outline output)
  cmake_parse_arguments(PARSE_ARGV 4 arg "WERROR" "PREFIX" "OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    string(REPLACE ";" " " unknown "${arg_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "${caller}: unknown argument \"${unknown}\"; "
      "give options as PREFIX <name>, WERROR or OPTIONS <option>...")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${caller}: ${arg_KEYWORDS_MISSING_VALUES} needs a value")
  endif()
  set(options "")
  if(DEFINED arg_PREFIX)
    list(APPEND options --prefix "${arg_PREFIX}")
  endif()
  if(arg_WERROR)
    list(APPEND options -Werror)
  endif()
  list(APPEND options ${arg_OPTIONS})
  get_filename_component(outline_path "${outline}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_path "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output_path}" DIRECTORY)
  _barforge_command(command ${target})
  string(REPLACE "barforge::" "" program ${target})
  # Ninja makes an output's folder itself, the Makefile generators do not.
  add_custom_command(
    OUTPUT "${output_path}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND ${command} ${options} "${outline_path}" "${output_path}"
    DEPENDS "${outline_path}" ${target}
    COMMENT "${program}: ${outline} -> ${output}"
    VERBATIM)
endfunction()

function(barforge_generate outline output)
  _barforge_run(barforge_generate barforge::barforge "${outline}" "${output}" ${ARGN})
endfunction()

function(barview_preview)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTLINE;OUTPUT" "")
  if(NOT arg_OUTLINE OR NOT arg_OUTPUT)
    message(FATAL_ERROR "barview_preview(OUTLINE <outline> OUTPUT <preview.svg> [PREFIX <name>] [WERROR] [OPTIONS <option>...])")
  endif()
  _barforge_run(barview_preview barforge::barview "${arg_OUTLINE}" "${arg_OUTPUT}" ${arg_UNPARSED_ARGUMENTS})
endfunction()
