// What the POSIX units of the layers above build on beside file_system.h:
// the one rule of when two files are one, and the one reading of a
// symbolic link.
#ifndef PLATFORM_FILE_SYSTEM_POSIX_H
#define PLATFORM_FILE_SYSTEM_POSIX_H

#include <sys/stat.h>

#include <string>

namespace file_system {

// The device and the inode name one file, whatever path led there.
bool same_identity(const struct stat& a, const struct stat& b);

// The target of the symbolic link name, whose lstat is link, as a path
// from here: a relative target stands in the link's folder.  Empty when
// it cannot be read.
std::string link_target(const std::string& name, const struct stat& link);

}  // namespace file_system

#endif
