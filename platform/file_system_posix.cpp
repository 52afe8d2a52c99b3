/*
 * Answers the questions about files by asking the system afresh each time, with no state kept. Two
 * names are compared by what stat finds behind them, while the search for the file to write
 * follows symbolic links, by realpath first and by hand where that fails.
 */
#include "file_system.h"
#include "file_system_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace file_system {

bool same_identity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string link_target(const std::string& name, const struct stat& link)
{
    // Some file systems give a link no size.
    std::size_t room = static_cast<std::size_t>(link.st_size) > 0 ? static_cast<std::size_t>(link.st_size) : 4095;
    // readlink cuts a long target without saying so. The spare byte shows it: for a size of 5 the
    // buffer holds 6, and a result of 6 is refused as possibly cut.
    std::string target(room + 1, '\0');
    ssize_t n = readlink(name.c_str(), &target[0], target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    std::string::size_type slash = name.rfind('/');
    if (target[0] == '/' || slash == std::string::npos)
        return target;
    // A link "out/a" to "b" gives "out/b".
    return name.substr(0, slash + 1) + target;
}

bool names_open_file(const char* name, int descriptor) noexcept
{
    struct stat named, open;
    return stat(name, &named) == 0 && fstat(descriptor, &open) == 0 && same_identity(named, open);
}

bool names_open_file(const char* name, std::FILE* stream) noexcept
{
    return names_open_file(name, fileno(stream));
}

std::string written_file(const std::string& name)
{
    struct stat st;
    // A name that does not exist yet also comes back unchanged.
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return name;
    if (char* target = realpath(name.c_str(), nullptr)) {
        std::string resolved = target;
        std::free(target);
        return resolved;
    }
    // A link to a file not made yet: the file at the end of the chain, as
    // a plain open would create it.
    std::string path = name;
    // The limit of 40 hops ends a cycle of links.
    for (int hop = 0; hop < 40 && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hop) {
        std::string target = link_target(path, st);
        if (target.empty())
            return name;
        path = target;
    }
    return path;
}

std::FILE* open_for_reading(const char* name)
{
    return std::fopen(name, "rb");
}

const bool backslash_separates_folders = false;

}  // namespace file_system
