# Configures and builds the project as if GoogleTest were not installed:
# both must succeed, say that the unit tests are left out, and make the
# three programs.
#   cmake -DSOURCE=<source folder> -DBINARY=<scratch folder> -P build_without_googletest.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  RESULT_VARIABLE configured OUTPUT_VARIABLE said ERROR_VARIABLE complained)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure failed without GoogleTest:\n${said}${complained}")
endif()
if(NOT said MATCHES "GoogleTest not found: the unit and tool tests are left out")
  message(FATAL_ERROR "configure did not say that the unit tests are left out:\n${said}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j 4
  RESULT_VARIABLE built OUTPUT_VARIABLE said ERROR_VARIABLE complained)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "build failed without GoogleTest:\n${said}${complained}")
endif()
foreach(program barforge barview headskim)
  if(NOT EXISTS ${BINARY}/${program}${CMAKE_EXECUTABLE_SUFFIX})
    message(FATAL_ERROR "${program} was not built")
  endif()
endforeach()
file(REMOVE_RECURSE "${BINARY}")
