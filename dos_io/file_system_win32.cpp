#include "file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace file_system {

namespace {

// A handle that asks for no access: enough to ask what a name is, and it
// neither blocks nor is blocked by anyone else's use of the file.
HANDLE open_to_ask(const char* name)
{
    return CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The volume and the file's index name one file, whatever path led there.
struct file_identity {
    std::uint64_t volume = 0;  // 0 where the system did not say
    std::uint64_t index = 0;
    std::uint64_t index_high = 0;  // the upper half of a 128-bit file id
};

bool identity_of(HANDLE h, file_identity& id)
{
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info)) {
        id.volume = info.dwVolumeSerialNumber;
        id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        return true;
    }
    // Wine refuses the call above on the standard handles that a Unix shell
    // set up, but gives the file's id this way, without the volume.
    FILE_ID_INFO ids;
    if (!GetFileInformationByHandleEx(h, FileIdInfo, &ids, sizeof ids))
        return false;
    id.volume = ids.VolumeSerialNumber;
    std::memcpy(&id.index, ids.FileId.Identifier, sizeof id.index);
    std::memcpy(&id.index_high, ids.FileId.Identifier + sizeof id.index, sizeof id.index_high);
    return true;
}

bool identity(const char* name, file_identity& id)
{
    HANDLE h = open_to_ask(name);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool known = identity_of(h, id);
    CloseHandle(h);
    return known;
}

// A volume left unsaid matches any: taking two files for one only refuses
// a run, while taking one file for two could write over it.
bool same_identity(const file_identity& a, const file_identity& b)
{
    return a.index == b.index && a.index_high == b.index_high &&
           (a.volume == b.volume || a.volume == 0 || b.volume == 0);
}

HANDLE handle_of(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

bool disk_identity(std::FILE* stream, file_identity& id)
{
    HANDLE h = handle_of(_fileno(stream));
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK && identity_of(h, id);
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

bool names_open_file(const char* name, int descriptor) noexcept
{
    file_identity named, open;
    return identity(name, named) && identity_of(handle_of(descriptor), open) && same_identity(named, open);
}

bool names_open_file(const char* name, std::FILE* stream) noexcept
{
    return names_open_file(name, _fileno(stream));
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

// Links are rare on Windows and need rights most users lack: the name is
// the file.
std::string written_file(const std::string& name)
{
    return name;
}

std::FILE* create_temp_beside(const std::string& target, std::string& temp_name, temporary_watch* watch)
{
    std::string::size_type cut = target.find_last_of("/\\:");
    std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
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

std::FILE* open_for_reading(const char* name)
{
    std::FILE* file = std::fopen(name, "rb");
    DWORD attributes = file ? 0 : GetFileAttributesA(name);
    if (file || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return file;
    // fopen refuses a folder; a handle to it opens, and reading it fails.
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDONLY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    file = _fdopen(fd, "rb");
    if (!file)
        _close(fd);
    return file;
}

void set_binary(std::FILE* stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

std::uint64_t regular_size(std::FILE* stream)
{
    struct _stat64 st;
    if (_fstat64(_fileno(stream), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace file_system
