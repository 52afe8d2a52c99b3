#include "collection_file.h"

#include "same_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

}  // namespace

bool collection_file::open(const char* name)
{
    name_ = name;
    for (;;) {
        int fd = open_appending(name, created_);
        if (fd < 0)
            return false;
        struct stat st;
        hold_ = dup(fd);
        stream_ = fdopen(fd, "ab");
        if (hold_ < 0 || !stream_) {
            if (!stream_)
                close(fd);
            release();
            return false;
        }
        // The writer buffers already; a stream buffer would keep bytes that
        // a failed run must not write after taking its entry back.
        std::setvbuf(stream_, nullptr, _IONBF, 0);
        locked_ = lock_whole_file(hold_);
        // A failed run removes a collection it created, perhaps while we
        // waited for the lock: then start again on the file the name has.
        if (locked_ && !names_open_file(name, hold_)) {
            release();
            continue;
        }
        if (fstat(hold_, &st) != 0) {
            release();
            return false;
        }
        length_before_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
}

void collection_file::release()
{
    if (stream_)
        std::fclose(stream_);  // only after a failure: finish() closes it otherwise
    stream_ = nullptr;
    if (hold_ >= 0)
        close(hold_);  // wrote nothing; closing it only lets the lock go
    hold_ = -1;
    locked_ = false;
}
