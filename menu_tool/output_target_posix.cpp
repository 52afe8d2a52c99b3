#include "output_target.h"

#include "file_system.h"
#include "file_system_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace output_target {

using file_system::link_target;
using file_system::same_identity;

namespace {

// What the system says a file is: missing only where it says so.
enum class found { file, missing, unknown };

found open_identity(std::FILE* stream, struct stat& st)
{
    return fstat(fileno(stream), &st) == 0 ? found::file : found::unknown;
}

found named_identity(const char* name, struct stat& st)
{
    if (stat(name, &st) == 0)
        return found::file;
    return errno == ENOENT ? found::missing : found::unknown;
}

// A file known not to be regular cannot be the same as a regular one,
// whatever the other answer was.
sameness compare(found a, const struct stat& sa, found b, const struct stat& sb, bool regular_only)
{
    if (a == found::missing || b == found::missing)
        return sameness::different;
    bool irregular = (a == found::file && !S_ISREG(sa.st_mode)) || (b == found::file && !S_ISREG(sb.st_mode));
    if (regular_only && irregular)
        return sameness::different;
    if (a == found::unknown || b == found::unknown)
        return sameness::unknown;
    return same_identity(sa, sb) ? sameness::same : sameness::different;
}

// Errors after which a name cannot be opened either: it names nothing.
// Any other failure leaves what it names unknown.
int unreachable_or_unknown()
{
    bool unreachable = errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ELOOP || errno == ENAMETOOLONG;
    return unreachable ? no_descriptor : unknown_descriptor;
}

// Whether folder, a real path, lists this process's open descriptors:
// /dev/fd on every system, and what only Linux has, the process's folder
// in /proc and its one thread's (where /dev/fd leads there).
bool lists_own_descriptors(const std::string& folder)
{
    if (folder == "/dev/fd")
        return true;
#ifdef __linux__
    const std::string process = std::to_string(getpid());
    const std::string self = "/proc/" + process;
    return folder == self + "/fd" || folder == self + "/task/" + process + "/fd";
#else
    return false;
#endif
}

// The descriptor whose entry name is, in the folder that lists this
// process's open descriptors; no_descriptor when it is no such entry.
int descriptor_entry(const std::string& name)
{
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos)
        return no_descriptor;
    std::string digits = name.substr(slash + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return no_descriptor;
    char* real = realpath(slash == 0 ? "/" : name.substr(0, slash).c_str(), nullptr);
    if (!real)
        return unreachable_or_unknown();
    std::string folder = real;
    std::free(real);
    if (!lists_own_descriptors(folder))
        return no_descriptor;
    int descriptor = std::atoi(digits.c_str());
    if (fcntl(descriptor, F_GETFD) != -1)
        return descriptor;
    return errno == EBADF ? no_descriptor : unknown_descriptor;
}

// What writing to d reaches: the file, or, for one not made yet, the
// folder it would be made in, with its own name in base.  missing where
// not even that folder is there, so that nothing can be written.
found reached(destination d, struct stat& st, std::string& base)
{
    base.clear();
    if (d.descriptor != no_descriptor)
        return fstat(d.descriptor, &st) == 0 ? found::file : found::unknown;
    if (stat(d.name, &st) == 0)
        return found::file;
    if (errno != ENOENT)
        return found::unknown;
    std::string target = file_system::written_file(d.name);
    std::string::size_type slash = target.rfind('/');
    base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (base.empty())
        return found::missing;
    if (stat(folder.c_str(), &st) == 0)
        return found::file;
    return errno == ENOENT || errno == ENOTDIR ? found::missing : found::unknown;
}

sameness against_name(std::FILE* stream, const char* name, bool regular_only)
{
    struct stat open, named;
    found a = open_identity(stream, open);
    found b = named_identity(name, named);
    return compare(a, open, b, named, regular_only);
}

}  // namespace

sameness same_file(std::FILE* stream, const char* name)
{
    return against_name(stream, name, false);
}

sameness same_regular_file(std::FILE* stream, const char* name)
{
    return against_name(stream, name, true);
}

sameness same_regular_file(std::FILE* a, std::FILE* b)
{
    struct stat sa, sb;
    found fa = open_identity(a, sa);
    found fb = open_identity(b, sb);
    return compare(fa, sa, fb, sb, true);
}

sameness same_destination(destination a, destination b)
{
    if (a.descriptor >= 0 && a.descriptor == b.descriptor)
        return sameness::same;
    struct stat sa, sb;
    std::string base_a, base_b;
    found fa = reached(a, sa, base_a);
    found fb = reached(b, sb, base_b);
    // A file not made yet will be a regular one; its folder stands in
    // for it only beside another file not made yet.
    if (fa == found::file && fb == found::file && base_a != base_b)
        return sameness::different;
    bool either_descriptor = a.descriptor != no_descriptor || b.descriptor != no_descriptor;
    if (either_descriptor && (fa == found::file && base_a.empty() && !S_ISREG(sa.st_mode)))
        return sameness::different;
    if (either_descriptor && (fb == found::file && base_b.empty() && !S_ISREG(sb.st_mode)))
        return sameness::different;
    return compare(fa, sa, fb, sb, false);
}

int named_descriptor(const char* name)
{
    std::string path = name;
    // One link at a time, as the system follows them, and no further.
    for (int hop = 0; hop < 40; ++hop) {
        int descriptor = descriptor_entry(path);
        if (descriptor != no_descriptor)
            return descriptor;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return unreachable_or_unknown();
        if (!S_ISLNK(st.st_mode))
            return no_descriptor;
        path = link_target(path, st);
        if (path.empty())
            return unknown_descriptor;
    }
    return no_descriptor;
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

namespace {

std::FILE* make_temp_beside(const std::string& target, std::string& temp_name)
{
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    std::string pattern = folder + "." + temporary_stem(base, limit > 0 ? limit : 255) + ".XXXXXX";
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

void set_binary(std::FILE*) {}

}  // namespace output_target
