// Every system call the collection is made of.  collection_file.cpp puts
// them together once; collection_posix.cpp or collection_win32.cpp gives
// them.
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

// Removes a collection this run created and found empty under the lock,
// and the journal (when not null) that it made beside it, first: a run
// that makes the collection anew must find no journal of this one's.
void remove_created(const char* name, const char* journal) noexcept;
// From here on no signal can end the process.
void hold_interrupts() noexcept;

// Opens the journal to read and write it in place, creating it when
// missing (created says so) with the permissions of the collection open on
// like, so that whoever may write the one may write the other.  Only a
// regular file, never through a link: the writes in place must not land
// in another file.  -1 when it cannot be opened or made; exists then tells
// whether a regular file of that name is there, which may hold a record.
int open_journal(const char* name, int like, bool& created, bool& exists) noexcept;
// Reads at most n bytes from offset on; how many, 0 at the end, -1 on failure.
long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept;
// Writes all n bytes from offset on, in place.
bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept;
// Makes the name of a file just made durable in its folder, where the
// file system needs more than the file's own sync for that.
bool sync_new_name(const char* name, int fd);
bool remove_file(const char* name) noexcept;

}  // namespace collection_platform

#endif
