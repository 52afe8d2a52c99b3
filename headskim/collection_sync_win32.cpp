#include "collection_file.h"

#include <windows.h>

#include <io.h>

// Windows has no call that starts the writing without waiting for it.
void collection_file::start_writeback() const {}

bool collection_file::finish()
{
    bool done = std::fflush(stream_) == 0;
    // Only a file on a disk has blocks to flush: a device or a pipe takes
    // the bytes as they come.
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(hold_));
    if (done && GetFileType(h) == FILE_TYPE_DISK)
        done = FlushFileBuffers(h) != 0;
    // The lock is still held through hold_.
    if (std::fclose(stream_) != 0)
        done = false;
    stream_ = nullptr;
    return done;
}
