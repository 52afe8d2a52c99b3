#include "collection_file.h"

#include "file_system.h"

#include <windows.h>

#include <io.h>

bool collection_file::take_back() const noexcept
{
    if (hold_ < 0 || !locked_)
        return false;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(hold_));
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return false;
    if (static_cast<std::uint64_t>(size.QuadPart) != length_before_) {
        // The handle is shared with the stream's, and appending moves it to
        // where this run's last write ended.
        LARGE_INTEGER here = {}, our_end, before;
        before.QuadPart = static_cast<LONGLONG>(length_before_);
        if (!SetFilePointerEx(h, here, &our_end, FILE_CURRENT) || our_end.QuadPart != size.QuadPart ||
            !SetFilePointerEx(h, before, nullptr, FILE_BEGIN) || !SetEndOfFile(h))
            return false;
    }
    // Removed once the last handle closes; no one else has it open then,
    // or they find it gone and start afresh.
    if (created_ && length_before_ == 0 && file_system::names_open_file(name_, hold_))
        DeleteFileA(name_);
    return true;
}
