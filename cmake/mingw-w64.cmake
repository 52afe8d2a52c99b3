# The Windows programs, cross-built on Debian with MinGW-w64
# (g++-mingw-w64-x86-64) and run under Wine (wine64) for the tests:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake
# Host projects can use this file too; their custom commands then run the
# imported .exe files through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix-threads variant: its C++ runtime has std::thread and
# std::mutex, which GoogleTest's Windows port does not need but C++17 code
# may.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers only from the MinGW tree; programs (Wine, make)
# and CMake packages (a staged install of the tools) from anywhere.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Static programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine runs the programs the build and the tests run, in a prefix of the
# build's own (or WINE_PREFIX).  Making a prefix takes several seconds, so
# it is made once here rather than by the first test.
if(NOT CMAKE_IN_TRY_COMPILE)
  find_program(WINE64_PROGRAM NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(WINE64_PROGRAM NAMES wine64 wine)
  if(WINE64_PROGRAM)
    if(NOT WINE_PREFIX)
      set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all "WINEPREFIX=${WINE_PREFIX}" "${WINE64_PROGRAM}")
    if(NOT EXISTS "${WINE_PREFIX}/system.reg")
      message(STATUS "Making the Wine prefix ${WINE_PREFIX}")
      execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot -i
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  else()
    message(STATUS "No Wine (Debian: wine64): the Windows programs build, but nothing here can run them")
  endif()
endif()
