#include "file_system.h"
#include "file_system_win32.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstring>

namespace file_system {

HANDLE open_to_ask(const char* name)
{
    return CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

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

bool names_open_file(const char* name, int descriptor) noexcept
{
    file_identity named, open;
    return identity(name, named) && identity_of(handle_of(descriptor), open) && same_identity(named, open);
}

bool names_open_file(const char* name, std::FILE* stream) noexcept
{
    return names_open_file(name, _fileno(stream));
}

// Links are rare on Windows and need rights most users lack: the name is
// the file.
std::string written_file(const std::string& name)
{
    return name;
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

const bool backslash_separates_folders = true;

}  // namespace file_system
