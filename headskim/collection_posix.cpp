#include "collection_platform.h"

#include "file_system.h"

#include <cerrno>
#include <csignal>
#include <new>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace collection_platform {

namespace {

// A call interrupted before it did anything is tried again; any other
// failure stands.
template <typename call>
int again_on_interrupt(call c) noexcept
{
    int result;
    while ((result = c()) < 0 && errno == EINTR) {
    }
    return result;
}

// On these file systems the sync of a new file makes its name durable
// too: ext4 (which also serves ext2 and ext3) commits its journal, or syncs
// the folder itself where it has none, XFS forces its log and Btrfs logs the
// name; tmpfs keeps nothing past a power loss anyway.
bool syncs_names_with_files(int fd) noexcept
{
    struct statfs where;
    if (fstatfs(fd, &where) != 0)
        return false;
    switch (static_cast<unsigned long>(where.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A file's name lives in its folder, which must reach the disk as well.
bool sync_folder_of(const std::string& name)
{
    std::string::size_type slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = again_on_interrupt([&] { return fsync(fd); }) == 0;
    close(fd);
    return synced;
}

}  // namespace

int open_appending(const char* name, bool& created) noexcept
{
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    created = false;
    int fd = ::open(name, flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    fd = ::open(name, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        created = true;
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    // A symbolic link to a file not made yet: create what the name leads
    // to, as >> does, and know that this run made it.
    try {
        std::string target = file_system::written_file(name);
        if (target != name && (fd = ::open(target.c_str(), flags | O_CREAT | O_EXCL, 0666)) >= 0) {
            created = true;
            return fd;
        }
    } catch (const std::bad_alloc&) {
    }
    // Made meanwhile by another run: open what the name leads to.
    return ::open(name, flags | O_CREAT, 0666);
}

int duplicate(int fd) noexcept
{
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

std::FILE* stream_on(int fd) noexcept
{
    return fdopen(fd, "ab");
}

void close_descriptor(int fd) noexcept
{
    close(fd);
}

// An open-file-description lock works on NFS and belongs to the open file,
// not to a descriptor, so it lasts until the last descriptor closes.  Where
// the kernel lacks it, flock has the same lifetime.
bool lock_whole_file(int fd) noexcept
{
#ifdef F_OFD_SETLKW
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (again_on_interrupt([&] { return fcntl(fd, F_OFD_SETLKW, &whole); }) == 0)
        return true;
#endif
    return again_on_interrupt([&] { return flock(fd, LOCK_EX); }) == 0;
}

// The lock goes with the last descriptor of the open file.
void unlock_whole_file(int) noexcept {}

bool names(const char* name, int fd) noexcept
{
    return file_system::names_open_file(name, fd);
}

bool file_length(int fd, std::uint64_t& length) noexcept
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    length = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool write_offset(int fd, std::uint64_t& offset) noexcept
{
    off_t at = lseek(fd, 0, SEEK_CUR);
    offset = static_cast<std::uint64_t>(at);
    return at >= 0;
}

bool cut_to(int fd, std::uint64_t length) noexcept
{
    return again_on_interrupt([&] { return ftruncate(fd, static_cast<off_t>(length)); }) == 0;
}

void start_writeback(int fd, std::uint64_t from) noexcept
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a hint: a write error still comes out of sync_data.
    sync_file_range(fd, static_cast<off_t>(from), 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)from;
#endif
}

bool sync_data(int fd) noexcept
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || again_on_interrupt([&] { return fdatasync(fd); }) == 0;
}

void remove_created(const char* name, const char* journal) noexcept
{
    if (journal)
        unlink(journal);
    unlink(name);
}

void hold_interrupts() noexcept
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
}

int open_journal(const char* name, int like, bool& created, bool& exists) noexcept
{
    // Not blocking: a FIFO of that name must not hang the run.
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    created = false;
    int fd = ::open(name, flags);
    struct stat st;
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name, flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (created && fstat(like, &st) == 0)
            fchmod(fd, st.st_mode & 0666);
    }
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    exists = fd >= 0 || (lstat(name, &st) == 0 && S_ISREG(st.st_mode));
    return fd;
}

long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept
{
    ssize_t done;
    while ((done = pread(fd, bytes, n, static_cast<off_t>(offset))) < 0 && errno == EINTR) {
    }
    return static_cast<long>(done);
}

bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept
{
    while (n > 0) {
        ssize_t done = pwrite(fd, bytes, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        offset += static_cast<std::uint64_t>(done);
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool sync_new_name(const char* name, int fd)
{
    return syncs_names_with_files(fd) || sync_folder_of(name);
}

bool remove_file(const char* name) noexcept
{
    return unlink(name) == 0 || errno == ENOENT;
}

}  // namespace collection_platform
