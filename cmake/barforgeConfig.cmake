# find_package(barforge): the imported program barforge::barforge and
#   barforge_generate(<outline> <out.c>)
# which regenerates out.c (relative to the current binary folder) whenever
# the outline (relative to the current source folder) or barforge changes.
include("${CMAKE_CURRENT_LIST_DIR}/barforgeTargets.cmake")
# A host project cross-built for Windows runs barforge.exe through its
# emulator (Wine); CMake prefixes the emulator to its own programs only.
set(_barforge_command barforge::barforge)
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(_barforge_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:barforge::barforge>)
endif()

function(barforge_generate outline output)
  get_filename_component(outline_path "${outline}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_path "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  add_custom_command(
    OUTPUT "${output_path}"
    COMMAND ${_barforge_command} "${outline_path}" "${output_path}"
    DEPENDS "${outline_path}" barforge::barforge
    COMMENT "barforge: ${outline} -> ${output}"
    VERBATIM)
endfunction()
