#include "collection_file.h"

#include <sys/stat.h>
#include <unistd.h>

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
