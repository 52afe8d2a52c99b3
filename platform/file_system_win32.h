// What the Windows units of the layers above build on beside
// file_system.h: how a file is asked about without being used, and the
// one rule of when two files are one.
#ifndef PLATFORM_FILE_SYSTEM_WIN32_H
#define PLATFORM_FILE_SYSTEM_WIN32_H

#include <windows.h>

#include <cstdint>

namespace file_system {

// A handle that asks for no access: enough to ask what a name is, and it
// neither blocks nor is blocked by anyone else's use of the file.
HANDLE open_to_ask(const char* name);

// The volume and the file's index name one file, whatever path led there.
struct file_identity {
    std::uint64_t volume = 0;  // 0 where the system did not say
    std::uint64_t index = 0;
    std::uint64_t index_high = 0;  // the upper half of a 128-bit file id
};

// The identity of the file open on h, or of the file name leads to;
// false when the system would not say.
bool identity_of(HANDLE h, file_identity& id);
bool identity(const char* name, file_identity& id);
bool same_identity(const file_identity& a, const file_identity& b);

// The system's handle of a C runtime descriptor.
HANDLE handle_of(int descriptor);

}  // namespace file_system

#endif
