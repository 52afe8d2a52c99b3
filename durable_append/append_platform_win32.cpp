#include "append_platform.h"

#include "file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <new>
#include <string>

namespace append_platform {

namespace {

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Others may read, write and remove the files meanwhile, as on POSIX
// systems.
const DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED at_offset(std::uint64_t offset)
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// The name that Windows reaches by name: without a last part "." (with
// the slash or backslash before it) and without the dots and blanks that
// end its last part, so that "x.out\\.", "x.out/.", "x.out." and "x.out "
// share the journal of x.out.  A name that would be left with no last
// part, and one that Windows takes as it stands (\\?\ before it), stay
// as they are.
std::string as_reached(std::string name)
{
    if (name.compare(0, 4, "\\\\?\\") == 0)
        return name;
    for (;;) {
        std::string::size_type last = name.find_last_of("/\\:") + 1, end = name.find_last_not_of(". ") + 1;
        // A last part "." after a slash is the file before it.
        if (last > 1 && name[last - 1] != ':' && name[last] == '.' && name.find_last_not_of(' ') == last) {
            name.erase(last - 1);
            continue;
        }
        if (end > last)
            name.erase(end);
        return name;
    }
}

int descriptor_of(HANDLE h, int flags)
{
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

const volatile std::sig_atomic_t never = 0;

class win32_system final : public system {
public:
    // OPEN_ALWAYS says by its error code whether the file was there, in
    // one step.  Read too: a record is checked against the bytes before it.
    int open_appending(const char* name, bool& created) noexcept override
    {
        DWORD access = GENERIC_READ | GENERIC_WRITE;
        HANDLE h = CreateFileA(name, access, share_all, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        created = h != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
        return descriptor_of(h, _O_RDWR | _O_APPEND);
    }

    // A disk file: NUL and a console are character devices.
    bool regular_file(int fd) noexcept override { return GetFileType(handle_of(fd)) == FILE_TYPE_DISK; }

    bool close_descriptor(int fd) noexcept override { return _close(fd) == 0; }

    // The journal follows the file that a link leads to here as well: the
    // system names the file that an open of name reaches.  The name as it
    // stands where no link is on the way, or where the file is not there,
    // without what Windows drops from it.
    std::string real_file(const char* typed) override
    {
        const std::string reached = as_reached(typed);
        const char* name = reached.c_str();
        HANDLE h = CreateFileA(name, 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return name;
        char final_path[MAX_PATH * 4], full[MAX_PATH * 4];
        DWORD n = GetFinalPathNameByHandleA(h, final_path, sizeof final_path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(h);
        DWORD m = GetFullPathNameA(name, sizeof full, full, nullptr);
        if (n == 0 || n >= sizeof final_path || m == 0 || m >= sizeof full)
            return name;
        std::string real = final_path;
        if (real.compare(0, 8, "\\\\?\\UNC\\") == 0)
            real = "\\" + real.substr(7);
        else if (real.compare(0, 4, "\\\\?\\") == 0)
            real = real.substr(4);
        return lstrcmpiA(real.c_str(), full) == 0 ? std::string(name) : real;
    }

    // The whole file, and whatever it will grow to.  The lock belongs to
    // the handle, through which the run writes.  A lock another run holds
    // is asked for again every few milliseconds: a Ctrl-C is noted on a
    // thread of its own, and the note is looked at between the tries.
    bool lock_whole_file(int fd) noexcept override
    {
        for (DWORD pause = 1;; pause = pause < 50 ? 2 * pause : pause) {
            OVERLAPPED from_start = {};
            if (LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                           &from_start))
                return true;
            if (GetLastError() != ERROR_LOCK_VIOLATION || *stop_)
                return false;
            Sleep(pause);
        }
    }

    void stop_waits_when(const volatile std::sig_atomic_t* stop) noexcept override { stop_ = stop ? stop : &never; }

    // Windows frees a lock left at the close only in its own time.
    void unlock_whole_file(int fd) noexcept override
    {
        OVERLAPPED from_start = {};
        UnlockFileEx(handle_of(fd), 0, MAXDWORD, MAXDWORD, &from_start);
    }

    bool names(const char* name, int fd) noexcept override { return file_system::names_open_file(name, fd); }

    // The file's index.  Not its creation time, which Wine takes from the
    // time the file last changed.
    std::uint64_t identity(int fd) noexcept override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle_of(fd), &info))
            return 0;
        return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }

    bool file_length(int fd, std::uint64_t& length) noexcept override
    {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_of(fd), &size))
            return false;
        length = static_cast<std::uint64_t>(size.QuadPart);
        return true;
    }

    // Appending moves the handle's pointer to where this run's last write
    // ended.
    bool write_offset(int fd, std::uint64_t& offset) noexcept override
    {
        LARGE_INTEGER here = {}, at;
        if (!SetFilePointerEx(handle_of(fd), here, &at, FILE_CURRENT))
            return false;
        offset = static_cast<std::uint64_t>(at.QuadPart);
        return true;
    }

    long append_some(int fd, const char* bytes, std::size_t n) noexcept override
    {
        return _write(fd, bytes, n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n));
    }

    bool cut_to(int fd, std::uint64_t length) noexcept override
    {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(length);
        return SetFilePointerEx(handle_of(fd), to, nullptr, FILE_BEGIN) && SetEndOfFile(handle_of(fd));
    }

    bool sync_data(int fd) noexcept override
    {
        HANDLE h = handle_of(fd);
        return FlushFileBuffers(h) != 0;
    }

    // A folder opened with backup semantics can be flushed too, which
    // writes its entries; where the system refuses (Windows before 10, or
    // no right to write the folder), NTFS's own journal holds the name.
    bool sync_folder_of(const char* name) noexcept override
    {
        HANDLE h = INVALID_HANDLE_VALUE;
        try {
            h = CreateFileA(file_system::folder_of(name).c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (h == INVALID_HANDLE_VALUE)
            return true;
        FlushFileBuffers(h);
        CloseHandle(h);
        return true;
    }

    // A file marked for deletion vanishes only at its last close, with the
    // entries of every run that opened it meanwhile: the empty file stays,
    // and so does its journal.
    void remove_created(const char*, const char*) noexcept override {}

    // A Ctrl-C is only noted; the driver asks whether the entry is kept.
    void hold_interrupts() noexcept override {}

    int open_journal(const char* name, int, bool& created) noexcept override
    {
        DWORD attributes = GetFileAttributesA(name);
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
            return -1;
        HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        created = h != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
        BY_HANDLE_FILE_INFORMATION info;
        if (h != INVALID_HANDLE_VALUE &&
            (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) || info.nNumberOfLinks != 1)) {
            CloseHandle(h);
            h = INVALID_HANDLE_VALUE;
        }
        return descriptor_of(h, _O_RDWR);
    }

    // Named after this process, and gone when its last handle closes,
    // however the process ends.
    int open_scratch(const char* beside) noexcept override
    {
        try {
            std::string name = std::string(beside) + ".scratch." + std::to_string(GetCurrentProcessId());
            HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            return descriptor_of(h, _O_RDWR);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }

    long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept override
    {
        long got = 0;
        while (static_cast<std::size_t>(got) < n) {
            OVERLAPPED at = at_offset(offset + static_cast<std::uint64_t>(got));
            DWORD done = 0;
            if (!ReadFile(handle_of(fd), bytes + got, static_cast<DWORD>(n - static_cast<std::size_t>(got)), &done, &at))
                return GetLastError() == ERROR_HANDLE_EOF ? got : -1;
            if (done == 0)
                break;
            got += static_cast<long>(done);
        }
        return got;
    }

    bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept override
    {
        OVERLAPPED at = at_offset(offset);
        DWORD done = 0;
        return WriteFile(handle_of(fd), bytes, static_cast<DWORD>(n), &done, &at) && done == n;
    }

private:
    const volatile std::sig_atomic_t* stop_ = &never;
};

}  // namespace

system& native() noexcept
{
    static win32_system platform;
    return platform;
}

}  // namespace append_platform
