#include "collection_file.h"

#include "collection_platform.h"
#include "file_system.h"

using namespace collection_platform;

bool collection_file::open(const char* name)
{
    name_ = name;
    for (;;) {
        int fd = open_appending(name, created_);
        if (fd < 0)
            return false;
        hold_ = duplicate(fd);
        stream_ = stream_on(fd);
        if (hold_ < 0 || !stream_) {
            if (!stream_)
                close_descriptor(fd);
            release();
            return false;
        }
        // The writer buffers already; a stream buffer would keep bytes that
        // a failed run must not write after taking its entry back.
        std::setvbuf(stream_, nullptr, _IONBF, 0);
        locked_ = lock_whole_file(hold_);
        // A failed run removes a collection it created, perhaps while we
        // waited for the lock: then start again on the file the name has.
        if (locked_ && !file_system::names_open_file(name, hold_)) {
            release();
            continue;
        }
        if (!file_length(hold_, length_before_)) {
            release();
            return false;
        }
        return true;
    }
}

void collection_file::release()
{
    if (stream_)
        std::fclose(stream_);  // only after a failure: finish() closes it otherwise
    stream_ = nullptr;
    if (hold_ >= 0) {
        if (locked_)
            unlock_whole_file(hold_);
        close_descriptor(hold_);  // wrote nothing; closing it only lets the lock go
    }
    hold_ = -1;
    locked_ = false;
}
