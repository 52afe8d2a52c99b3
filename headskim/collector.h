// headskim name.c | name.asm: appends the source's header comment block to
// headskim.out under a banner that names the source.  These are the line
// filter and the command line; the files' handling is in run.h.
#ifndef HEADSKIM_COLLECTOR_H
#define HEADSKIM_COLLECTOR_H

#include "diagnostics.h"

#include <cstddef>
#include <string>

namespace dos_text {
class reader;
class writer;
}

// What the command line asks for.
enum class command {
    collect,  // the run's source and mode are set
    help,     // --help: the usage is in the diagnostics, status 0
    version,  // --version: the name and version are in the diagnostics
    refused,  // the message is in the diagnostics, status 255
};

// Reads the command line into the run's source and mode.
struct source_choice {
    std::string name;  // as typed
    bool asm_source = false;
};
command read_command_line(int argc, char** argv, source_choice& source, diagnostics& found);

// Whether a line that begins with the n bytes at line stops the copy.
// Only its first few bytes matter (the longest stop word); n may cover
// less than the whole line.
bool stops_copy(const char* line, std::size_t n, bool asm_source);

// The name as banners and messages show it: control bytes become '?', so
// that no name can forge a banner line or reach a terminal raw.
std::string shown_name(const std::string& name);

// Writes the banner for the source name.
void write_banner(dos_text::writer& out, const std::string& source_name);

// Copies whole lines from in to out until the stop test of the mode holds
// or the source ends.  Lines of any length stream through.
void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source);

#endif
