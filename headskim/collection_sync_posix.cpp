#include "collection_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void collection_file::start_writeback() const
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a hint: a write error still comes out of the sync in finish().
    sync_file_range(hold_, static_cast<off_t>(length_before_), 0, SYNC_FILE_RANGE_WRITE);
#endif
}

bool collection_file::finish()
{
    bool done = std::fflush(stream_) == 0;
    // Only a regular file has blocks to sync: a device or a pipe takes the
    // bytes as they come.
    struct stat st;
    if (done && fstat(hold_, &st) == 0 && S_ISREG(st.st_mode))
        done = fdatasync(hold_) == 0;
    // Some file systems report write errors only at the close; the lock
    // is still held through hold_.
    if (std::fclose(stream_) != 0)
        done = false;
    stream_ = nullptr;
    return done;
}
