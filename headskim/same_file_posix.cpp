/*
 * Compares device and inode numbers, following symbolic links in name; if either lookup fails, the
 * answer is false.
 */
#include "same_file.h"

#include <sys/stat.h>

bool names_open_file(const char* name, int descriptor) noexcept
{
    struct stat named, open;
    return stat(name, &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

bool names_open_file(const char* name, std::FILE* stream) noexcept
{
    return names_open_file(name, fileno(stream));
}
