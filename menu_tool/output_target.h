// Where a menu tool's output goes, as only the system can tell: whether it
// is the outline, a descriptor already open, or a file that can be
// replaced whole, and the moves that replace one.  One implementation per
// platform sits beside this header, on the questions of platform/'s
// file_system.
#ifndef MENU_TOOL_OUTPUT_TARGET_H
#define MENU_TOOL_OUTPUT_TARGET_H

#include <atomic>
#include <cstdio>
#include <string>

namespace output_target {

// Where the name of a temporary file is kept while the file exists, for a
// signal handler to remove it: a lock-free atomic is safe to read there.
using temporary_watch = std::atomic<const char*>;
static_assert(temporary_watch::is_always_lock_free, "a signal handler must read the temporary file's name");

// How a name, or a second stream, stands to the file open on stream.
// unknown when the system would not say: it may then be that file.
enum class sameness { different, same, unknown };
// Through any link; a name that does not exist is different.
sameness same_file(std::FILE* stream, const char* name);
// As same_file, but only a regular file can be the same: what a
// redirection can make of a tool's "-".
sameness same_regular_file(std::FILE* stream, const char* name);
sameness same_regular_file(std::FILE* a, std::FILE* b);

// An output as writing reaches it: a descriptor already open (standard
// output for "-", or what named_descriptor found), or else a name.
struct destination {
    int descriptor;  // no_descriptor for a name
    const char* name;
};
// How the files that two outputs reach stand to each other: through any
// link, a file not made yet by the folder it would be made in and its own
// name, so that ./o.c and o.c are one before either exists.  One
// descriptor is one file whatever it is; where either side is a
// descriptor, only a regular file can be the same, as with "-".
sameness same_destination(destination a, destination b);

// The descriptor that name stands for when it is an entry of this
// process's open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or
// a link to one) and that descriptor is open; no_descriptor when it is
// not, unknown_descriptor when the system would not say.
constexpr int no_descriptor = -1;
constexpr int unknown_descriptor = -2;
int named_descriptor(const char* name);
// A stream writing through a copy of descriptor, at its offset; null when
// the descriptor is not open for writing.
std::FILE* write_through(int descriptor);

// True when name is a regular file or does not exist yet: the outputs that
// can be replaced whole.
bool replaceable(const char* name);

// A new, empty temporary file in the folder of target, open for binary
// writing, its name in temp_name; null when none can be made there.  When
// watch is given, it holds temp_name before any signal can see the file.
std::FILE* create_temp_beside(const std::string& target, std::string& temp_name,
                              temporary_watch* watch = nullptr);

// What a temporary file's name "." STEM "." and six more characters keeps
// of base within limit bytes: base where it fits, else its start, cut
// between two UTF-8 characters, so that every name the system takes has
// a temporary beside it.
inline std::string temporary_stem(const std::string& base, long limit)
{
    const std::size_t room = limit > 8 ? static_cast<std::size_t>(limit - 8) : 0;
    if (base.size() <= room)
        return base;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    return base.substr(0, cut);
}

// Moves from over to, replacing it in one step; false when it cannot.
bool replace_file(const std::string& from, const std::string& to);

// Puts a standard stream into binary mode where the platform has a text
// mode; the tools write their own line ends.
void set_binary(std::FILE* stream);

}  // namespace output_target

#endif
