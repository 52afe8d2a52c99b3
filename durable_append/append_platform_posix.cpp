#include "append_platform.h"

#include "file_system.h"
#include "signal_policy.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Linux's inotify, which tells when a file closes.
#ifdef __linux__
#include <sys/inotify.h>

static int watch_closes(int file) noexcept
{
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, path, IN_CLOSE_WRITE) < 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}
#else
static int watch_closes(int) noexcept
{
    return -1;
}
#endif

namespace append_platform {

namespace {

// A call interrupted before it did anything is tried again; any other
// failure stands.
template <typename call>
auto again_on_interrupt(call c) noexcept -> decltype(c())
{
    decltype(c()) result;
    while ((result = c()) < 0 && errno == EINTR) {
    }
    return result;
}

// The file's bytes and what is needed to read them back, without its
// times: fdatasync, which POSIX makes optional, where the system has it
// (Linux does), and fsync elsewhere.
int sync_file_data(int fd) noexcept
{
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
    return fdatasync(fd);
#else
    return fsync(fd);
#endif
}

// Read too: a record is checked against the bytes before it.  Opened to
// read and write, a FIFO does not wait for a reader: it is then refused.
int open_readable(const char* name, int flags) noexcept
{
    return ::open(name, flags | O_RDWR, 0666);
}

// Opens the folder that holds the file name, or a file in it (O_TMPFILE).
int open_folder_of(const char* name, int flags, mode_t mode = 0) noexcept
{
    try {
        return ::open(file_system::folder_of(name).c_str(), flags | O_CLOEXEC, mode);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

enum class attempt { got, busy, refused };

// An open-file-description lock works on NFS and belongs to the open
// file, not to a descriptor, so it lasts until the last descriptor
// closes.  Where the kernel lacks it, flock has the same lifetime.
attempt try_lock(int fd) noexcept
{
#ifdef F_OFD_SETLK
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return attempt::got;
    if (errno == EAGAIN || errno == EACCES)
        return attempt::busy;
#endif
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return attempt::got;
    return errno == EWOULDBLOCK ? attempt::busy : attempt::refused;
}

// The longest wait between two tries: what a lock that goes without a
// close (another program's, or one held from another machine) waits at
// most beyond its release.
const int longest_pause = 50;

// Events that say the file open on fd was closed after a write, as a
// run that held the lock closes it: then the lock is tried again at once.
// fd is -1 where the system cannot tell, and the waits are only timed.
struct close_watch {
    explicit close_watch(int file) noexcept : fd(watch_closes(file)) {}
    ~close_watch()
    {
        if (fd >= 0)
            close(fd);
    }
    close_watch(const close_watch&) = delete;
    close_watch& operator=(const close_watch&) = delete;

    // Takes the events read; whether there were any.
    bool drain() const noexcept
    {
        char events[4096];
        bool any = false;
        while (fd >= 0 && ::read(fd, events, sizeof events) > 0)
            any = true;
        return any;
    }

    const int fd;
};

const volatile std::sig_atomic_t never = 0;

class posix_system final : public system {
public:
    int open_appending(const char* name, bool& created) noexcept override
    {
        const int flags = O_APPEND | O_CLOEXEC;
        created = false;
        int fd = open_readable(name, flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = open_readable(name, flags | O_CREAT | O_EXCL);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // A symbolic link to a file not made yet: create what the name
        // leads to, as >> does, and know that this run made it.
        try {
            std::string target = file_system::written_file(name);
            if (target != name && (fd = open_readable(target.c_str(), flags | O_CREAT | O_EXCL)) >= 0) {
                created = true;
                return fd;
            }
        } catch (const std::bad_alloc&) {
        }
        // Made meanwhile by another run: open what the name leads to.
        return open_readable(name, flags | O_CREAT);
    }

    bool regular_file(int fd) noexcept override
    {
        struct stat st;
        return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }

    bool close_descriptor(int fd) noexcept override { return close(fd) == 0; }

    std::string real_file(const char* name) override { return file_system::written_file(name); }

    // A lock another run holds is asked for again whenever a file closes
    // (where the system says so) and at least every few milliseconds, in
    // waits that a noted signal ends.  A waiting F_OFD_SETLKW could not
    // be: a signal noted just before it began would find it waiting for
    // the holder.
    bool lock_whole_file(int fd) noexcept override
    {
        attempt tried = try_lock(fd);
        if (tried != attempt::busy)
            return tried == attempt::got;
        close_watch closes(fd);
        for (int pause = 1; (tried = try_lock(fd)) == attempt::busy;) {
            signal_policy::waited w = signal_policy::wait_for(closes.fd, POLLIN, pause, *stop_);
            if (w == signal_policy::waited::stopped || w == signal_policy::waited::failed)
                return false;
            pause = std::min(2 * pause, longest_pause);
            if (w != signal_policy::waited::ready || !closes.drain())
                continue;
            // The close comes a moment before its lock goes: tried again
            // at once a few times, then after a short wait.
            pause = 1;
            for (int again = 0; again < 100 && (tried = try_lock(fd)) == attempt::busy; ++again)
                sched_yield();
            if (tried != attempt::busy)
                break;
        }
        return tried == attempt::got;
    }

    void stop_waits_when(const volatile std::sig_atomic_t* stop) noexcept override { stop_ = stop ? stop : &never; }

    // The lock goes with the last descriptor of the open file.
    void unlock_whole_file(int) noexcept override {}

    bool names(const char* name, int fd) noexcept override { return file_system::names_open_file(name, fd); }

    // The inode number, and the birth time where the file system keeps it:
    // a file made after another was removed may get its number.  The
    // device is left out, since its number may change at the next boot.
    std::uint64_t identity(int fd) noexcept override
    {
        std::uint64_t id = 0;
#ifdef STATX_BTIME
        struct statx sx;
        if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) == 0) {
            id = sx.stx_ino;
            if (sx.stx_mask & STATX_BTIME)
                id = id * 1000003u ^ (static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000000000u +
                                      sx.stx_btime.tv_nsec);
            return id;
        }
#endif
        struct stat st;
        if (fstat(fd, &st) == 0)
            id = static_cast<std::uint64_t>(st.st_ino);
        return id;
    }

    bool file_length(int fd, std::uint64_t& length) noexcept override
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return false;
        length = static_cast<std::uint64_t>(st.st_size);
        return true;
    }

    bool write_offset(int fd, std::uint64_t& offset) noexcept override
    {
        off_t at = lseek(fd, 0, SEEK_CUR);
        offset = static_cast<std::uint64_t>(at);
        return at >= 0;
    }

    long append_some(int fd, const char* bytes, std::size_t n) noexcept override
    {
        return static_cast<long>(again_on_interrupt([&] { return ::write(fd, bytes, n); }));
    }

    bool cut_to(int fd, std::uint64_t length) noexcept override
    {
        return again_on_interrupt([&] { return ftruncate(fd, static_cast<off_t>(length)); }) == 0;
    }

    bool sync_data(int fd) noexcept override { return again_on_interrupt([&] { return sync_file_data(fd); }) == 0; }

#ifdef __linux__
    void start_writing(int fd, std::uint64_t offset, std::uint64_t n) noexcept override
    {
        sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
    }
#endif

    // On every file system: none promises that a file's own sync makes its
    // new name durable too.
    bool sync_folder_of(const char* name) noexcept override
    {
        int fd = open_folder_of(name, O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        bool synced = again_on_interrupt([&] { return fsync(fd); }) == 0;
        close(fd);
        return synced;
    }

    void remove_created(const char* name, const char* journal) noexcept override
    {
        if (journal)
            unlink(journal);
        unlink(name);
    }

    void hold_interrupts() noexcept override
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, nullptr);
    }

    int open_journal(const char* name, int like, bool& created) noexcept override
    {
        // Not blocking: a FIFO of that name must not hang the run.
        const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(name, flags);
        created = fd < 0 && errno == ENOENT && (fd = ::open(name, flags | O_CREAT | O_EXCL, 0666)) >= 0;
        struct stat st;
        if (created && fstat(like, &st) == 0)
            fchmod(fd, st.st_mode & 0666);
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
            close(fd);
            fd = -1;
        }
        return fd;
    }

    // Unnamed where the system can make it so (Linux); elsewhere named
    // and removed at once.
    int open_scratch(const char* beside) noexcept override
    {
        int fd = -1;
#ifdef O_TMPFILE
        if ((fd = open_folder_of(beside, O_TMPFILE | O_RDWR, 0600)) >= 0)
            return fd;
#endif
        try {
            std::string name = std::string(beside) + ".scratch.XXXXXX";
            if ((fd = mkstemp(&name[0])) >= 0) {
                unlink(name.c_str());
                fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        } catch (const std::bad_alloc&) {
        }
        return fd;
    }

    long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept override
    {
        std::size_t got = 0;
        while (got < n) {
            ssize_t done = again_on_interrupt([&] { return pread(fd, bytes + got, n - got, static_cast<off_t>(offset + got)); });
            if (done < 0)
                return -1;
            if (done == 0)
                break;
            got += static_cast<std::size_t>(done);
        }
        return static_cast<long>(got);
    }

    bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept override
    {
        while (n > 0) {
            ssize_t done = again_on_interrupt([&] { return pwrite(fd, bytes, n, static_cast<off_t>(offset)); });
            if (done <= 0)
                return false;
            bytes += done;
            offset += static_cast<std::uint64_t>(done);
            n -= static_cast<std::size_t>(done);
        }
        return true;
    }

private:
    const volatile std::sig_atomic_t* stop_ = &never;
};

}  // namespace

system& native() noexcept
{
    static posix_system platform;
    return platform;
}

}  // namespace append_platform
