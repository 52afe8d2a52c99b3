// headskim name.c | name.asm: appends the source's header comment block to
// headskim.out under a banner that names the source.
#ifndef HEADSKIM_COLLECTOR_H
#define HEADSKIM_COLLECTOR_H

#include <cstddef>

namespace dos_text {
class reader;
class writer;
}

extern const char* source_name;
extern const char* collect_name;
extern int asm_mode;

// 0 when the command line names an acceptable source (source_name,
// asm_mode and collect_name are then set), 1 after its message.
int check_args(int argc, char** argv);

// Whether a line that begins with the n bytes at line stops the copy.
// Only its first few bytes matter; n may cover less than the whole line.
bool stops_copy(const char* line, std::size_t n, bool asm_source);

// Writes the banner for source_name.
void write_banner(dos_text::writer& out);

// Copies whole lines from in to out until the stop test of the mode holds
// or the source ends.  Lines of any length stream through.
void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source);

// Forgets the command line, so that another run can start in-process.
void reset_collector();

#endif
