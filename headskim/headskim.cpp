// headskim: the run driver, with the collection file's locking and
// roll-back.
#include "collector.h"

#include "../common/dos_text.h"

#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#define HEADSKIM_POSIX 1
#endif

namespace {

const int status_error = 255;

std::FILE* source_file = nullptr;
std::FILE* collect_file = nullptr;

void close_both()
{
    if (source_file)
        std::fclose(source_file);
    source_file = nullptr;
    if (collect_file)
        std::fclose(collect_file);
    collect_file = nullptr;
}

#ifdef HEADSKIM_POSIX
// Parallel builds run many of us at once: the lock keeps each entry whole.
// Where the file system cannot lock, go on as a platform without locks.
void lock_collection()
{
    while (flock(fileno(collect_file), LOCK_EX) != 0 && errno == EINTR) {
    }
}

long collection_length()
{
    struct stat st;
    return fstat(fileno(collect_file), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void cut_collection(long length)
{
    if (length >= 0 && ftruncate(fileno(collect_file), length) != 0) {
        // Nothing more can be done; the failure is reported all the same.
    }
}

// Some file systems report write errors only when a descriptor is closed.
// Closing a duplicate first finds them while the lock is still held and
// the entry can still be taken back.
bool probe_close()
{
    int probe = dup(fileno(collect_file));
    return probe >= 0 && close(probe) == 0;
}
#else
void lock_collection() {}
long collection_length() { return -1; }
void cut_collection(long) {}
bool probe_close() { return true; }
#endif

int fail(const char* format, const char* name)
{
    std::printf(format, name);
    close_both();
    return status_error;
}

}  // namespace

int main(int argc, char** argv)
{
    // Check the command line and the name.
    if (check_args(argc, argv) != 0)
        return status_error;

    // Open the source.
    source_file = std::fopen(source_name, "rb");
    if (!source_file)
        return fail("unable to open \"%s\" for input\n", source_name);

    // Open the collection file and hold it alone until the entry is whole.
    collect_file = std::fopen(collect_name, "ab");
    if (!collect_file)
        return fail("unable to open \"%s\" for output\n", collect_name);
    lock_collection();
    long length_before = collection_length();

    // Write the banner, then the header block.
    dos_text::reader in(source_file);
    dos_text::writer out(collect_file);
    write_banner(out);
    copy_header(in, out, asm_mode != 0);

    // A failed run takes its entry back, leaving the collection as it was.
    bool written = out.flush() && probe_close();
    if (in.failed() || !written) {
        cut_collection(length_before);
        if (in.failed())
            return fail("unable to read \"%s\"\n", source_name);
        return fail("unable to write \"%s\"\n", collect_name);
    }

    // Close both.
    std::fclose(source_file);
    source_file = nullptr;
    int closed = std::fclose(collect_file);
    collect_file = nullptr;
    return closed == 0 ? 0 : fail("unable to write \"%s\"\n", collect_name);
}
