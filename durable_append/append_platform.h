// Every system call the collection is made of, as one small interface:
// durable_append.cpp puts them together once; append_platform_posix.cpp or
// append_platform_win32.cpp gives the real ones, and a test may give its own
// (a disk that forgets what was not synced).
#ifndef DURABLE_APPEND_APPEND_PLATFORM_H
#define DURABLE_APPEND_APPEND_PLATFORM_H

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

namespace append_platform {

class system {
public:
    virtual ~system() = default;

    // Opens name for appending, creating it (or the file a dangling link
    // names, as >> does) when missing; created tells whether this call
    // surely made it.  -1 when it cannot be opened.
    virtual int open_appending(const char* name, bool& created) noexcept = 0;
    // True when fd is open on a regular file: no FIFO, pipe or device.
    virtual bool regular_file(int fd) noexcept = 0;
    // False when the system reports a failure that the close found.
    virtual bool close_descriptor(int fd) noexcept = 0;
    // The file that name leads to, through every symbolic link: where its
    // journal lies.
    virtual std::string real_file(const char* name) = 0;

    // Waits for the exclusive lock on the whole file; false where none can
    // be had, or once the wait is stopped (stop_waits_when).  The lock
    // lasts while fd is open.
    virtual bool lock_whole_file(int fd) noexcept = 0;
    // From here on a wait for the lock ends, without it, once *stop is set
    // (a signal noted), whether before the wait or during it.
    virtual void stop_waits_when(const volatile std::sig_atomic_t* stop) noexcept { (void)stop; }
    // Lets the lock go before fd is closed, where the platform needs that.
    virtual void unlock_whole_file(int fd) noexcept = 0;
    // True when name leads to the file open on fd, through any link.
    virtual bool names(const char* name, int fd) noexcept = 0;
    // A number that tells this file from one made later under the same
    // name (its index and birth time where the system keeps them), and
    // that a power loss keeps.
    virtual std::uint64_t identity(int fd) noexcept = 0;

    virtual bool file_length(int fd, std::uint64_t& length) noexcept = 0;
    // Where this descriptor's last appending write ended.
    virtual bool write_offset(int fd, std::uint64_t& offset) noexcept = 0;
    // Appends up to n bytes; how many, or -1 on failure.
    virtual long append_some(int fd, const char* bytes, std::size_t n) noexcept = 0;
    virtual bool cut_to(int fd, std::uint64_t length) noexcept = 0;
    // Waits until the file's bytes are on the disk.
    virtual bool sync_data(int fd) noexcept = 0;
    // Starts writing the n bytes from offset on to the disk, without
    // waiting, where the system can: the next sync then waits less.
    virtual void start_writing(int, std::uint64_t, std::uint64_t) noexcept {}
    // Makes the names in the folder of the file name durable: a file just
    // made is not on the disk until its folder is.
    virtual bool sync_folder_of(const char* name) noexcept = 0;

    // Removes a collection this run created and found empty under the
    // lock, and the journal (when not null) that it made beside it, first:
    // a run that makes the collection anew must find no journal of this one's.
    virtual void remove_created(const char* name, const char* journal) noexcept = 0;
    // From here on no signal can end the process.
    virtual void hold_interrupts() noexcept = 0;

    // Opens the journal to read and write it in place, creating it when
    // missing (created says so) with the permissions of the file open on
    // like, so that whoever may write the one may write the other.  Never
    // through a link, and -1 for anything but a regular file of one link
    // open to read and write: the writes in place must not land in another
    // file.
    virtual int open_journal(const char* name, int like, bool& created) noexcept = 0;
    // Opens a file to read and write in place, beside the file name (on its
    // disk), that has no name or loses it when closed or when the process
    // dies.  -1 when none can be made.
    virtual int open_scratch(const char* beside) noexcept = 0;
    // Reads at most n bytes from offset on; how many, 0 at the end, -1 on failure.
    virtual long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept = 0;
    // Writes all n bytes from offset on, in place.
    virtual bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept = 0;
};

// This platform's own system calls.
system& native() noexcept;

}  // namespace append_platform

#endif
