// The source as a run opens and reads it, one unit per platform
// (source_posix.cpp, source_win32.cpp): no wait for its bytes, a FIFO's
// writer among them, lasts past a signal noted.
#ifndef HEADSKIM_SOURCE_H
#define HEADSKIM_SOURCE_H

#include <csignal>
#include <cstddef>
#include <cstdio>

namespace source {

// Opens name to read, without waiting there for a FIFO's writer: the
// first read waits for its bytes.  Null when it cannot be opened.
std::FILE* open(const char* name);

// Reads up to n bytes of a file that open() opened: how many, 0 at its
// end, -1 on failure or once stop is set, before or while it waits.
long read(std::FILE* file, char* bytes, std::size_t n, const volatile std::sig_atomic_t& stop);

}  // namespace source

#endif
