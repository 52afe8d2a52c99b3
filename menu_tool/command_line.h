// The command line that barforge and barview share: options first, then
// the outline and the output, "-" naming standard input or output.
#ifndef BARFORGE_COMMAND_LINE_H
#define BARFORGE_COMMAND_LINE_H

#include "charset.h"
#include "console_report.h"
#include "warnings.h"

#include <cstdio>
#include <string>

class built_menu;

// A tool's name and its usage text, three lines, and in a tool that takes
// --header FILE, what writes that header.
struct tool_usage {
    const char* name;
    const char* text;
    bool (*write_header)(const built_menu& menu, std::FILE* out) = nullptr;
};

struct command_line {
    command_request asked = command_request::run;  // run: build the menu from outline into output
    std::string complaint;  // "unknown option '-x'", for a refused line
    std::string hint;       // what may help with the complaint; may be empty
    warning_policy warnings;
    bool sarif = false;        // --diagnostics-format=sarif
    std::string sarif_output;  // --sarif-output FILE; empty for none
    std::string prefix;  // --prefix NAME
    std::string header;  // --header FILE, barforge's alone; empty: none
    input_charset charset = input_charset::cp437;  // --input-charset=NAME
    std::string outline;
    std::string output;
};

// Reads every word, so that the options that say where the diagnostics
// go count even on a line that is refused.
command_line parse_command_line(int argc, char** argv);

// What the tool answers a command line that asks for no run: for a refused
// one the complaint, on standard error, then the usage; for --help the
// usage and the options; for --version the name and the version.
command_answer answer_without_run(const command_line& line, const tool_usage& tool);

#endif
