/*
 * Opens name briefly to compare its identity with that of the open descriptor; a failure on either
 * side gives false.
 */
#include "same_file.h"

#include <windows.h>

#include <io.h>

namespace {

// The volume and the file's index name one file, whatever path led there.
bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION& info)
{
    return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) != 0;
}

}  // namespace

bool names_open_file(const char* name, int descriptor) noexcept
{
    // Access 0 is enough to query identity, full sharing tolerates other open handles, and the
    // backup flag admits directories.
    HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION a, b;
    // Short-circuiting keeps a and b from being read before both calls have filled them.
    bool same = identity(named, a) && identity(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), b) &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                a.nFileIndexLow == b.nFileIndexLow;
    if (named != INVALID_HANDLE_VALUE)
        CloseHandle(named);
    return same;
}

bool names_open_file(const char* name, std::FILE* stream) noexcept
{
    return names_open_file(name, _fileno(stream));
}
