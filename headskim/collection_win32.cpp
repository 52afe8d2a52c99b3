#include "collection_platform.h"

#include "file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace collection_platform {

namespace {

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Others may read, write and remove the files meanwhile, as on POSIX
// systems.
const DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// OPEN_ALWAYS says by its error code whether the file was there, in one step.
int open_appending(const char* name, bool& created) noexcept
{
    HANDLE h = CreateFileA(name, GENERIC_WRITE, share_all, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

int duplicate(int fd) noexcept
{
    return _dup(fd);
}

std::FILE* stream_on(int fd) noexcept
{
    return _fdopen(fd, "ab");
}

void close_descriptor(int fd) noexcept
{
    _close(fd);
}

// The whole file, and whatever it will grow to.  The lock belongs to the
// handle and its duplicates, through which the run writes.
bool lock_whole_file(int fd) noexcept
{
    OVERLAPPED from_start = {};
    return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

// Windows frees a lock left at the close only in its own time.
void unlock_whole_file(int fd) noexcept
{
    OVERLAPPED from_start = {};
    UnlockFileEx(handle_of(fd), 0, MAXDWORD, MAXDWORD, &from_start);
}

bool names(const char* name, int fd) noexcept
{
    return file_system::names_open_file(name, fd);
}

bool file_length(int fd, std::uint64_t& length) noexcept
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_of(fd), &size))
        return false;
    length = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

// The handle is shared with the stream's, and appending moves it to where
// this run's last write ended.
bool write_offset(int fd, std::uint64_t& offset) noexcept
{
    LARGE_INTEGER here = {}, at;
    if (!SetFilePointerEx(handle_of(fd), here, &at, FILE_CURRENT))
        return false;
    offset = static_cast<std::uint64_t>(at.QuadPart);
    return true;
}

bool cut_to(int fd, std::uint64_t length) noexcept
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(handle_of(fd), to, nullptr, FILE_BEGIN) && SetEndOfFile(handle_of(fd));
}

// Windows has no call that starts the writing without waiting for it.
void start_writeback(int, std::uint64_t) noexcept {}

bool sync_data(int fd) noexcept
{
    HANDLE h = handle_of(fd);
    return GetFileType(h) != FILE_TYPE_DISK || FlushFileBuffers(h) != 0;
}

// A file marked for deletion vanishes only at its last close, with the
// entries of every run that opened it meanwhile: the empty file stays, and
// so does its journal.
void remove_created(const char*, const char*) noexcept {}

// A Ctrl-C is only noted; the driver asks whether the entry is kept.
void hold_interrupts() noexcept {}

int open_journal(const char* name, int, bool& created, bool& exists) noexcept
{
    created = false;
    DWORD attributes = GetFileAttributesA(name);
    exists = attributes != INVALID_FILE_ATTRIBUTES &&
             !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
    if (attributes != INVALID_FILE_ATTRIBUTES && !exists)
        return -1;
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (!ReadFile(handle_of(fd), bytes, static_cast<DWORD>(n), &done, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return static_cast<long>(done);
}

bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    return WriteFile(handle_of(fd), bytes, static_cast<DWORD>(n), &done, &at) && done == n;
}

// NTFS journals its folders itself.
bool sync_new_name(const char*, int) { return true; }

bool remove_file(const char* name) noexcept
{
    return DeleteFileA(name) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace collection_platform
