#include "collection_platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collection_platform {

// An open-file-description lock works on NFS and belongs to the open file,
// not to a descriptor, so it lasts until the last descriptor closes.  Where
// the kernel lacks it, flock has the same lifetime.
bool lock_whole_file(int fd)
{
#ifdef F_OFD_SETLKW
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int result;
    while ((result = fcntl(fd, F_OFD_SETLKW, &whole)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return true;
#endif
    int result_flock;
    while ((result_flock = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result_flock == 0;
}

// Opens for appending; created tells whether this call made the file.
int open_appending(const char* name, bool& created)
{
    for (;;) {
        int fd = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        fd = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) {
            created = true;
            return fd;
        }
    }
}

int duplicate(int fd)
{
    return dup(fd);
}

std::FILE* stream_on(int fd)
{
    return fdopen(fd, "ab");
}

void close_descriptor(int fd)
{
    close(fd);
}

// The lock goes with the last descriptor of the open file.
void unlock_whole_file(int) {}

bool file_length(int fd, std::uint64_t& length)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    length = static_cast<std::uint64_t>(st.st_size);
    return true;
}

}  // namespace collection_platform

