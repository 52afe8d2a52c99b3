// The platform calls that opening and locking the collection is made of;
// collection_file.cpp puts them together the same way everywhere, and
// collection_file_posix.cpp or collection_file_win32.cpp gives them.
#ifndef HEADSKIM_COLLECTION_PLATFORM_H
#define HEADSKIM_COLLECTION_PLATFORM_H

#include <cstdint>
#include <cstdio>

namespace collection_platform {

// Opens name for appending, creating it when missing; created tells
// whether this call made it.  -1 when it cannot be opened.
int open_appending(const char* name, bool& created);
int duplicate(int fd);
// A binary stream for appending on fd, which it then owns; null on failure.
std::FILE* stream_on(int fd);
void close_descriptor(int fd);

// Waits for the exclusive lock on the whole file; false where none can be
// had.  The lock lasts while fd is open.
bool lock_whole_file(int fd);
// Lets the lock go before fd is closed, where the platform needs that.
void unlock_whole_file(int fd);

bool file_length(int fd, std::uint64_t& length);

}  // namespace collection_platform

#endif
