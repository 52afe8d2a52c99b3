#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace file_system {

namespace {

// The device and the inode name one file, whatever path led there.
bool same_identity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const char* a, const char* b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && same_identity(sa, sb);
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

bool replaceable(const char* name)
{
    struct stat st;
    if (stat(name, &st) != 0)
        return errno == ENOENT;
    // An existing file we may not write stays ours to refuse, as a plain
    // open for writing would.
    return S_ISREG(st.st_mode) && access(name, W_OK) == 0;
}

std::string written_file(const std::string& name)
{
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return name;
    if (char* target = realpath(name.c_str(), nullptr)) {
        std::string resolved = target;
        std::free(target);
        return resolved;
    }
    // A link to a file not made yet: the file it will name, as a plain
    // open would create it.
    std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
    ssize_t n = readlink(name.c_str(), &target[0], target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return name;
    target.resize(static_cast<std::size_t>(n));
    std::string::size_type slash = name.rfind('/');
    if (target[0] == '/' || slash == std::string::npos)
        return target;
    return name.substr(0, slash + 1) + target;
}

std::FILE* create_temp_beside(const std::string& target, std::string& temp_name)
{
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private; give it the mode a plain create
    // would, or the mode of the file it replaces.
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    temp_name = pattern;
    return file;
}

bool replace_file(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::FILE* open_for_reading(const char* name)
{
    return std::fopen(name, "rb");
}

void set_binary(std::FILE*) {}

}  // namespace file_system
