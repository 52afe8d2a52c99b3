# Runs headskim on each source in a fresh folder, then moves the
# collection to its place.  Called by headskim_collect().  A failed run
# leaves neither the folder nor a collection, so that no stale one is
# taken for current; a good one leaves the collection alone.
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
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(REMOVE "${COLLECTION}")
    message(FATAL_ERROR "headskim ${source}: ${said}")
  endif()
endforeach()
file(RENAME "${WORK_DIR}/headskim.out" "${COLLECTION}")
file(REMOVE_RECURSE "${WORK_DIR}")
