# Called by headskim_collect(): collects each source into a fresh file
# beside the collection, then puts it in place.  A failed run leaves
# neither that file nor a collection, so that no stale one is taken for
# current; a good one leaves the collection alone.
set(fresh "${COLLECTION}.new")
file(REMOVE "${fresh}" "${fresh}.journal")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET DIRS ${i} dir)
  list(GET NAMES ${i} source)
  execute_process(COMMAND ${HEADSKIM} -o "${fresh}" "${source}"
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE said)
  if(NOT status EQUAL 0)
    file(REMOVE "${fresh}" "${fresh}.journal" "${COLLECTION}")
    message(FATAL_ERROR "headskim ${source}: ${said}")
  endif()
endforeach()
file(RENAME "${fresh}" "${COLLECTION}")
file(REMOVE "${fresh}.journal")
