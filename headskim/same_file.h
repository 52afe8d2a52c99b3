// Whether a name leads to a file that is already open: the same file
// through any link.  One unit per platform (same_file_posix.cpp,
// same_file_win32.cpp).
#ifndef HEADSKIM_SAME_FILE_H
#define HEADSKIM_SAME_FILE_H

#include <cstdio>

// False when name does not exist.  Async-signal-safe.
bool names_open_file(const char* name, int descriptor) noexcept;
bool names_open_file(const char* name, std::FILE* stream) noexcept;

#endif
