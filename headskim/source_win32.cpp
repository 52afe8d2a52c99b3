#include "source.h"

#include "dos_text.h"
#include "file_system.h"

namespace source {

std::FILE* open(const char* name)
{
    return file_system::open_for_reading(name);
}

// A Ctrl-C is noted on a thread of its own: the note is looked at before
// each block.
long read(std::FILE* file, char* bytes, std::size_t n, const volatile std::sig_atomic_t& stop)
{
    return stop ? -1 : dos_text::read_block(file, bytes, n);
}

}  // namespace source
