// Every system call the collection is made of.  collection_file.cpp puts
// them together once; collection_posix.cpp or collection_win32.cpp gives
// them.  What take_back() uses is async-signal-safe on POSIX systems.
#ifndef HEADSKIM_COLLECTION_PLATFORM_H
#define HEADSKIM_COLLECTION_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace collection_platform {

// Opens name for appending, creating it (or the file a dangling link
// names, as >> does) when missing; created tells whether this call surely
// made it.  -1 when it cannot be opened.
int open_appending(const char* name, bool& created) noexcept;
int duplicate(int fd) noexcept;
// A binary stream for appending on fd, which it then owns; null on failure.
std::FILE* stream_on(int fd) noexcept;
void close_descriptor(int fd) noexcept;

// Waits for the exclusive lock on the whole file; false where none can be
// had.  The lock lasts while fd or a duplicate of it is open.
bool lock_whole_file(int fd) noexcept;
// Lets the lock go before fd is closed, where the platform needs that.
void unlock_whole_file(int fd) noexcept;
// True when name leads to the file open on fd, through any link.
bool names(const char* name, int fd) noexcept;

bool file_length(int fd, std::uint64_t& length) noexcept;
// Where this descriptor's last appending write ended.
bool write_offset(int fd, std::uint64_t& offset) noexcept;
bool cut_to(int fd, std::uint64_t length) noexcept;
// Starts the bytes from offset on their way to the disk without waiting,
// where the platform can; only a hint.
void start_writeback(int fd, std::uint64_t from) noexcept;
// Waits until the file's bytes are on the disk; true at once for a device
// or a pipe, which have no blocks to sync.
bool sync_data(int fd) noexcept;

// Removes a collection this run created and found empty under the lock.
void remove_created(const char* name) noexcept;
// From here on no signal can end the process.
void hold_interrupts() noexcept;

// A small file written whole and synced, with its name in its folder,
// replacing any of that name.
bool write_synced(const char* name, const std::string& bytes);
// Reads a small file whole; exists is false when there is none.  False when
// it is there but cannot be read.
bool read_small(const char* name, std::string& bytes, bool& exists);
bool remove_file(const char* name) noexcept;

}  // namespace collection_platform

#endif
