#include "output_target.h"

#include "file_system_win32.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>

namespace output_target {

using file_system::file_identity;
using file_system::handle_of;
using file_system::identity;
using file_system::identity_of;
using file_system::open_to_ask;
using file_system::same_identity;

namespace {

bool disk_identity_of(HANDLE h, file_identity& id)
{
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK && identity_of(h, id);
}

bool disk_identity(std::FILE* stream, file_identity& id)
{
    return disk_identity_of(handle_of(_fileno(stream)), id);
}

// \\.\pipe\x, \\.\COM1 and the like: opening one to ask about it would
// already use it.
bool device_namespace(const char* name)
{
    return (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/') && name[2] == '.'
           && (name[3] == '\\' || name[3] == '/');
}

}  // namespace

// A name that cannot be asked about is taken for another file, as NUL and
// CON would be.
sameness same_file(std::FILE* stream, const char* name)
{
    file_identity open, named;
    bool one = identity_of(handle_of(_fileno(stream)), open) && identity(name, named) && same_identity(open, named);
    return one ? sameness::same : sameness::different;
}

sameness same_regular_file(std::FILE* stream, const char* name)
{
    file_identity open, named;
    bool one = disk_identity(stream, open) && identity(name, named) && same_identity(open, named);
    return one ? sameness::same : sameness::different;
}

sameness same_regular_file(std::FILE* a, std::FILE* b)
{
    file_identity ia, ib;
    bool one = disk_identity(a, ia) && disk_identity(b, ib) && same_identity(ia, ib);
    return one ? sameness::same : sameness::different;
}

namespace {

// What writing to d reaches: a disk file's identity in id, or, for a file
// not made yet, its full name in full (empty when the system gave none).
// false when the system would not say, or d is no disk file.
bool reached(destination d, file_identity& id, std::string& full)
{
    full.clear();
    if (d.descriptor != no_descriptor)
        return disk_identity_of(handle_of(d.descriptor), id);
    if (identity(d.name, id))
        return true;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return false;
    char path[MAX_PATH];
    DWORD length = GetFullPathNameA(d.name, MAX_PATH, path, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    full.assign(path, length);
    return true;
}

}  // namespace

// Names are compared as the file system does, in any case.
sameness same_destination(destination a, destination b)
{
    if (a.descriptor >= 0 && a.descriptor == b.descriptor)
        return sameness::same;
    file_identity ia, ib;
    std::string fa, fb;
    if (!reached(a, ia, fa) || !reached(b, ib, fb))
        return sameness::different;
    if (!fa.empty() || !fb.empty())
        return !fa.empty() && !fb.empty() && lstrcmpiA(fa.c_str(), fb.c_str()) == 0 ? sameness::same
                                                                                    : sameness::different;
    return same_identity(ia, ib) ? sameness::same : sameness::different;
}

// No file name stands for an open descriptor here.
int named_descriptor(const char*)
{
    return no_descriptor;
}

std::FILE* write_through(int descriptor)
{
    int copy = _dup(descriptor);
    std::FILE* file = copy >= 0 ? _fdopen(copy, "wb") : nullptr;
    if (!file && copy >= 0)
        _close(copy);
    return file;
}

bool replaceable(const char* name)
{
    if (device_namespace(name))
        return false;
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    // An existing file we may not write stays ours to refuse, as a plain
    // open for writing would.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return false;
    // NUL, CON and the like answer as files but are devices.
    HANDLE h = open_to_ask(name);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool disk_file = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk_file;
}

std::FILE* create_temp_beside(const std::string& target, std::string& temp_name, temporary_watch* watch)
{
    std::string::size_type cut = target.find_last_of("/\\:");
    std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
    // Within a name's 255 characters, and within MAX_PATH in all, which
    // the calls here keep to.
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(target.c_str(), MAX_PATH, full, nullptr);
    long over = length > 0 && length < MAX_PATH ? static_cast<long>(length) + 8 - (MAX_PATH - 1) : 0;
    long limit = 255;
    if (over > 0)
        limit = std::min(limit, static_cast<long>(base.size()) + 8 - over);
    base = temporary_stem(base, limit);
    // A name no other run picks: this process's id and a count, tried
    // afresh while the name is taken.
    unsigned long long seed = GetTickCount64() * 1000003ull ^ GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[17];
        unsigned long long n = seed + static_cast<unsigned long long>(attempt) * 7919u;
        for (int i = 0; i < 6; ++i, n /= 36)
            tag[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
        tag[6] = '\0';
        std::string name = folder + "." + base + "." + tag;
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return nullptr;
        }
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
        std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
        if (!file) {
            if (fd >= 0)
                _close(fd);
            else
                CloseHandle(h);
            DeleteFileA(name.c_str());
            return nullptr;
        }
        temp_name = name;
        if (watch)
            watch->store(temp_name.c_str());
        return file;
    }
    return nullptr;
}

bool replace_file(const std::string& from, const std::string& to)
{
    // rename() here refuses to replace an existing file.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void set_binary(std::FILE* stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace output_target
