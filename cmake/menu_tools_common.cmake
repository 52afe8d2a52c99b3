# What the functions of find_package(barforge) and find_package(headskim)
# share; each package installs its own copy.

# _menu_tools_command(<var> <target>): the command line that runs the
# program.  A host project cross-built for Windows runs the .exe through
# its emulator (Wine); CMake prefixes the emulator to its own programs only.
function(_menu_tools_command var target)
  set(command "$<TARGET_FILE:${target}>")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:${target}>")
  endif()
  set(${var} ${command} PARENT_SCOPE)
endfunction()

# _menu_tools_place(<name_var> <dir_var> <path>): where a program that
# reads path runs, and path's name from there: the top binary folder for a
# file the build makes, else the top source folder.  The name is then the
# same in every checkout, wherever it lies.
function(_menu_tools_place name_var dir_var path)
  set(base "${CMAKE_SOURCE_DIR}")
  file(RELATIVE_PATH from_binary "${CMAKE_BINARY_DIR}" "${path}")
  if(NOT from_binary MATCHES "^\\.\\./")
    set(base "${CMAKE_BINARY_DIR}")
  endif()
  file(RELATIVE_PATH name "${base}" "${path}")
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${dir_var} "${base}" PARENT_SCOPE)
endfunction()

# _menu_tools_hand_over(<caller> <target> <variable> <file>...), in the
# function that the host calls: TARGET adds the files to the target's
# sources, OUTPUT_VARIABLE gets their full paths.  A function that calls
# it through another passes the variable on with _menu_tools_pass_up().
macro(_menu_tools_hand_over caller target variable)
  if(NOT "${target}" STREQUAL "")
    if(NOT TARGET "${target}")
      message(FATAL_ERROR "${caller}: TARGET ${target} is no target")
    endif()
    target_sources("${target}" PRIVATE ${ARGN})
  endif()
  set(_menu_tools_variable "${variable}" PARENT_SCOPE)
  if(NOT "${variable}" STREQUAL "")
    set(${variable} ${ARGN} PARENT_SCOPE)
  endif()
endmacro()

macro(_menu_tools_pass_up)
  if(NOT "${_menu_tools_variable}" STREQUAL "")
    set(${_menu_tools_variable} ${${_menu_tools_variable}} PARENT_SCOPE)
  endif()
endmacro()
