# find_package(barforge): the imported program barforge::barforge and
#   barforge_generate(<outline> <out.c>)
# which regenerates out.c (relative to the current binary folder) whenever
# the outline (relative to the current source folder) or barforge changes.
include("${CMAKE_CURRENT_LIST_DIR}/barforgeTargets.cmake")

function(barforge_generate outline output)
  get_filename_component(outline_path "${outline}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_path "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  add_custom_command(
    OUTPUT "${output_path}"
    COMMAND barforge::barforge "${outline_path}" "${output_path}"
    DEPENDS "${outline_path}" barforge::barforge
    COMMENT "barforge: ${outline} -> ${output}"
    VERBATIM)
endfunction()
