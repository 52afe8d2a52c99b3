#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace file_system {

namespace {

// The device and the inode name one file, whatever path led there.
bool same_identity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool regular_identity(std::FILE* stream, struct stat& st)
{
    return fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode);
}

// The target of the symbolic link name, as a path from here: a relative
// target stands in the link's folder.  Empty when it cannot be read.
std::string link_target(const std::string& name, const struct stat& link)
{
    // Some file systems give a link no size.
    std::size_t room = static_cast<std::size_t>(link.st_size) > 0 ? static_cast<std::size_t>(link.st_size) : 4095;
    std::string target(room + 1, '\0');
    ssize_t n = readlink(name.c_str(), &target[0], target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    std::string::size_type slash = name.rfind('/');
    if (target[0] == '/' || slash == std::string::npos)
        return target;
    return name.substr(0, slash + 1) + target;
}

// The descriptor whose entry name is, in the folder that lists this
// process's open descriptors; -1 when it is no such entry.
int descriptor_entry(const std::string& name)
{
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos)
        return -1;
    std::string digits = name.substr(slash + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    char* real = realpath(slash == 0 ? "/" : name.substr(0, slash).c_str(), nullptr);
    if (!real)
        return -1;
    std::string folder = real;
    std::free(real);
    if (folder != "/dev/fd" && folder != "/proc/" + std::to_string(getpid()) + "/fd")
        return -1;
    int descriptor = std::atoi(digits.c_str());
    return fcntl(descriptor, F_GETFD) != -1 ? descriptor : -1;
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

bool same_regular_file(std::FILE* stream, const char* name)
{
    struct stat open, named;
    return regular_identity(stream, open) && stat(name, &named) == 0 && same_identity(open, named);
}

bool same_regular_file(std::FILE* a, std::FILE* b)
{
    struct stat sa, sb;
    return regular_identity(a, sa) && regular_identity(b, sb) && same_identity(sa, sb);
}

int named_descriptor(const char* name)
{
    std::string path = name;
    // One link at a time, as the system follows them, and no further.
    for (int hop = 0; hop < 40 && !path.empty(); ++hop) {
        int descriptor = descriptor_entry(path);
        if (descriptor >= 0)
            return descriptor;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return -1;
        path = link_target(path, st);
    }
    return -1;
}

std::FILE* write_through(int descriptor)
{
    int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
        return nullptr;
    int copy = dup(descriptor);
    std::FILE* file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!file && copy >= 0)
        close(copy);
    return file;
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
    std::string target = link_target(name, st);
    return target.empty() ? name : target;
}

namespace {

std::FILE* make_temp_beside(const std::string& target, std::string& temp_name)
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

}  // namespace

std::FILE* create_temp_beside(const std::string& target, std::string& temp_name, temporary_watch* watch)
{
    // No signal comes between the file's creation and the moment its name
    // is in watch: a handler never misses it.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    std::FILE* file = make_temp_beside(target, temp_name);
    if (file && watch)
        watch->store(temp_name.c_str());
    sigprocmask(SIG_SETMASK, &before, nullptr);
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
