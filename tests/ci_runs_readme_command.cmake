# CI runs the README's test command as it stands, so that the command a
# reader copies is the one that CI proves.
#   cmake -DREADME=<README.md> -DCI_SCRIPT=<.ci/run> -P ci_runs_readme_command.cmake
file(READ "${README}" readme)
if(NOT readme MATCHES "Build and run every test:\n\n```sh\n([^\n]*)\n```")
  message(FATAL_ERROR "no test command in ${README}")
endif()
set(command "${CMAKE_MATCH_1}")
file(READ "${CI_SCRIPT}" script)
string(FIND "${script}" "\n${command}\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${CI_SCRIPT} does not run the README's test command:\n${command}")
endif()
