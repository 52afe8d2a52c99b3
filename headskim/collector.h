// headskim name.c | name.asm: appends the source's header comment block to
// headskim.out under a banner that names the source.  This is the line
// filter; the command line is in arguments.h, the files' handling in run.h.
#ifndef HEADSKIM_COLLECTOR_H
#define HEADSKIM_COLLECTOR_H

#include <cstddef>
#include <string>

namespace dos_text {
class reader;
class writer;
}

// Whether a line that begins with the n bytes at line stops the copy.
// Only its first few bytes matter (the longest stop word); n may cover
// less than the whole line.
bool stops_copy(const char* line, std::size_t n, bool asm_source);

// The name as a banner shows it: control bytes become '?', so that no name
// can forge a banner line.  (Messages show names as every tool's do, with
// terminal_safe.)
std::string banner_name(const std::string& name);

// Writes the banner for the source name.
void write_banner(dos_text::writer& out, const std::string& source_name);

// Copies whole lines from in to out, past a leading UTF-8 byte order mark,
// until the stop test of the mode holds
// or the source ends.  Lines of any length stream through.
void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source);

#endif
