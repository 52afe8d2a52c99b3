# Run by CPack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS).
# A Debian package holds its man pages and changelog compressed with
# gzip -9n, as Debian's policy asks, and links the C and C++ runtimes as
# shared libraries, which the static programs of a plain build do not.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(CPACK_TOOLS_STATIC_RUNTIME)
  message(FATAL_ERROR "A Debian package links the shared runtimes: configure with -DTOOLS_STATIC_RUNTIME=OFF")
endif()
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE to_compress "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER to_compress INCLUDE REGEX "/share/man/man1/[^/]*\\.1$|/share/doc/[^/]*/changelog\\.Debian$")
foreach(file ${to_compress})
  execute_process(COMMAND ${GZIP} -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
# The package is built outside Debian's archive, so its first changelog
# entry closes no bug that asked for it; lintian is told so.
file(GLOB doc_dir LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/${CPACK_PACKAGE_NAME}")
get_filename_component(share_dir "${doc_dir}" DIRECTORY)
get_filename_component(share_dir "${share_dir}" DIRECTORY)
file(WRITE "${share_dir}/lintian/overrides/${CPACK_PACKAGE_NAME}"
  "# Built outside Debian's archive: no bug asked for the package.\n"
  "${CPACK_PACKAGE_NAME}: initial-upload-closes-no-bugs\n")
