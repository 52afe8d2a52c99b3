# Runs headskim on each source in a fresh folder, then moves the
# collection to its place.  Called by headskim_collect().
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(source IN LISTS sources)
  execute_process(COMMAND ${emulator} "${HEADSKIM}" "${source}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "headskim ${source}: ${said}")
  endif()
endforeach()
file(RENAME "${WORK_DIR}/headskim.out" "${COLLECTION}")
file(REMOVE_RECURSE "${WORK_DIR}")
