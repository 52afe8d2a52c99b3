// The few file-system questions that standard C++ streams cannot answer
// portably, and that both tool families ask.  One implementation per
// platform sits beside this header; the phases never see which.
#ifndef PLATFORM_FILE_SYSTEM_H
#define PLATFORM_FILE_SYSTEM_H

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace file_system {

// True when name leads to the file open on descriptor (or stream), through
// any link; false when name does not exist.  Async-signal-safe on POSIX.
bool names_open_file(const char* name, int descriptor) noexcept;
bool names_open_file(const char* name, std::FILE* stream) noexcept;

// The file that writing to name would change: the target of a symbolic
// link, so that replacing the output keeps the link; name itself otherwise.
std::string written_file(const std::string& name);

// Opens name for binary reading.  A folder opens and then fails at its
// first read, as on POSIX systems, so that it gives the same message on
// every platform.
std::FILE* open_for_reading(const char* name);

// Whether name ends in suffix (given in lower case) in any case, as a
// file system that folds case reads it: DOS names its files in capitals
// (MOUSE.ASM), and Windows takes a name in any case.
inline bool ends_in_any_case(const std::string& name, const char* suffix)
{
    std::size_t n = std::strlen(suffix);
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Whether a backslash separates folders in a name, as on Windows.
extern const bool backslash_separates_folders;

// The folder that holds the file name: "." where the name has none, and
// without the separators that end it but for a root's ("/", "C:\").
inline std::string folder_of(const std::string& name)
{
    const char* separators = backslash_separates_folders ? "/\\" : "/";
    std::size_t end = name.find_last_of(separators);
    if (end == std::string::npos)
        return ".";
    std::size_t last = name.find_last_not_of(separators, end);
    if (last == std::string::npos)
        return name.substr(0, 1);
    return name.substr(0, name[last] == ':' ? last + 2 : last + 1);
}

}  // namespace file_system

#endif
