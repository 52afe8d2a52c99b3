#include "collection_file.h"

#include "same_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The whole file, and whatever it will grow to.  The lock belongs to the
// handle and its duplicates, through which the run writes.
bool lock_whole_file(int fd)
{
    OVERLAPPED from_start = {};
    return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

void unlock_whole_file(int fd)
{
    OVERLAPPED from_start = {};
    UnlockFileEx(handle_of(fd), 0, MAXDWORD, MAXDWORD, &from_start);
}

// Opens for appending; created tells whether this call made the file.
// Others may read, write and remove it meanwhile, as on POSIX systems.
int open_appending(const char* name, bool& created)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (;;) {
        HANDLE h = CreateFileA(name, GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        created = false;
        if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
            h = CreateFileA(name, GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            created = true;
            if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
                continue;
        }
        if (h == INVALID_HANDLE_VALUE)
            return -1;
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_APPEND | _O_BINARY);
        if (fd < 0)
            CloseHandle(h);
        return fd;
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
        hold_ = _dup(fd);
        stream_ = _fdopen(fd, "ab");
        if (hold_ < 0 || !stream_) {
            if (!stream_)
                _close(fd);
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
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_of(hold_), &size)) {
            release();
            return false;
        }
        length_before_ = static_cast<std::uint64_t>(size.QuadPart);
        return true;
    }
}

void collection_file::release()
{
    if (stream_)
        std::fclose(stream_);  // only after a failure: finish() closes it otherwise
    stream_ = nullptr;
    if (hold_ >= 0) {
        // Windows frees a lock left at the close only in its own time.
        if (locked_)
            unlock_whole_file(hold_);
        _close(hold_);
    }
    hold_ = -1;
    locked_ = false;
}
