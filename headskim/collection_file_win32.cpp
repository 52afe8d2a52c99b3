#include "collection_platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

namespace collection_platform {

// The whole file, and whatever it will grow to.  The lock belongs to the
// handle and its duplicates, through which the run writes.
bool lock_whole_file(int fd)
{
    OVERLAPPED from_start = {};
    return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

// Windows frees a lock left at the close only in its own time.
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

int duplicate(int fd)
{
    return _dup(fd);
}

std::FILE* stream_on(int fd)
{
    return _fdopen(fd, "ab");
}

void close_descriptor(int fd)
{
    _close(fd);
}

bool file_length(int fd, std::uint64_t& length)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_of(fd), &size))
        return false;
    length = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

}  // namespace collection_platform

